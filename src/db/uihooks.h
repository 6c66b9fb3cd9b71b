#pragma once
// What the query layer shows to the user: the "Conectando ao WebServer" wait window around a
// gateway request and the information and error boxes of the gateway login and gateway answers.
// The layer calls these hooks and nothing else of the user interface, so tests can observe them.
//
// Ownership: hooks are not owned by the objects that use them; an installed hook must outlive its
// users. Errors: implementations do not throw.

#include <QString>

namespace varnelo::db {

class UiHooks {
public:
    virtual ~UiHooks() = default;
    // Opens the wait window (shown at once, without taking the focus).
    virtual void showWait(const QString& text) = 0;
    // Closes the wait window opened by showWait; harmless when none is open.
    virtual void hideWait() = 0;
    // An information box with an OK button.
    virtual void information(const QString& text) = 0;
    // An error box with an OK button.
    virtual void error(const QString& text) = 0;

    // The hooks used by objects that have none of their own: what setCurrent installed, else the
    // module's prompts and wait window (when the widget layer is in the build), else a logger.
    static UiHooks& current();
    // Installs hooks process-wide (nullptr restores the default). UI thread only.
    static void setCurrent(UiHooks* hooks);
};

// Installs hooks for the lifetime of the guard and restores the previous ones afterwards.
class ScopedUiHooks {
public:
    explicit ScopedUiHooks(UiHooks& hooks);
    ~ScopedUiHooks();
    ScopedUiHooks(const ScopedUiHooks&) = delete;
    ScopedUiHooks& operator=(const ScopedUiHooks&) = delete;

private:
    UiHooks* m_previous;
};

// Opens the wait window on construction when asked to and closes it on destruction, so that it is
// closed before any message and on every error path.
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
