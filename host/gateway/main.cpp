// varnelo-gateway --config FILE: serves the multi-tier mode's requests until SIGINT or SIGTERM.

#include "host/gateway/gatewayserver.h"
#include "platform/core/error.h"

#include <csignal>
#include <iostream>
#include <pthread.h>

// Takes the configuration path from the command line, starts the gateway server and parks the main
// thread until a stop signal arrives, while the server answers in the background. start() and
// stop() both run on this thread. The exit code is 0 after a stop signal, 1 for a varnelo::Error
// and 2 for a bad command line.
int main(int argc, char** argv) {
    QString configPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--config" && i + 1 < argc)
            configPath = QString::fromLocal8Bit(argv[++i]);
        else if (a.rfind("--config=", 0) == 0)
            configPath = QString::fromLocal8Bit(a.substr(9).c_str());
        else {
            std::cerr << "usage: varnelo-gateway --config FILE" << std::endl;
            return 2;
        }
    }
    // Catches a missing option and also "--config=" with nothing after it, which the loop accepts.
    if (configPath.isEmpty()) {
        std::cerr << "usage: varnelo-gateway --config FILE" << std::endl;
        return 2;
    }

    // Signals are taken by one thread with sigwait; the server's threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must precede start(): new threads inherit the mask, and sigwait needs the signals blocked.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        varnelo::gateway::GatewayServer server(varnelo::gateway::GatewayConfig::load(configPath));
        server.start();
        std::cout << "varnelo-gateway listening on " << server.baseUrl() << std::endl;
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    } catch (const varnelo::Error& e) {
        std::cerr << "varnelo-gateway: " << e.message().toStdString() << std::endl;
        return 1;
    }
    return 0;
}
