#pragma once
// Tells a request's handler that its client has gone (closed or reset the connection) while the
// handler was still working, so that it can give up, e.g. cancel a statement on the server.
//
// Thread-safe: the server signals from its own thread.

#include <functional>
#include <mutex>

namespace varnelo::net {

class ClientLink {
public:
    ClientLink() = default;
    ClientLink(const ClientLink&) = delete;
    ClientLink& operator=(const ClientLink&) = delete;

    bool gone() const;
    // `f` runs once, on the server's thread, when the client goes (at once if it has gone already).
    // An empty function clears it; that waits for a running call to end, so what `f` uses may be
    // destroyed afterwards.
    void onGone(std::function<void()> f);
    void signalGone();

private:
    mutable std::mutex m_mutex;
    bool m_gone = false;
    std::function<void()> m_callback;
};

} // namespace varnelo::net
