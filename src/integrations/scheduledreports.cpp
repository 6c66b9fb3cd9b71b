/*
 * Carries one sending of the due reports through three stages that share a Run: prepare() in the
 * thread of the context, sendMails() on a pool thread and finish() in the application's thread.
 * Each stage starts the next as its last act and passes on a shared_ptr, so the Run stays alive
 * and its stages do not work on it at the same time. An exception from reading or marking goes to
 * logFailure(), while failures reported by the mail stage wait in the Run until finish() writes
 * them.
 */
#include "src/integrations/scheduledreports.h"

#include "platform/core/error.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/uihooks.h"
#include "src/plugin/appexceptionhandler.h"
#include "src/plugin/errorlog.h"
#include "src/plugin/secretmasking.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <memory>

namespace varnelo::integrations {

namespace {

// Nobody waits at the screen for this work: no wait window, and what a box would say reaches the
// error log through the error that follows it.
class SilentHooks : public db::UiHooks {
public:
    void showWait(const QString&) override {}
    void hideWait() override {}
    void information(const QString&) override {}
    void error(const QString&) override {}
};

// A static, because the cloned connection is given its address and goes on using it after start()
// has returned.
SilentHooks& silentHooks() {
    static SilentHooks hooks;
    return hooks;
}

struct Run {
    std::unique_ptr<db::TInfoIBDatabase> source;
    int group = 1;
    EmailReportOptions options;
    std::function<void(const EmailReportsSummary&)> done;
    EmailReportsSummary summary;
    QList<EmailReport> reports;
    // Turns null when the object is destroyed, which is how finish() learns that nobody is left to
    // report to.
    QPointer<QObject> context;
    // Failures of the mail stage, written to the log back on this thread.
    QList<std::pair<QString, QString>> mailFailures;
};

// A handler given by the caller takes the place of the error log; the message does not go to both.
void writeLog(const Run& run, const QString& message, const QString& className) {
    if (run.options.onError)
        run.options.onError(message, className);
    else
        plugin::WriteErrorLog(message, className, QString(), run.options.errorLogCaption);
}

void logFailure(Run& run, const std::exception& e) {
    const QString message =
        plugin::maskSecrets(QStringLiteral("Relatórios por e-mail: %1")
                                .arg(dynamic_cast<const Error*>(&e) ? static_cast<const Error&>(e).message()
                                                                    : QString::fromLocal8Bit(e.what())),
                            {run.source->paramValue(QStringLiteral("password"))});
    // The text was masked above, before this first use, so the summary and the log get the same
    // masked message.
    run.summary.errors << message;
    writeLog(run, message, plugin::AppExceptionHandler::errorClassName(e));
}

// The collected mail failures are written before the context is checked, so they are recorded even
// when the window is gone. A failure to mark the reports is logged too, and done still gets the
// summary.
void finish(const std::shared_ptr<Run>& run) {
    for (const auto& [message, className] : run->mailFailures)
        writeLog(*run, message, className);
    if (!run->context)
        return;
    try {
        EmailReportSender::markSent(*run->source, run->group, run->summary);
    } catch (const std::exception& e) {
        logFailure(*run, e);
    }
    if (run->done)
        run->done(run->summary);
}

} // namespace

void ScheduledReports::start(const db::TInfoIBDatabase& connection, int group, QObject* context,
                             EmailReportOptions options,
                             std::function<void(const EmailReportsSummary&)> done) {
    auto run = std::make_shared<Run>();
    run->source = connection.cloneConnection();
    // Set before the connection is used for anything, so its first work is already silent.
    run->source->setUiHooks(&silentHooks());
    run->group = group;
    run->options = std::move(options);
    run->done = std::move(done);
    run->context = context;

    // With the context as receiver, Qt drops the call if that object is destroyed first.
    QTimer::singleShot(0, context, [run] {
        try {
            run->reports = EmailReportSender::prepare(*run->source, run->group, run->options, run->summary);
        } catch (const std::exception& e) {
            logFailure(*run, e);
            if (run->done)
                run->done(run->summary);
            return;
        }
        // With nothing to mail the run ends here: no worker is started and markSent() is not
        // called.
        if (run->reports.isEmpty()) {
            if (run->done)
                run->done(run->summary);
            return;
        }
        QThreadPool::globalInstance()->start([run] {
            EmailReportOptions mailOptions = run->options;
            // The caller's handler is replaced for this stage, since it would otherwise be called
            // on the worker thread. The messages are collected and reach that handler, or the log,
            // from finish().
            mailOptions.onError = [&run](const QString& message, const QString& className) {
                run->mailFailures.append({message, className});
            };
            EmailReportSender::sendMails(run->reports, mailOptions, run->summary);
            // The application object lives on the thread that started the run; the context is
            // checked there, where it cannot vanish under the check.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [run] { finish(run); }, Qt::QueuedConnection);
        });
    });
}

} // namespace varnelo::integrations
