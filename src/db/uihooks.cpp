#include "src/db/uihooks.h"

#include "src/db/promptsuihooks.h"

#include <QDebug>

namespace varnelo::db {

namespace {

// Without the widget layer the boxes can only be logged.
class LoggingUiHooks : public UiHooks {
public:
    void showWait(const QString&) override {}
    void hideWait() override {}
    void information(const QString& text) override { qInfo().noquote() << text; }
    void error(const QString& text) override { qWarning().noquote() << text; }
};

UiHooks* installed = nullptr;

UiHooks& fallback() {
#ifdef VARNELO_DB_WITH_UI
    static PromptsUiHooks hooks;
#else
    static LoggingUiHooks hooks;
#endif
    return hooks;
}

} // namespace

UiHooks& UiHooks::current() {
    return installed ? *installed : fallback();
}

void UiHooks::setCurrent(UiHooks* hooks) {
    installed = hooks;
}

ScopedUiHooks::ScopedUiHooks(UiHooks& hooks) : m_previous(installed) {
    installed = &hooks;
}

ScopedUiHooks::~ScopedUiHooks() {
    installed = m_previous;
}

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
