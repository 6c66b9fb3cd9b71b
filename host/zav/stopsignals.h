#pragma once
// Ctrl-C (SIGINT) and SIGTERM end the host's event loop, so the host can be stopped from a
// terminal and its windows and connections close normally.
//
// The embedded database engine catches these signals itself and starts shutting down under the
// open connections, after which closing them never returns. So the signals are blocked in every
// thread from the start of the program (blockInThisThread() first thing in main, before any other
// thread exists; new threads inherit the mask) and read from a signal descriptor by the event loop.
//
// Ownership: one object per process, a child of the application. Errors: none; where signal
// descriptors are missing the signals keep their default effect.

#include <QObject>

class QSocketNotifier;

namespace varnelo::zavhost {

class StopSignals : public QObject {
    Q_OBJECT
public:
    // Blocks SIGINT and SIGTERM in the calling thread (and so in the threads it starts later).
    static void blockInThisThread();

    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

private:
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace varnelo::zavhost
