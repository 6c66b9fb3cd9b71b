/*
 * Latches a one-way flag and runs the registered callback once, whichever of signalGone() and
 * onGone() comes second.
 */
#include "platform/net/clientlink.h"

namespace varnelo::net {

bool ClientLink::gone() const {
    std::lock_guard lock(m_mutex);
    return m_gone;
}

void ClientLink::onGone(std::function<void()> f) {
    std::lock_guard lock(m_mutex);
    m_callback = std::move(f);
    if (m_gone && m_callback) {
        // Runs on the caller's thread with m_mutex held, so f must not call this object.
        auto once = std::move(m_callback);
        m_callback = nullptr;
        once();
    }
}

void ClientLink::signalGone() {
    std::lock_guard lock(m_mutex);
    if (m_gone)
        return;
    m_gone = true;
    if (m_callback) {
        auto once = std::move(m_callback);
        m_callback = nullptr;
        once();
    }
}

} // namespace varnelo::net
