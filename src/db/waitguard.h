#pragma once
// The wait window of one gateway request, tied to a scope. Never throws.

#include <QString>

namespace varnelo::db {

class UiHooks;

// Opens the wait window on construction when asked to and closes it on destruction, so that it is
// closed before any message and on every error path. The hooks must outlive the guard.
class WaitGuard {
public:
    WaitGuard(UiHooks& hooks, bool show, const QString& text = QStringLiteral("Conectando ao WebServer"));
    ~WaitGuard();
    // Closes the window now (before a message is shown).
    void release();
    WaitGuard(const WaitGuard&) = delete;
    WaitGuard& operator=(const WaitGuard&) = delete;

private:
    UiHooks& m_hooks;
    bool m_open;
};

} // namespace varnelo::db
