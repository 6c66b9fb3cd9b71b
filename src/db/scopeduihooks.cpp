/*
 * Remembers the installed hooks before replacing them, so nested guards must end in reverse order.
 */
#include "src/db/scopeduihooks.h"

#include "src/db/uihooks.h"

namespace varnelo::db {

ScopedUiHooks::ScopedUiHooks(UiHooks& hooks) : m_previous(UiHooks::installedHooks()) {
    UiHooks::setCurrent(&hooks);
}

ScopedUiHooks::~ScopedUiHooks() {
    UiHooks::setCurrent(m_previous);
}

} // namespace varnelo::db
