// The host program: lists the module in its menu and opens it on the databases it is given.

#include "host/zav/hostoptions.h"
#include "host/zav/hostwindow.h"
#include "host/zav/stopsignals.h"
#include "platform/win/hoststring.h"

#include <QApplication>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>
#include <cstdint>

// Looked up by the module in the running program once it has opened.
VARNELO_MODULE_EXPORT void VARNELO_HOST_CALL SetLibOpen(std::uint32_t token) {
    varnelo::zavhost::HostWindow::libOpened(token);
}

namespace {

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv) {
    // Usage needs no display: answered before the application connects to one.
    if (varnelo::zavhost::HostOptions::asksForHelp(argc, argv)) {
        QTextStream(stdout) << varnelo::zavhost::HostOptions::usage();
        return 0;
    }
    varnelo::zavhost::StopSignals::blockInThisThread(); // before any thread exists
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Zav"));
    new varnelo::zavhost::StopSignals(&app);

    QStringList args = app.arguments();
    args.removeFirst();
    varnelo::zavhost::HostOptions options;
    if (auto problem = varnelo::zavhost::HostOptions::parse(args, options)) {
        QTextStream(stderr) << *problem << '\n' << varnelo::zavhost::HostOptions::usage();
        return 2;
    }

    varnelo::zavhost::HostWindow window(options);
    window.show();
    if (!window.loadPlugin())
        return options.screenshotPath.isEmpty() ? app.exec() : 3;

    if (options.openAtStart) {
        const bool opened = window.openModule();
        if (!options.screenshotPath.isEmpty()) {
            settle(500);
            QWidget* module = window.moduleWindow();
            const bool visible = opened && module && module->isVisible();
            if (!window.saveScreenshot(options.screenshotPath)) {
                QTextStream(stderr) << "Não foi possível gravar " << options.screenshotPath << '\n';
                return 4;
            }
            QTextStream(stdout) << "Captura gravada em " << options.screenshotPath << '\n'
                                << (visible ? "Módulo aberto." : "O módulo não abriu.") << Qt::endl;
            return visible ? 0 : 1;
        }
    }
    return app.exec();
}
