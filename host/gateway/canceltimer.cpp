/*
 * Starts a thread that sleeps until the limit passes or the destructor sets m_done, whichever
 * comes first.
 */
#include "host/gateway/canceltimer.h"

#include "platform/firebird/attachment.h"

#include <chrono>

namespace varnelo::gateway {

CancelTimer::CancelTimer(firebird::Attachment& attachment, int timeoutMs) {
    if (!attachment.isConnected() || timeoutMs <= 0)
        return;
    m_thread = std::thread([this, &attachment, timeoutMs] {
        std::unique_lock lock(m_mutex);
        // The result is the predicate's value, so false means the limit passed first. The mutex
        // stays held during the cancel, making the destructor wait.
        if (m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_done; }))
            return;
        m_fired = true;
        attachment.cancelOperation();
    });
}

CancelTimer::~CancelTimer() {
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

} // namespace varnelo::gateway
