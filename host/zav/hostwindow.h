#pragma once
// The host's main window: a menu with the module under the category and description its exports
// return, a client area the module's window is created in, and a status line; it opens maximised
// to the screen's available area. Opening the module
// writes the host's cached tables, then calls CallProc with the client area as parent window.
//
// In screenshot mode (automation) every modal box the module raises is logged to standard error,
// saved as "<name>-dialog-N.png" and closed, so nothing waits for a person.
//
// Ownership: owns the PluginModule. Errors: failures of the host's own steps are shown in a message
// box (logged to standard error in screenshot mode); openModule() returns false then.

#include "host/zav/hostoptions.h"
#include "host/zav/pluginmodule.h"

#include <QMainWindow>
#include <QStringList>
#include <cstdint>
#include <memory>

class QLabel;
class QTimer;

namespace varnelo::zavhost {

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(HostOptions options);
    ~HostWindow() override;

    // Loads the plug-in and builds the menu from its exports; false (with the reason in error())
    // when the plug-in cannot be loaded.
    bool loadPlugin();
    // Writes the cached tables and opens the module.
    bool openModule();
    // The module's window inside the client area, or null.
    QWidget* moduleWindow() const;
    // Saves the whole host window as PNG; false when the file cannot be written.
    bool saveScreenshot(const QString& path);

    const QString& error() const { return m_error; }
    const QStringList& moduleMessages() const { return m_moduleMessages; }
    QWidget* moduleArea() const { return m_moduleArea; }

    // The host's "SetLibOpen": remembers the token and shows it in the status line.
    static void libOpened(std::uint32_t token);
    static std::uint32_t lastToken();

private:
    void fail(const QString& message);
    void dismissModalBoxes();
    void writeCachedTables();

    HostOptions m_options;
    std::unique_ptr<PluginModule> m_plugin;
    QWidget* m_moduleArea;
    QLabel* m_status;
    QTimer* m_dialogWatch;
    QString m_error;
    QStringList m_moduleMessages;
    int m_dialogShots = 0;
};

} // namespace varnelo::zavhost
