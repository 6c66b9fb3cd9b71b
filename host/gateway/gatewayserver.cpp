/*
 * Serves two POST routes over HTTP, one that checks a login and one that runs an SQL statement.
 * The handler checks the form, maps the database name to a connection string and passes the work
 * to a StatementRunner that shares the attachment pool. Statements must also win a slot from a
 * semaphore sized by the thread setting; logins do not. Exceptions raised in that work end as
 * error pages. A reaper thread runs between start() and stop() and expires idle attachments about
 * once a second.
 */
#include "host/gateway/gatewayserver.h"

#include "host/gateway/attachmentpool.h"
#include "host/gateway/errorpage.h"
#include "host/gateway/statementrunner.h"
#include "platform/firebird/databaseerror.h"
#include "platform/net/httpserver.h"
#include "platform/text/codepage.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <semaphore>
#include <thread>

namespace varnelo::gateway {

namespace {

// A request the gateway refuses before touching any database.
struct BadRequest {
    // Not always an error code: a database that is not served is answered with 200 and an error
    // page.
    int status;
    QString message;
};

QString fieldText(const net::HttpRequest& req, const char* name) {
    const QByteArray v = req.form.value(name);
    return text::CodePage::fromWindows1252(QByteArrayView(v.data(), v.size()));
}

std::string forLog(const QString& s) {
    // Cut to 80 UTF-16 units. Control characters and double quotes become '?', so a client's value
    // can neither start a new log line nor end the quoted field it is written into.
    QString t = s.left(80);
    for (QChar& c : t)
        if (c.unicode() < 0x20 || c == u'"')
            c = u'?';
    return t.toStdString();
}

net::HttpReply page(int status, const QString& message) {
    net::HttpReply r;
    r.status = status;
    r.contentType = kErrorPageContentType;
    r.body = errorPage(message);
    return r;
}

// The limit on bodies in flight is at least 64 MiB. With 16 threads, a request limit of 1 MiB
// gives 24 MiB and so the floor applies, while 4 MiB gives 4 * 24 = 96 MiB.
net::HttpServerOptions serverOptions(const GatewayConfig& c) {
    net::HttpServerOptions o;
    o.bindAddress = c.bindAddress.toStdString();
    o.port = c.port;
    o.maxConnections = c.maxConnections;
    o.maxConnectionsPerClient = c.maxConnectionsPerClient;
    o.idleTimeoutSeconds = c.idleTimeoutSeconds;
    o.requestTimeoutSeconds = c.requestTimeoutSeconds;
    o.maxHeaderCount = c.maxHeaderCount;
    o.maxHeaderBytes = c.maxHeaderBytes;
    o.maxBodyBytes = c.maxRequestBytes;
    // Bodies held at once: a full one for every statement slot and a few waiting.
    o.maxBodyBytesInFlight = std::max<qint64>(qint64(64) * 1024 * 1024, c.maxRequestBytes * (c.threads + 8));
    return o;
}

} // namespace

struct GatewayServer::Impl {
    explicit Impl(const GatewayConfig& c)
        : pool(16, std::chrono::seconds(c.attachmentIdleSeconds),
               std::chrono::seconds(c.attachmentLifetimeSeconds)),
          statementSlots(c.threads) {}

    AttachmentPool pool;
    std::counting_semaphore<1024> statementSlots; // statements running at once
    std::unique_ptr<net::HttpServer> http;
    std::thread reaper;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;

    void reap() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            // An early wake-up merely runs expire() sooner. The lock is dropped during that call
            // so that stop() can set the flag without waiting for attachments to close, and the
            // loop tests the flag after locking again.
            wake.wait_for(lock, std::chrono::seconds(1));
            lock.unlock();
            pool.expire();
            lock.lock();
        }
    }
};

GatewayServer::GatewayServer(GatewayConfig config, Logger logger)
    : m_config(std::move(config)), m_impl(std::make_unique<Impl>(m_config)) {
    m_config.validate();
    const std::string loginRoute = m_config.routeFor(QStringLiteral("login")).toStdString();
    const std::string sqlRoute = m_config.routeFor(QStringLiteral("sql")).toStdString();
    // The handler copies these raw pointers, so it depends on this GatewayServer staying at its
    // address and outliving the requests.
    Impl* impl = m_impl.get();
    const GatewayConfig* cfg = &m_config;

    const auto requireForm = [](const net::HttpRequest& req, std::initializer_list<const char*> fields) {
        if (!req.isForm)
            throw BadRequest{400, QStringLiteral("Requisição inválida: esperado um formulário")};
        // The first missing field in list order is the one named in the message.
        for (const char* f : fields)
            if (!req.form.contains(f))
                throw BadRequest{
                    400, QStringLiteral("Requisição inválida: falta o campo '%1'").arg(QLatin1String(f))};
    };

    auto handler = [=](net::HttpRequest& req) -> net::HttpReply {
        const bool isLogin = req.path == loginRoute;
        // A known path with a method other than POST also gets the 404 page, and the path echoed
        // there is cut to 200 characters.
        if ((!isLogin && req.path != sqlRoute) || req.method != "POST") {
            net::HttpReply r = page(
                404,
                QStringLiteral("Recurso não encontrado: %1").arg(QString::fromStdString(req.path).left(200)));
            return r;
        }
        QString db, user;
        net::HttpReply reply;
        try {
            requireForm(req, isLogin ? std::initializer_list<const char*>{"db", "u", "p"}
                                     : std::initializer_list<const char*>{"z", "db", "u", "p", "q"});
            db = fieldText(req, "db");
            user = fieldText(req, "u");
            const QString connection = cfg->connectionFor(db);
            if (isLogin) {
                bool ok = false;
                // An unknown database leaves ok false, so the client reads "false" instead of an
                // error page and the pool is not touched.
                if (!connection.isEmpty())
                    ok = StatementRunner(*cfg, impl->pool).login(connection, user, fieldText(req, "p"));
                reply.body = ok ? "true" : "false";
            } else {
                const QByteArray z = req.form.value("z");
                // The comparison is exact, so "TRUE" or "1" is refused.
                if (z != "true" && z != "false")
                    throw BadRequest{400,
                                     QStringLiteral("Requisição inválida: campo 'z' deve ser true ou false")};
                if (connection.isEmpty())
                    throw BadRequest{
                        200, QStringLiteral("Banco de dados não disponível neste servidor: %1").arg(db)};
                const QString sql = fieldText(req, "q");
                if (sql.trimmed().isEmpty())
                    throw BadRequest{400, QStringLiteral("Requisição inválida: comando vazio")};
                // A slot frees when a statement ends, at the latest after its time limit.
                if (!impl->statementSlots.try_acquire_for(std::chrono::milliseconds(cfg->statementTimeoutMs)))
                    throw BadRequest{503, QStringLiteral("Servidor ocupado; tente novamente em instantes")};
                // Created only after the slot was won, so each release matches an acquire. The
                // destructor also runs when run() throws; a slot lost there would lower the number
                // of statements that can run at once for good.
                struct Slot {
                    std::counting_semaphore<1024>& s;
                    ~Slot() { s.release(); }
                } slot{impl->statementSlots};
                const StatementResult r =
                    StatementRunner(*cfg, impl->pool)
                        .run(connection, user, fieldText(req, "p"), sql, z == "true", req.client);
                if (r.rows) {
                    reply.contentType = "application/octet-stream";
                    reply.body = r.body;
                }
            }
        } catch (const BadRequest& e) {
            reply = page(e.status, e.message);
        } catch (const Error& e) {
            // An Error goes out with status 200 and its own text, so clients must recognise the
            // page by its content, not by the status.
            reply = page(200, e.message());
        } catch (const std::exception& e) {
            reply = page(500, QString::fromLocal8Bit(e.what()));
        }
        // The note is added after the try block because page() builds a whole new reply that would
        // discard it. Both names are declared outside the block, so a request that failed after
        // they were read is still logged with them.
        if (!db.isEmpty())
            reply.logNote += "db=\"" + forLog(db) + "\"";
        if (!user.isEmpty())
            reply.logNote += std::string(reply.logNote.empty() ? "" : " ") + "user=\"" + forLog(user) + "\"";
        if (req.client && req.client->gone())
            reply.logNote += " client-gone";
        return reply;
    };
    m_impl->http = std::make_unique<net::HttpServer>(
        serverOptions(m_config), handler,
        [](int status, const QString& reason) { return page(status, reason); }, std::move(logger));
}

GatewayServer::~GatewayServer() {
    stop();
}

int GatewayServer::start() {
    if (m_impl->http->isRunning())
        return m_impl->http->port();
    // The HTTP server starts first, so if it throws, no reaper thread is left behind. The flag is
    // reset before the thread starts, since after an earlier stop() reap() would otherwise return
    // at once.
    const int port = m_impl->http->start();
    m_impl->stopping = false;
    m_impl->reaper = std::thread([impl = m_impl.get()] { impl->reap(); });
    return port;
}

void GatewayServer::stop() {
    // The HTTP server is stopped before the reaper and the pool that its requests use. The
    // joinable() test lets the destructor call this again after an explicit stop().
    m_impl->http->stop();
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
    }
    m_impl->wake.notify_all();
    if (m_impl->reaper.joinable())
        m_impl->reaper.join();
    m_impl->pool.clear();
}

int GatewayServer::port() const {
    return m_impl->http->port();
}

// The prefix is normalised as in GatewayConfig::routeFor(), and the two must stay in step. The web
// server name is not included: "zav/" adds just "/zav".
std::string GatewayServer::baseUrl() const {
    QString p = m_config.prefix;
    while (p.endsWith(u'/'))
        p.chop(1);
    if (!p.isEmpty() && !p.startsWith(u'/'))
        p.prepend(u'/');
    return m_impl->http->baseUrl() + p.toStdString();
}

} // namespace varnelo::gateway
