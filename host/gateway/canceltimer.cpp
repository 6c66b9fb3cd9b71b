#include "host/gateway/canceltimer.h"

#include "platform/firebird/attachment.h"
#include "platform/firebird/detail/states.h"

#include <chrono>

namespace varnelo::gateway {

CancelTimer::CancelTimer(firebird::Attachment& attachment, int timeoutMs) {
    // The layer has no cancel call of its own; cancelOperation is the API's one call that is meant
    // to come from another thread.
    Firebird::IAttachment* handle = attachment.state() ? attachment.state()->handle : nullptr;
    if (!handle || timeoutMs <= 0)
        return;
    m_thread = std::thread([this, handle, timeoutMs] {
        std::unique_lock lock(m_mutex);
        if (m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_done; }))
            return;
        m_fired = true;
        Firebird::IStatus* status = firebird::detail::master()->getStatus();
        Firebird::CheckStatusWrapper wrapper(status);
        handle->cancelOperation(&wrapper, fb_cancel_raise);
        status->dispose();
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
