/*
 * Turns an exception that escaped a window's handler into either a silent reconnect of the main
 * connection or a log entry plus an information box. handleCurrentException recovers the typed
 * error and passes it to HandleAppException, which picks the route; report does the masking,
 * logging and showing. The secrets are gathered again at each report, so a connection or secret
 * set later counts from then on.
 */
#include "src/plugin/appexceptionhandler.h"

#include "platform/core/error.h"
#include "platform/ui/prompts.h"
#include "src/db/tinfoibdatabase.h"
#include "src/plugin/errorlog.h"
#include "src/plugin/secretmasking.h"

#include <QApplication>
#include <QWidget>
#include <memory>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace varnelo::plugin {

AppExceptionHandler::AppExceptionHandler(QString caption, std::function<QString()> focusedControl,
                                         db::TInfoIBDatabase* mainConnection, ui::Prompts* prompts)
    : m_caption(std::move(caption)), m_focusedControl(std::move(focusedControl)),
      m_mainConnection(mainConnection), m_prompts(prompts) {}

void AppExceptionHandler::addSecret(const QString& secret) {
    if (!secret.isEmpty() && !m_extraSecrets.contains(secret))
        m_extraSecrets << secret;
}

QStringList AppExceptionHandler::secrets() const {
    QStringList result = m_extraSecrets;
    if (m_mainConnection) {
        result << m_mainConnection->paramValue(QStringLiteral("password"));
        result << m_mainConnection->InfoMultiTierProps().ProxyPass;
    }
    // Drops unset entries; a null QString compares equal to an empty one, so both kinds go.
    result.removeAll(QString());
    return result;
}

QString AppExceptionHandler::errorClassName(const std::exception& error) {
    const char* raw = typeid(error).name();
    QString name;
#if defined(__GNUG__)
    int status = 0;
    // __cxa_demangle returns a malloc buffer, hence the deleter std::free; on failure the raw name
    // is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                     std::free);
    name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : raw);
#else
    name = QString::fromUtf8(raw);
#endif
    if (name.startsWith(QLatin1String("class ")))
        name.remove(0, 6);
    // For "varnelo::Error" the last "::" is at 7, so mid(9) gives "Error".
    const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
    return colon >= 0 ? name.mid(colon + 2) : name;
}

QString AppExceptionHandler::errorMessage(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return own->message();
    return QString::fromUtf8(error.what());
}

bool AppExceptionHandler::isDeadlock(const QString& message) {
    return message.contains(QLatin1String("deadlock"), Qt::CaseSensitive);
}

QString AppExceptionHandler::focusedControlIn(const QWidget* window) {
    const QWidget* focus = QApplication::focusWidget();
    // isAncestorOf is false for the widget itself, so focus on the window is compared separately.
    if (!focus || !window || (focus != window && !window->isAncestorOf(focus)))
        return {};
    return focus->objectName();
}

void AppExceptionHandler::HandleAppException(QObject* /*sender*/, const std::exception& error) {
    try {
        // Read first, before a reconnect or the information box can move the focus.
        const QString focused = m_focusedControl ? m_focusedControl() : QString();
        // Without a main connection there is nothing to reconnect, so a deadlock is then reported
        // like other errors.
        if (isDeadlock(errorMessage(error)) && m_mainConnection) {
            try {
                m_mainConnection->setConnected(false);
                m_mainConnection->setConnected(true);
                return;
            } catch (const std::exception& reconnect) {
                // a failed reconnect is reported like any other error (and never retried)
                report(reconnect, focused);
                return;
            }
        }
        report(error, focused);
    } catch (...) {
        // the handler is the last stop: nothing may escape it
    }
}

void AppExceptionHandler::report(const std::exception& error, const QString& focused) {
    const QString shown = maskSecrets(errorMessage(error), secrets());
    // Logged before the box is shown, so the entry exists even if showing it throws.
    WriteErrorLog(shown, errorClassName(error), focused, m_caption);
    ui::Prompts& prompts = m_prompts ? *m_prompts : ui::currentPrompts();
    prompts.information(shown + QLatin1String("\r\r") + QString::fromUtf16(kMoreInformation));
}

void AppExceptionHandler::handleCurrentException(QObject* sender) {
    try {
        // Rethrows the exception in flight to regain its type; with none in flight this would end
        // the process through std::terminate.
        throw;
    } catch (const std::exception& error) {
        HandleAppException(sender, error);
    } catch (...) {
        HandleAppException(sender, Error(QStringLiteral("Erro desconhecido")));
    }
}

} // namespace varnelo::plugin
