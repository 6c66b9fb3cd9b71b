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

    // The hooks used by objects that have none of their own: what setCurrent installed (the
    // module's start-up installs its prompts and wait window), else a logger.
    static UiHooks& current();
    // Installs hooks process-wide (nullptr restores the default). UI thread only.
    static void setCurrent(UiHooks* hooks);
    // What setCurrent installed, or nullptr.
    static UiHooks* installedHooks();
};

} // namespace varnelo::db

#include "src/db/scopeduihooks.h"
#include "src/db/waitguard.h"
