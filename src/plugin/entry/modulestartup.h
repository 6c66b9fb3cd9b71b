#pragma once
// What CallProc does: creates the main window and runs the start-up steps in their fixed order,
// each step calling the layer that owns it, then shows the window. NewPosition re-places the
// newest window.
//
// Errors: a step that throws ends the sequence there: the remaining steps (showing the window
// included) are skipped, the error's message (passwords masked) is shown in an information box and
// run() returns normally with the window left hidden. Nothing escapes run().

#include "platform/win/hoststring.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace varnelo::ui {
class Prompts;
}
namespace varnelo::inbox {
class TFormPrincipal;
}

namespace varnelo::plugin::entry {

struct StartupArgs {
    QString caption;
    win::HostWindow parentWindow = 0;
    std::uint32_t hostToken = 0;
    QString databaseName;
    QString userName;
    QString password;
};

class ModuleStartup {
public:
    // Called before each step with its number (1-based) and name; for tracing and tests.
    using StepObserver = std::function<void(int number, const QString& name)>;
    static void setStepObserver(StepObserver observer);

    // The names of the steps, in order.
    static QStringList stepNames();

    // Runs the sequence; returns the new main window (hidden when a step failed), or null when
    // there is no widget application or the window could not be created. prompts null means
    // ui::currentPrompts().
    static inbox::TFormPrincipal* run(const StartupArgs& args, ui::Prompts* prompts = nullptr);

    // Hides the newest main window and shows it again maximised; nothing when there is none.
    static void newPosition();
};

} // namespace varnelo::plugin::entry
