/*
 * Hides the wait window at most once: release clears the flag before hiding, so the destructor
 * then does nothing.
 */
#include "src/db/waitguard.h"

#include "src/db/uihooks.h"

namespace varnelo::db {

WaitGuard::WaitGuard(UiHooks& hooks, bool show, const QString& text) : m_hooks(hooks), m_open(show) {
    if (m_open)
        m_hooks.showWait(text);
}

WaitGuard::~WaitGuard() {
    release();
}

void WaitGuard::release() {
    if (m_open) {
        m_open = false;
        m_hooks.hideWait();
    }
}

} // namespace varnelo::db
