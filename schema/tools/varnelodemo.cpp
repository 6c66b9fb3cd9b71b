// varnelo-demo: builds the demo databases (one per distribution centre plus the support
// database) in a folder, embedded by file path or through a Firebird server.
//
//   varnelo-demo create DIR [--seed N] [--orders N] [--other-orders N] [--lines N] [--centres N]
//                           [--date YYYY-MM-DD]
//                           [--server HOST/PORT --user USER (--password-env VAR | --password-stdin)]
//
// The password of a server is never taken from the command line: it is read from the named
// environment variable or from the first line of standard input.

#include "schema/schema.h"
#include "schema/schemaerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Returns the exit status itself, so main can end with "return usage(...)". Status 2 marks a wrong
// command line, while a build that fails with varnelo::Error ends with 1. Without a message only
// the syntax is printed.
int usage(const char* message = nullptr) {
    if (message)
        std::fprintf(stderr, "varnelo-demo: %s\n", message);
    std::fprintf(stderr,
                 "usage: varnelo-demo create DIR [--seed N] [--orders N] [--other-orders N] [--lines N]\n"
                 "                               [--centres N] [--date YYYY-MM-DD]\n"
                 "                               [--server HOST/PORT --user USER (--password-env VAR | "
                 "--password-stdin)]\n");
    return 2;
}

bool toInt(const QString& text, int& out, int min, int max) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max)
        return false;
    out = v;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Dropping the program name makes args[0] the command and args[1] the folder. The size test
    // below must come first, since both are then read by index.
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2 || args[0] != QLatin1String("create"))
        return usage();

    using namespace varnelo::schema;
    DemoOptions options;
    const QString folder = args[1];
    QString server, user, passwordEnv;
    bool passwordStdin = false;
    for (int i = 2; i < args.size(); ++i) {
        // The reference stays on the option's name even after value() has moved i on to its
        // argument.
        const QString& a = args[i];
        // Takes the next argument and advances i past it, so the loop's own ++i lands on the
        // following option. For "create d --seed 7", i is 2 at --seed, value() reads args[3] and
        // leaves i at 3, and the loop ends at 4.
        auto value = [&](QString& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        QString v;
        // This flag takes no argument, so it has to be tested before value(v), which would swallow
        // the option after it. The branches further down rely on v being filled; for the same
        // reason an unknown option at the very end is reported as lacking a value.
        if (a == QLatin1String("--password-stdin")) {
            passwordStdin = true;
        } else if (!value(v)) {
            return usage("option without value");
        } else if (a == QLatin1String("--seed")) {
            bool ok = false;
            options.seed = v.toULongLong(&ok);
            if (!ok)
                return usage("--seed needs a whole number");
        } else if (a == QLatin1String("--orders")) {
            if (!toInt(v, options.orders, 0, 5000000))
                return usage("--orders needs a number from 0 to 5000000");
        } else if (a == QLatin1String("--other-orders")) {
            if (!toInt(v, options.otherCentreOrders, 0, 5000000))
                return usage("--other-orders needs a number from 0 to 5000000");
        } else if (a == QLatin1String("--lines")) {
            if (!toInt(v, options.linesPerOrder, 1, 100))
                return usage("--lines needs a number from 1 to 100");
        } else if (a == QLatin1String("--centres")) {
            if (!toInt(v, options.centres, 1, 5))
                return usage("--centres needs a number from 1 to 5");
        } else if (a == QLatin1String("--date")) {
            // A well-formed date that is not in the calendar, such as 2023-02-30, also gives an
            // invalid QDate and is refused.
            options.referenceDate = QDate::fromString(v, Qt::ISODate);
            if (!options.referenceDate.isValid())
                return usage("--date needs YYYY-MM-DD");
        } else if (a == QLatin1String("--server")) {
            server = v;
        } else if (a == QLatin1String("--user")) {
            user = v;
        } else if (a == QLatin1String("--password-env")) {
            passwordEnv = v;
        } else if (a == QLatin1String("--password")) {
            // Has its own branch so that the message can name the accepted ways; the value typed
            // is not echoed.
            return usage(
                "a password is not accepted on the command line; use --password-env VAR or --password-stdin");
        } else {
            return usage("unknown option");
        }
    }

    QTextStream out(stdout);
    QElapsedTimer timer;
    timer.start();
    try {
        DemoSet set;
        if (server.isEmpty()) {
            // Embedded access uses no login here, so these options are refused rather than
            // silently ignored.
            if (!user.isEmpty() || !passwordEnv.isEmpty() || passwordStdin)
                return usage("--user and the password options need --server");
            set = createDemoSet(folder, options);
        } else {
            ServerTarget target;
            target.host = server;
            target.user = user.isEmpty() ? QStringLiteral("SYSDBA") : user;
            // The variable wins when both password options are given; standard input is then not
            // read.
            if (!passwordEnv.isEmpty()) {
                target.password = qEnvironmentVariable(passwordEnv.toLocal8Bit().constData());
                // The returned string is empty both for an unset variable and for one set to
                // nothing, so one test covers the two cases.
                if (target.password.isEmpty())
                    return usage("the password variable is empty or not set");
            } else if (passwordStdin) {
                std::string line;
                std::getline(std::cin, line);
                // Trimming removes a carriage return left by a Windows line ending, and with it
                // any blanks around the password.
                target.password = QString::fromStdString(line).trimmed();
            } else {
                return usage("--server needs --password-env VAR or --password-stdin");
            }
            // The absolute form no longer depends on this process's working directory; the same
            // path serves as the server's data folder and as the folder of the set.
            const QString abs = QFileInfo(folder).absoluteFilePath();
            target.dataFolder = abs;
            set = createDemoSet(target, abs, options);
        }
        // Taken before the report, so looking up the file sizes does not count as build time.
        const double seconds = timer.elapsed() / 1000.0;
        out << "Conjunto de demonstração em " << set.folder << '\n';
        qint64 bytes = 0;
        // Formats one size and also adds it to `bytes`, so each file must go through here exactly
        // once and the total may be printed only after the loop. A file of 3145728 bytes gives
        // "3.0 MB".
        auto sizeOf = [&](const QString& file) {
            const qint64 size = QFileInfo(QDir(set.folder).filePath(file)).size();
            bytes += size;
            return QString::number(size / 1048576.0, 'f', 1) + QStringLiteral(" MB");
        };
        out << "  suporte: " << set.supportDatabase << "  (" << sizeOf(QStringLiteral("support.fdb"))
            << ")\n";
        for (const DemoCentre& c : set.centres)
            out << "  CD " << c.name << ": " << c.database << "  (" << c.orders << " pedidos, " << c.lines
                << " itens, " << sizeOf(c.fileName) << (c.hasBoletoTitulos ? "" : ", sem BOLETO_TITULOS")
                << ")\n";
        out << "Tempo: " << QString::number(seconds, 'f', 1)
            << " s, tamanho: " << QString::number(bytes / 1048576.0, 'f', 1) << " MB\n";
    } catch (const varnelo::Error& e) {
        std::fprintf(stderr, "varnelo-demo: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
