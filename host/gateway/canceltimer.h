#pragma once
// Cancels whatever an attachment is running on the server once a time limit has passed: the
// statement then fails with the server's "operation was cancelled" error. Stopping the timer
// (destruction) waits for its thread, so the attachment is never touched after that.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace varnelo::firebird {
class Attachment;
}

namespace varnelo::gateway {

class CancelTimer {
public:
    CancelTimer(firebird::Attachment& attachment, int timeoutMs);
    ~CancelTimer();
    CancelTimer(const CancelTimer&) = delete;
    CancelTimer& operator=(const CancelTimer&) = delete;

    bool fired() const { return m_fired; }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    bool m_fired = false;
    std::thread m_thread;
};

} // namespace varnelo::gateway
