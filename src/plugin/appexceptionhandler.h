#pragma once
// The central handler for errors that escape an event handler of any of the module's windows.
//
// A message that contains "deadlock" (exactly so, lower case) means the main connection lost its
// transaction: the connection is disconnected and connected again, and nothing is shown or logged.
// Any other error is logged with WriteErrorLog and shown in an information box: the message, two
// carriage returns and "Para mais informações fale com o Administrador do Sistema". Passwords and
// connection parameters inside the message are masked in the log and in the box.
//
// The main window creates one handler and routes every escaping exception to it (its event loop
// catches in one place and calls handleCurrentException). Ownership: the handler keeps pointers to
// the main connection and the prompts, which the main window owns and which must outlive it.
// Errors: the handler never throws; a failing reconnect is reported like any other error.

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QObject;
class QWidget;

namespace varnelo::db {
class TInfoIBDatabase;
}
namespace varnelo::ui {
class Prompts;
}

namespace varnelo::plugin {

inline constexpr char16_t kMoreInformation[] = u"Para mais informações fale com o Administrador do Sistema";

class AppExceptionHandler {
public:
    // `focusedControl` gives the objectName of the control that has the focus in the main window,
    // empty when none. `prompts` null means ui::currentPrompts().
    AppExceptionHandler(QString caption, std::function<QString()> focusedControl,
                        db::TInfoIBDatabase* mainConnection, ui::Prompts* prompts = nullptr);

    void setCaption(const QString& caption) { m_caption = caption; }
    const QString& caption() const { return m_caption; }
    void setMainConnection(db::TInfoIBDatabase* connection) { m_mainConnection = connection; }

    // Secrets masked wherever they appear (besides the main connection's password and user name).
    void addSecret(const QString& secret);

    // Handles one error; `sender` is the object whose handler failed (may be null).
    void HandleAppException(QObject* sender, const std::exception& error);
    // The same for the exception being handled (call it inside a catch block); exceptions that do
    // not derive from std::exception are reported with a generic message.
    void handleCurrentException(QObject* sender = nullptr);

    // The class name logged for an error: its dynamic type without namespaces ("DatabaseError").
    static QString errorClassName(const std::exception& error);
    // The message of an error: Error::message() for the project's errors, else what() as UTF-8.
    static QString errorMessage(const std::exception& error);
    static bool isDeadlock(const QString& message);
    // objectName of the application's focus widget when it lies inside `window`, else empty: what
    // the main window passes as `focusedControl`.
    static QString focusedControlIn(const QWidget* window);

private:
    QStringList secrets() const;
    void report(const std::exception& error, const QString& focused);

    QString m_caption;
    std::function<QString()> m_focusedControl;
    db::TInfoIBDatabase* m_mainConnection;
    ui::Prompts* m_prompts;
    QStringList m_extraSecrets;
};

} // namespace varnelo::plugin
