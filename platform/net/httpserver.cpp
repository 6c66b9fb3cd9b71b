/*
 * Runs an HTTP server on libmicrohttpd, with a thread per connection and one watchdog thread.
 * start() checks the limits, then launches the daemon and the watchdog. notify() keeps a
 * Connection record per socket; access() is called for a request's headers, for pieces of its body
 * and at its end, where the handler runs; completed() frees the request's state. Answers leave
 * through send(). The watchdog shuts down connections whose request is late and signals a running
 * handler's ClientLink when the client hangs up. Impl::mutex guards the connection table shared by
 * these threads.
 */
#include "platform/net/httpserver.h"

#include "platform/core/error.h"

#include <QDateTime>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iostream>
#include <map>
#include <microhttpd.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace varnelo::net {

namespace {

using Clock = std::chrono::steady_clock;

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The result is also the key for the per-client connection count, so one client must give one
// spelling. Clients whose address cannot be read share the key "?".
std::string numericAddress(const sockaddr* sa) {
    if (!sa)
        return "?";
    char host[NI_MAXHOST] = {};
    const socklen_t len = sa->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    // NI_NUMERICHOST formats the address without a name lookup, so accepting a connection does not
    // wait for DNS.
    if (getnameinfo(sa, len, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
        return "?";
    std::string s = host;
    // A dual-stack socket shows IPv4 clients as ::ffff:a.b.c.d; they are the same client.
    if (s.rfind("::ffff:", 0) == 0 && s.find('.') != std::string::npos)
        s = s.substr(7);
    return s;
}

// Log fields come from the client: no control characters or quotes, and not too long.
std::string printable(std::string_view s) {
    std::string t(s.substr(0, 120));
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == 0x7f)
            c = '?';
    return t;
}

// Parameters after ";" and blanks before it are ignored: "application/x-www-form-urlencoded ;
// charset=UTF-8" is a form. Without a ";" find() gives npos and substr() keeps the whole text.
bool isFormType(const std::string& contentType) {
    const std::string base = contentType.substr(0, contentType.find(';'));
    std::string trimmed = base;
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    return sameName(trimmed, "application/x-www-form-urlencoded");
}

} // namespace

// One accepted connection. The duplicate of its socket lets the watchdog look at it and shut it
// down without racing the library, which may close and reuse its own descriptor at any time.
struct Connection {
    std::string peer;
    // Stays -1 when the descriptor could not be duplicated; the watchdog then skips the
    // connection.
    int fd = -1;
    // Decided once, when the connection is accepted; access() turns it into a 503 as soon as the
    // headers are in.
    bool overLimit = false;
    std::atomic<bool> timedOut{false};
    Clock::time_point deadline;           // the current request must be complete by then
    std::shared_ptr<ClientLink> handling; // set while a handler runs
};

// One request, from its headers to the end of its answer.
struct Pending {
    Clock::time_point start = Clock::now();
    HttpRequest request;
    qint64 reserved = 0; // bytes counted against the in-flight budget
    // True when Content-Length was counted against the budget up front; otherwise each arriving
    // piece is counted by itself.
    bool lengthKnown = false;
    // Set once an answer is queued or the request is given up, so later calls for the same request
    // neither store data nor run the handler.
    bool answered = false;
    std::shared_ptr<ClientLink> link = std::make_shared<ClientLink>();
};

// Names match regardless of case and the first match wins. A missing header and one with an empty
// value look the same to the caller.
std::string HttpRequest::header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (sameName(k, name))
            return v;
    return {};
}

struct HttpServer::Impl {
    HttpServerOptions options;
    Handler handler;
    RefusalPage refusal;
    Logger logger;
    MHD_Daemon* daemon = nullptr;

    // Guards connections, perClient, stopping and the deadline and handling of each Connection.
    // Handlers and log calls run without it, so a slow one does not hold up other connections.
    std::mutex mutex;
    std::map<Connection*, std::unique_ptr<Connection>> connections;
    // Open connections by peer address, refused ones included. An entry is erased when its count
    // falls to zero, so the map does not grow with every address ever seen.
    std::map<std::string, int> perClient;
    std::atomic<qint64> bodyBytes{0};

    std::thread watchdog;
    std::condition_variable wake;
    bool stopping = false;

    // req is null when a connection timed out and there is no request to describe; the line then
    // has no forwarded address.
    void log(const std::string& peer, const HttpRequest* req, const std::string& method,
             const std::string& path, int status, qint64 bytes, Clock::time_point start,
             const std::string& note) {
        std::string line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
        line += " peer=" + peer;
        if (req) {
            // This header is whatever the client sent. It is only logged; the connection limits
            // count by the socket's own peer address.
            const std::string fwd = req->header("X-Forwarded-For");
            if (!fwd.empty())
                line += " fwd=\"" + printable(fwd) + "\"";
        }
        line += " " + printable(method) + " " + printable(path) + " status=" + std::to_string(status) +
                " bytes=" + std::to_string(bytes) + " ms=" +
                std::to_string(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        if (!note.empty())
            line += " " + note;
        // One line at a time: the connections' threads log at once, and lines written together merged.
        std::lock_guard lock(logMutex);
        if (logger) {
            logger(line);
        } else {
            line += '\n';
            std::cerr.write(line.data(), std::streamsize(line.size()));
            std::cerr.flush();
        }
    }
    std::mutex logMutex;

    // The status is set after the page callback has run, so the page cannot change it.
    HttpReply refusalReply(int status, const QString& reason) {
        HttpReply r;
        if (refusal) {
            r = refusal(status, reason);
        } else {
            r.body = reason.toUtf8();
        }
        r.status = status;
        return r;
    }

    // The library calls this repeatedly with the offset reached so far, so no position is kept
    // here. For a body of 100000 bytes and a buffer of 65536, the calls copy 65536 and then 34464
    // bytes.
    static ssize_t readBody(void* cls, uint64_t pos, char* buf, size_t max) {
        const auto* body = static_cast<const QByteArray*>(cls);
        if (pos >= uint64_t(body->size()))
            return MHD_CONTENT_READER_END_OF_STREAM;
        const size_t n = std::min(max, size_t(uint64_t(body->size()) - pos));
        std::memcpy(buf, body->constData() + pos, n);
        return ssize_t(n);
    }
    static void freeBody(void* cls) { delete static_cast<QByteArray*>(cls); }

    // Queues the answer and writes the log line. With close set, the client is told that the
    // connection ends after this answer.
    MHD_Result send(MHD_Connection* c, Pending& p, HttpReply reply, bool close) {
        p.answered = true;
        // Taken before the body may be moved away below; the response length and the log line both
        // need it.
        const qint64 size = reply.body.size();
        MHD_Response* res = nullptr;
        if (size <= 256 * 1024) {
            // Small answers are copied into the library, which keeps its buffer answers simplest.
            res = MHD_create_response_from_buffer(size_t(size), reply.body.data(), MHD_RESPMEM_MUST_COPY);
        } else {
            // Large ones are handed over, not copied: results can be tens of megabytes.
            auto* body = new QByteArray(std::move(reply.body));
            // On success the response owns the body and releases it through freeBody() once it is
            // done with it. On failure nobody else has it, hence the delete below.
            res = MHD_create_response_from_callback(uint64_t(size), 64 * 1024, &readBody, body, &freeBody);
            if (!res)
                delete body;
        }
        if (!res)
            return MHD_NO;
        MHD_add_response_header(res, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
        for (const auto& [k, v] : reply.headers)
            MHD_add_response_header(res, k.c_str(), v.c_str());
        if (close)
            MHD_add_response_header(res, MHD_HTTP_HEADER_CONNECTION, "close");
        const MHD_Result rc = MHD_queue_response(c, unsigned(reply.status), res);
        // Drops only this function's reference; a queued response holds its own until it has been
        // sent.
        MHD_destroy_response(res);
        // Written when the answer is queued, so the milliseconds cover receiving and handling the
        // request but not sending the body to the client.
        log(p.request.peerAddress, &p.request, p.request.method, p.request.path, reply.status, size, p.start,
            reply.logNote);
        return rc;
    }

    MHD_Result refuse(MHD_Connection* c, Pending& p, int status, const QString& reason) {
        HttpReply r = refusalReply(status, reason);
        r.logNote = "refused=\"" + printable(reason.toStdString()) + "\"";
        return send(c, p, std::move(r), true);
    }

    bool reserve(qint64 n) {
        // Adding first and checking the new total keeps two threads from both taking the last free
        // bytes. With a limit of 100 and 80 in flight, a request for 30 reaches 110, takes its 30
        // back and is refused.
        if (bodyBytes.fetch_add(n) + n > options.maxBodyBytesInFlight) {
            bodyBytes.fetch_sub(n);
            return false;
        }
        return true;
    }

    // Called several times per request: first with *state null and only the headers known, then
    // with pieces of the body, and last with *uploadSize 0. Returning MHD_NO makes the library
    // drop the connection.
    MHD_Result access(MHD_Connection* c, const char* url, const char* method, const char* version,
                      const char* upload, size_t* uploadSize, void** state) {
        auto* conn = static_cast<Connection*>(
            MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT)->socket_context);
        // First call. The Pending made here is carried in *state through the later calls and
        // deleted in completed(). Refusals at this point go out before any body is stored.
        if (!*state) {
            auto* p = new Pending;
            *state = p;
            HttpRequest& r = p->request;
            r.method = method ? method : "";
            r.path = url ? url : "";
            r.version = version ? version : "";
            r.peerAddress = conn ? conn->peer : "?";
            std::size_t headerBytes = r.method.size() + r.path.size() + r.version.size();
            MHD_get_connection_values(
                c, MHD_HEADER_KIND,
                [](void* cls, MHD_ValueKind, const char* key, const char* value) -> MHD_Result {
                    auto* req = static_cast<HttpRequest*>(cls);
                    req->headers.emplace_back(key ? key : "", value ? value : "");
                    return MHD_YES;
                },
                &r);
            // The 4 stands for the ": " and the line end of each header: "Host: a" counts as 4 + 1
            // + 4 = 9 bytes.
            for (const auto& [k, v] : r.headers)
                headerBytes += k.size() + v.size() + 4;
            if (conn && conn->overLimit)
                return refuse(c, *p, 503, QStringLiteral("Conexões demais; tente novamente em instantes"));
            if (int(r.headers.size()) > options.maxHeaderCount ||
                headerBytes > std::size_t(options.maxHeaderBytes))
                return refuse(c, *p, 431, QStringLiteral("Cabeçalhos demais na requisição"));
            const std::string length = r.header("Content-Length");
            if (!length.empty()) {
                char* end = nullptr;
                const unsigned long long n = std::strtoull(length.c_str(), &end, 10);
                // Compared as unsigned, before the conversion to qint64, so a huge number cannot
                // turn negative and pass. strtoull() returns its largest value on overflow, which
                // is refused here too.
                if (n > static_cast<unsigned long long>(options.maxBodyBytes))
                    return refuse(c, *p, 413, QStringLiteral("Requisição grande demais"));
                if (!reserve(qint64(n)))
                    return refuse(c, *p, 503,
                                  QStringLiteral("Servidor ocupado; tente novamente em instantes"));
                // Set only after reserve() succeeded, because completed() gives back exactly this
                // amount.
                p->reserved = qint64(n);
                p->lengthKnown = true;
                r.body.reserve(qsizetype(n));
            }
            return MHD_YES;
        }
        auto* p = static_cast<Pending*>(*state);
        if (*uploadSize > 0) {
            // The count is kept because setting *uploadSize to 0 tells the library that the whole
            // piece was consumed. After a refusal the rest of the body is dropped this way.
            const qint64 n = qint64(*uploadSize);
            *uploadSize = 0;
            if (p->answered)
                return MHD_YES;
            // Catches bodies that came without a Content-Length, whose size is only known as they
            // arrive. With a cap of 1000 and 900 bytes held, a piece of 200 ends the request.
            if (p->request.body.size() + n > options.maxBodyBytes) {
                // The library cannot answer before the body is read: end the connection.
                p->answered = true;
                log(p->request.peerAddress, &p->request, p->request.method, p->request.path, 413, 0, p->start,
                    "refused=\"body over the cap while arriving; connection closed\"");
                return MHD_NO;
            }
            if (!p->lengthKnown) {
                if (!reserve(n)) {
                    p->answered = true;
                    log(p->request.peerAddress, &p->request, p->request.method, p->request.path, 503, 0,
                        p->start, "refused=\"bodies in flight over the cap; connection closed\"");
                    return MHD_NO;
                }
                p->reserved += n;
            }
            p->request.body.append(upload, qsizetype(n));
            return MHD_YES;
        }
        // The refusal is already queued, so the handler must not run for this request.
        if (p->answered)
            return MHD_YES;
        HttpRequest& r = p->request;
        r.isForm = isFormType(r.header("Content-Type"));
        if (r.isForm) {
            // A malformed form is answered with 400 and the parser's own message; the handler
            // never sees it.
            try {
                r.form = HttpForm::parse(r.body);
            } catch (const Error& e) {
                return refuse(c, *p, 400, e.message());
            }
        }
        // A plain pointer: the link lives in the Pending, which lasts until completed(), so it is
        // valid for the whole handler call.
        r.client = p->link.get();
        if (conn) {
            // The request is complete: no deadline while it is handled and answered (an answer
            // may follow a long statement); the next request on the connection gets a new one.
            std::lock_guard lock(mutex);
            // From here the watchdog polls the socket for a hang-up instead of checking the
            // deadline.
            conn->handling = p->link;
            conn->deadline = Clock::time_point::max();
        }
        HttpReply reply;
        try {
            reply = handler(r);
        } catch (const std::exception& e) {
            // The client gets only the general message; the exception's text goes to the log.
            reply = refusalReply(500, QStringLiteral("Erro interno do servidor"));
            reply.logNote = "error=\"" + printable(e.what()) + "\"";
        }
        if (conn) {
            // After the reset the watchdog finds no link here. It may have copied the pointer just
            // before and still signal it, which is why the link is shared and not owned by the
            // request alone.
            std::lock_guard lock(mutex);
            conn->handling.reset();
        }
        p->link->onGone({});
        return send(c, *p, std::move(reply), false);
    }

    // Ends a request, answered or not: its bytes go back to the in-flight budget and its state is
    // freed.
    void completed(MHD_Connection* c, void** state) {
        auto* p = static_cast<Pending*>(*state);
        if (!p)
            return;
        bodyBytes.fetch_sub(p->reserved);
        delete p;
        *state = nullptr;
        const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        if (auto* conn = info ? static_cast<Connection*>(info->socket_context) : nullptr) {
            std::lock_guard lock(mutex);
            // The time for the next request starts now, so idle waiting on a kept-open connection
            // counts towards it.
            conn->deadline = Clock::now() + std::chrono::seconds(options.requestTimeoutSeconds);
        }
    }

    void notify(MHD_Connection* c, void** socketContext, MHD_ConnectionNotificationCode code) {
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            // Filled in without the mutex, since no other thread can see the record until it is in
            // the map.
            auto conn = std::make_unique<Connection>();
            const MHD_ConnectionInfo* addr = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            conn->peer = numericAddress(addr ? addr->client_addr : nullptr);
            const MHD_ConnectionInfo* fd = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
            conn->fd = fd ? ::dup(fd->connect_fd) : -1;
            std::lock_guard lock(mutex);
            const int mine = ++perClient[conn->peer];
            // The client's count already includes this connection, the table does not, hence ">"
            // and ">=". With maxConnections 100, the 101st connection finds 100 entries and is
            // marked.
            conn->overLimit =
                mine > options.maxConnectionsPerClient || int(connections.size()) >= options.maxConnections;
            // A refused connection gets a short while to send its request and read the refusal.
            conn->deadline =
                Clock::now() + std::chrono::seconds(conn->overLimit ? 2 : options.requestTimeoutSeconds);
            *socketContext = conn.get();
            connections.emplace(conn.get(), std::move(conn));
        } else if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
            auto* conn = static_cast<Connection*>(*socketContext);
            if (!conn)
                return;
            // Declared outside the locked block so that the record outlives it: logging and
            // closing happen after the mutex is released.
            std::unique_ptr<Connection> owned;
            {
                std::lock_guard lock(mutex);
                auto it = connections.find(conn);
                if (it == connections.end())
                    return;
                owned = std::move(it->second);
                connections.erase(it);
                if (--perClient[owned->peer] <= 0)
                    perClient.erase(owned->peer);
            }
            if (owned->timedOut)
                log(owned->peer, nullptr, "-", "-", 408, 0, Clock::now(),
                    "refused=\"request not complete in time\"");
            // Closed only after the record has left the map. The watchdog uses descriptors under
            // the mutex and only from the map, so it cannot touch a number the system has since
            // reused.
            if (owned->fd >= 0)
                ::close(owned->fd);
            *socketContext = nullptr;
        }
    }

    // Wakes about every 100 ms, or at once when stop() notifies. Early wake-ups do no harm, since
    // each pass simply looks at the present state. The mutex is held except while waiting and
    // while signalling.
    void watch() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            wake.wait_for(lock, std::chrono::milliseconds(100));
            const auto now = Clock::now();
            std::vector<std::shared_ptr<ClientLink>> gone;
            for (auto& [key, conn] : connections) {
                if (conn->fd < 0)
                    continue;
                if (conn->handling) {
                    // A time-out of 0 makes poll() return at once. POLLRDHUP also reports a client
                    // that closed only its sending side, and that counts as gone.
                    pollfd pfd{conn->fd, POLLRDHUP, 0};
                    if (::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLRDHUP | POLLHUP | POLLERR)))
                        gone.push_back(conn->handling);
                } else if (now > conn->deadline && !conn->timedOut) {
                    // Set before the shutdown, so that notify() finds it and logs a 408 when the
                    // library closes the connection. shutdown() acts on the socket itself, so the
                    // library's own descriptor sees the end as well.
                    conn->timedOut = true;
                    ::shutdown(conn->fd, SHUT_RDWR);
                }
            }
            if (gone.empty())
                continue;
            // Links are signalled without the mutex, so whatever they trigger cannot block
            // connections that need it. The shared pointers in gone keep the links alive if their
            // requests finish meanwhile.
            lock.unlock();
            for (const auto& link : gone)
                link->signalGone();
            lock.lock();
        }
    }
};

namespace {

// The library takes plain functions; cls is the Impl pointer that start() passed along with each
// callback.
MHD_Result onAccess(void* cls, MHD_Connection* c, const char* url, const char* method, const char* version,
                    const char* upload, size_t* uploadSize, void** state) {
    return static_cast<HttpServer::Impl*>(cls)->access(c, url, method, version, upload, uploadSize, state);
}

void onCompleted(void* cls, MHD_Connection* c, void** state, MHD_RequestTerminationCode) {
    static_cast<HttpServer::Impl*>(cls)->completed(c, state);
}

void onConnection(void* cls, MHD_Connection* c, void** socketContext, MHD_ConnectionNotificationCode code) {
    static_cast<HttpServer::Impl*>(cls)->notify(c, socketContext, code);
}

void onLibraryMessage(void* cls, const char* fmt, va_list ap) {
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    // printable() turns line breaks into "?", so a library message stays on one log line.
    std::string line = "http: " + printable(text);
    auto* impl = static_cast<HttpServer::Impl*>(cls);
    if (impl->logger)
        impl->logger(line);
    else
        std::cerr << line << std::endl;
}

} // namespace

HttpServer::HttpServer(HttpServerOptions options, Handler handler, RefusalPage refusal, Logger logger)
    : m_options(std::move(options)), m_impl(std::make_unique<Impl>()) {
    // Copied from m_options because the parameter has already been moved from. start() and
    // baseUrl() read m_options, the callbacks read this copy.
    m_impl->options = m_options;
    m_impl->handler = std::move(handler);
    m_impl->refusal = std::move(refusal);
    m_impl->logger = std::move(logger);
}

// The watchdog must be joined before Impl goes, since destroying a joinable std::thread ends the
// program.
HttpServer::~HttpServer() {
    stop();
}

// Returns the port in use, also when the server is already running. Throws Error on bad limits, on
// a bad address or when the daemon cannot start.
int HttpServer::start() {
    if (m_impl->daemon)
        return m_port;
    const HttpServerOptions& o = m_options;
    // The in-flight budget must hold at least one body of the largest size, or such a request
    // could never be accepted.
    if (o.port < 0 || o.port > 65535 || o.maxConnections < 1 || o.maxConnectionsPerClient < 1 ||
        o.idleTimeoutSeconds < 1 || o.requestTimeoutSeconds < 1 || o.maxHeaderCount < 1 ||
        o.maxHeaderBytes < 256 || o.maxBodyBytes < 0 || o.maxBodyBytesInFlight < o.maxBodyBytes)
        throw Error(QStringLiteral("Limites do servidor HTTP inválidos"), QStringLiteral("listen"));
    sockaddr_storage addr{};
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION | MHD_USE_POLL |
                     MHD_USE_ITC | MHD_USE_ERROR_LOG;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
    // inet_pton() takes numeric addresses only, so a host name such as "localhost" ends in the
    // error below.
    if (inet_pton(AF_INET, o.bindAddress.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(uint16_t(o.port));
    } else if (inet_pton(AF_INET6, o.bindAddress.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(uint16_t(o.port));
        flags |= MHD_USE_IPv6;
    } else {
        throw Error(
            QStringLiteral("Endereço de escuta inválido: %1").arg(QString::fromStdString(o.bindAddress)),
            QStringLiteral("listen"));
    }
    // Beyond the limits a connection is still accepted, to be told so; far beyond them the
    // library closes it unanswered.
    const unsigned hardLimit = unsigned(o.maxConnections + o.maxConnections / 4 + 16);
    // At least 16 KB more than the header limit and never under 32 KB: a limit of 8 KB gives 32
    // KB, one of 32 KB gives 48 KB.
    const size_t memoryLimit = size_t(std::max(32 * 1024, o.maxHeaderBytes + 16 * 1024));
    Impl* impl = m_impl.get();
    impl->stopping = false;
    // The options are C variadic arguments, so each value must have exactly the type the library
    // reads, hence the casts and the size_t. MHD_OPTION_END must close the list.
    impl->daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &onAccess, impl, MHD_OPTION_EXTERNAL_LOGGER, &onLibraryMessage, impl,
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&addr), MHD_OPTION_CONNECTION_LIMIT, hardLimit,
        MHD_OPTION_CONNECTION_TIMEOUT, unsigned(o.idleTimeoutSeconds), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        memoryLimit, MHD_OPTION_LISTEN_BACKLOG_SIZE, unsigned(o.listenBacklog), MHD_OPTION_NOTIFY_COMPLETED,
        &onCompleted, impl, MHD_OPTION_NOTIFY_CONNECTION, &onConnection, impl, MHD_OPTION_END);
    if (!impl->daemon)
        throw Error(QStringLiteral("Não foi possível escutar em %1:%2")
                        .arg(QString::fromStdString(o.bindAddress))
                        .arg(o.port),
                    QStringLiteral("listen"));
    // With port 0 the system picks a free port, so the real number is asked for here.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(impl->daemon, MHD_DAEMON_INFO_BIND_PORT);
    m_port = info ? int(info->port) : o.port;
    impl->watchdog = std::thread([impl] { impl->watch(); });
    return m_port;
}

// Does nothing when the server is not running, so the destructor can call it after an explicit
// stop.
void HttpServer::stop() {
    if (!m_impl->daemon)
        return;
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
    }
    m_impl->wake.notify_all();
    // The watchdog ends first. The mutex must be free for MHD_stop_daemon(), because closing the
    // remaining connections calls notify(), which locks it.
    if (m_impl->watchdog.joinable())
        m_impl->watchdog.join();
    MHD_stop_daemon(m_impl->daemon);
    m_impl->daemon = nullptr;
}

bool HttpServer::isRunning() const {
    return m_impl->daemon != nullptr;
}

std::string HttpServer::baseUrl() const {
    std::string host = m_options.bindAddress;
    if (host == "0.0.0.0")
        host = "127.0.0.1";
    else if (host == "::")
        host = "::1";
    if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(m_port);
}

} // namespace varnelo::net
