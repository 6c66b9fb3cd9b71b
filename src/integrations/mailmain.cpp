// varnelo-mail: sends the due scheduled e-mail reports of a group, as the module does when it
// opens, so an office can run them from a scheduler instead.
//
//   varnelo-mail --database DB --user USER (--password-env VAR | --password-stdin) [--embedded]
//                --due [--group N] [--ca-file PEM] [--connect-timeout S] [--timeout S]
//
// Each failure is printed on standard error and written to the error log. The password never
// travels on the command line. Exit status: 0 every due report handled, 1 some report failed (it
// stays due), 2 bad arguments, 3 the database could not be reached.

#include "platform/core/error.h"
#include "src/db/commandlinelogin.h"
#include "src/db/tinfoibdatabase.h"
#include "src/integrations/emailreportsender.h"
#include "src/plugin/errorlog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <iostream>
#include <string>

using namespace varnelo;
using namespace varnelo::integrations;

namespace {

int fail(int code, const QString& message) {
    std::cerr << "varnelo-mail: " << message.toStdString() << std::endl;
    return code;
}

bool seconds(const QCommandLineParser& p, const QString& name, int& ms) {
    if (!p.isSet(name))
        return true;
    bool ok = false;
    const int s = p.value(name).toInt(&ok);
    if (!ok || s <= 0 || s > 3600)
        return false;
    ms = s * 1000;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varnelo-mail"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Sends the scheduled e-mail reports that are due."));
    p.addHelpOption();
    p.addOptions(db::CommandLineLogin::options());
    p.addOptions({
        {QStringLiteral("due"), QStringLiteral("Send the reports that are due.")},
        {QStringLiteral("group"), QStringLiteral("Report group (default 1)."), QStringLiteral("n"),
         QStringLiteral("1")},
        {QStringLiteral("ca-file"), QStringLiteral("Certificates to trust for STARTTLS (PEM)."),
         QStringLiteral("path")},
        {QStringLiteral("connect-timeout"), QStringLiteral("Seconds to reach a mail server (default 10)."),
         QStringLiteral("s")},
        {QStringLiteral("timeout"),
         QStringLiteral("Seconds for one report's mail conversation (default 60)."), QStringLiteral("s")},
    });
    if (!p.parse(QCoreApplication::arguments())) {
        if (const QString refused = db::CommandLineLogin::refusedPasswordMessage(p); !refused.isEmpty())
            return fail(2, refused);
        return fail(2, p.errorText());
    }
    if (p.isSet(QStringLiteral("help")))
        p.showHelp(0);
    if (!p.isSet(QStringLiteral("due")))
        return fail(2, QStringLiteral("give --due"));
    if (!p.positionalArguments().isEmpty())
        return fail(2, QStringLiteral("unexpected argument \"%1\"").arg(p.positionalArguments().front()));
    if (const QString missing = db::CommandLineLogin::missingLoginMessage(p); !missing.isEmpty())
        return fail(2, missing);
    bool ok = false;
    const int group = p.value(QStringLiteral("group")).toInt(&ok);
    if (!ok)
        return fail(
            2, QStringLiteral("--group takes a number, not \"%1\"").arg(p.value(QStringLiteral("group"))));
    EmailReportOptions options;
    if (!seconds(p, QStringLiteral("connect-timeout"), options.connectTimeoutMs) ||
        !seconds(p, QStringLiteral("timeout"), options.timeoutMs))
        return fail(2, QStringLiteral("--connect-timeout and --timeout take 1 to 3600 seconds"));
    options.caFile = p.value(QStringLiteral("ca-file"));

    QString password, passwordError;
    if (!db::CommandLineLogin::readPassword(p, password, passwordError))
        return fail(2, passwordError);

    options.onError = [](const QString& message, const QString& className) {
        std::cerr << "varnelo-mail: " << message.toStdString() << std::endl;
        plugin::WriteErrorLog(message, className, QString(), QStringLiteral("varnelo-mail"));
    };
    try {
        db::TInfoIBDatabase database;
        db::CommandLineLogin::configure(p, password, database);
        const EmailReportsSummary s = EmailReportSender::SendDueReports(database, group, options);
        std::cout << "due: " << s.due << " sent: " << s.sent.size() << " empty: " << s.empty.size()
                  << " failed: " << s.failed.size() << std::endl;
        return s.failed.isEmpty() ? 0 : 1;
    } catch (const Error& e) {
        return fail(3, e.message());
    } catch (const std::exception& e) {
        return fail(3, QString::fromLocal8Bit(e.what()));
    }
}
