// varnelo-orderfiles --root DIR [--centre NAME=DATABASE ...] [--user U] [--password-env VAR]
// [--port N] [--bind ADDRESS]: serves the order files of DIR until SIGINT or SIGTERM.

#include "host/orderfiles/orderfilesserver.h"
#include "platform/core/error.h"

#include <csignal>
#include <iostream>
#include <pthread.h>

namespace {

// Turns the command line into options for the order-file server and runs it until SIGINT or
// SIGTERM. Centres are gathered as text and joined with the user and password once the arguments
// are read. Bad arguments end with exit code 2, a varnelo::Error with 1 and a stop signal with 0.
int usage() {
    std::cerr << "usage: varnelo-orderfiles --root DIR [--centre NAME=DATABASE ...] [--user USER]\n"
                 "                          [--password-env VAR] [--port N] [--bind ADDRESS]"
              << std::endl;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    varnelo::orderfiles::OrderFilesOptions options;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QStringList centres;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Each option takes a value, so an argument in last place is refused before its name is
        // looked at.
        if (i + 1 >= argc) {
            return usage();
        }
        if (a == "--root") {
            options.root = QString::fromLocal8Bit(argv[++i]);
        } else if (a == "--port") {
            bool ok = false;
            options.port = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || options.port < 0 || options.port > 65535) {
                return usage();
            }
        } else if (a == "--centre") {
            centres << QString::fromLocal8Bit(argv[++i]);
        } else if (a == "--user") {
            user = QString::fromLocal8Bit(argv[++i]);
        } else if (a == "--password-env") {
            // The argument names an environment variable, which keeps the password itself off the
            // command line.
            password = qEnvironmentVariable(argv[++i]);
        } else if (a == "--bind") {
            options.bindAddress = argv[++i];
        } else {
            return usage();
        }
    }
    if (options.root.isEmpty()) {
        return usage();
    }
    // Done after the loop so that --user and --password-env apply to the centres wherever they
    // stand.
    for (const QString& c : centres) {
        const qsizetype eq = c.indexOf(QLatin1Char('='));
        // "Veldra=/db/v.fdb" has eq 6, giving key "veldra" and database "/db/v.fdb". A missing "="
        // (-1) or an empty name (0) is refused; a repeated name replaces the earlier entry.
        if (eq <= 0) {
            return usage();
        }
        options.centres.insert(c.left(eq).toLower(), {c.mid(eq + 1), user, password});
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before start() so that the server's threads inherit the mask and the signals wait
    // for sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        varnelo::orderfiles::OrderFilesServer server(options);
        server.start();
        std::cout << "varnelo-orderfiles listening on " << server.baseUrl() << std::endl;
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    } catch (const varnelo::Error& e) {
        std::cerr << "varnelo-orderfiles: " << e.message().toStdString() << std::endl;
        return 1;
    }
    return 0;
}
