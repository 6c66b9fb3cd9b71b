/*
 * Turns SIGINT and SIGTERM into an ordinary quit of the Qt event loop on Linux; elsewhere the
 * bodies compile to nothing. Blocking must come first, since a signal that is not blocked takes
 * its normal effect instead of waiting in the descriptor. Both steps use stopSet(), so the signals
 * blocked and the signals read are the same.
 */
#include "host/zav/stopsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#if defined(__linux__)
#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>
#endif

namespace varnelo::zavhost {

#if defined(__linux__)
namespace {

sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace
#endif

void StopSignals::blockInThisThread() {
#if defined(__linux__)
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
#endif
}

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
#if defined(__linux__)
    const sigset_t set = stopSet();
    m_fd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (m_fd < 0) {
        // Left blocked with no descriptor to read them, the signals would stay pending and the
        // host could not be stopped by them.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr); // keep the default effect
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        signalfd_siginfo info;
        // Empties the descriptor: it is non-blocking, so read() fails once nothing is queued and
        // the loop ends. Unread entries would keep it readable and wake the notifier again.
        while (::read(m_fd, &info, sizeof info) == ssize_t(sizeof info)) {
        }
        QCoreApplication::quit();
    });
#endif
}

StopSignals::~StopSignals() {
#if defined(__linux__)
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

} // namespace varnelo::zavhost
