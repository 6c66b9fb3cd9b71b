#include "host/gateway/gatewayserver.h"

#include "host/gateway/attachmentpool.h"
#include "host/gateway/errorpage.h"
#include "host/gateway/statementrunner.h"
#include "platform/firebird/databaseerror.h"
#include "platform/text/codepage.h"

#include <QDateTime>

#include <httplib.h>

#include <chrono>
#include <sys/socket.h>
#include <iostream>
#include <thread>

namespace varnelo::gateway {

namespace {

QString fieldText(const httplib::Request& req, const char* name) {
    const std::string v = req.get_param_value(name);
    return text::CodePage::fromWindows1252(QByteArrayView(v.data(), qsizetype(v.size())));
}

// A request the gateway refuses before touching any database.
struct BadRequest {
    int status;
    QString message;
};

std::string safeForLog(const QString& s) {
    QString t = s.left(80);
    for (QChar& c : t)
        if (c.unicode() < 0x20 || c == u'"')
            c = u'?';
    return t.toStdString();
}

} // namespace

struct GatewayServer::Impl {
    AttachmentPool pool;
    httplib::Server server;
    int listenSocket = -1;
    std::thread thread;
    Logger logger;
    bool bound = false;

    void log(const httplib::Request& req, const httplib::Response& res, const QString& db, const QString& user,
             std::chrono::steady_clock::time_point start) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        std::string line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
        line += " peer=" + req.remote_addr;
        if (req.has_header("X-Forwarded-For"))
            line += " fwd=" + safeForLog(QString::fromStdString(req.get_header_value("X-Forwarded-For")));
        line += " " + req.method + " " + safeForLog(QString::fromStdString(req.path));
        if (!db.isEmpty())
            line += " db=\"" + safeForLog(db) + "\"";
        if (!user.isEmpty())
            line += " user=\"" + safeForLog(user) + "\"";
        line += " status=" + std::to_string(res.status) + " bytes=" + std::to_string(res.body.size()) +
                " ms=" + std::to_string(ms);
        if (logger)
            logger(line);
        else
            std::cerr << line << std::endl;
    }
};

GatewayServer::GatewayServer(GatewayConfig config, Logger logger)
    : m_config(std::move(config)), m_impl(std::make_unique<Impl>()) {
    m_config.validate();
    m_impl->logger = std::move(logger);
    auto& srv = m_impl->server;
    const int threads = m_config.threads;
    srv.new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(threads)); };
    srv.set_payload_max_length(std::size_t(m_config.maxRequestBytes));
    srv.set_read_timeout(30, 0);
    srv.set_write_timeout(600, 0);
    srv.set_keep_alive_max_count(100);
    // The library listens with a backlog of 5, too short for a burst of HTTP/1.0 clients (each
    // request is a new connection): remember the socket to widen it after binding.
    Impl* self = m_impl.get();
    srv.set_socket_options([self](socket_t sock) {
        httplib::default_socket_options(sock);
        self->listenSocket = int(sock);
    });

    const auto sendPage = [](httplib::Response& res, int status, const QString& message) {
        res.status = status;
        const QByteArray page = errorPage(message);
        res.set_content(page.constData(), std::size_t(page.size()), kErrorPageContentType);
    };

    const auto requireForm = [](const httplib::Request& req, std::initializer_list<const char*> fields) {
        const std::string type = req.get_header_value("Content-Type");
        if (type.rfind("application/x-www-form-urlencoded", 0) != 0)
            throw BadRequest{400, QStringLiteral("Requisição inválida: esperado um formulário")};
        for (const char* f : fields)
            if (!req.has_param(f))
                throw BadRequest{400, QStringLiteral("Requisição inválida: falta o campo '%1'").arg(QLatin1String(f))};
    };

    const std::string loginRoute = m_config.routeFor(QStringLiteral("login")).toStdString();
    const std::string sqlRoute = m_config.routeFor(QStringLiteral("sql")).toStdString();
    Impl* impl = m_impl.get();
    const GatewayConfig* cfg = &m_config;

    srv.Post(loginRoute, [=](const httplib::Request& req, httplib::Response& res) {
        const auto start = std::chrono::steady_clock::now();
        QString db, user;
        try {
            requireForm(req, {"db", "u", "p"});
            db = fieldText(req, "db");
            user = fieldText(req, "u");
            const QString connection = cfg->connectionFor(db);
            bool ok = false;
            if (!connection.isEmpty())
                ok = StatementRunner(*cfg, impl->pool).login(connection, user, fieldText(req, "p"));
            res.set_content(ok ? "true" : "false", "text/plain");
        } catch (const BadRequest& e) {
            sendPage(res, e.status, e.message);
        } catch (const Error& e) {
            sendPage(res, 200, e.message());
        } catch (const std::exception& e) {
            sendPage(res, 500, QString::fromLocal8Bit(e.what()));
        }
        impl->log(req, res, db, user, start);
    });

    srv.Post(sqlRoute, [=](const httplib::Request& req, httplib::Response& res) {
        const auto start = std::chrono::steady_clock::now();
        QString db, user;
        try {
            requireForm(req, {"z", "db", "u", "p", "q"});
            db = fieldText(req, "db");
            user = fieldText(req, "u");
            const std::string z = req.get_param_value("z");
            if (z != "true" && z != "false")
                throw BadRequest{400, QStringLiteral("Requisição inválida: campo 'z' deve ser true ou false")};
            const QString connection = cfg->connectionFor(db);
            if (connection.isEmpty())
                throw BadRequest{200, QStringLiteral("Banco de dados não disponível neste servidor: %1").arg(db)};
            const QString sql = fieldText(req, "q");
            if (sql.trimmed().isEmpty())
                throw BadRequest{400, QStringLiteral("Requisição inválida: comando vazio")};
            const StatementResult r = StatementRunner(*cfg, impl->pool).run(connection, user, fieldText(req, "p"), sql, z == "true");
            res.status = 200;
            if (r.rows)
                res.set_content(r.body.constData(), std::size_t(r.body.size()), "application/octet-stream");
            else
                res.set_content("", "text/plain");
        } catch (const BadRequest& e) {
            sendPage(res, e.status, e.message);
        } catch (const Error& e) {
            sendPage(res, 200, e.message());
        } catch (const std::exception& e) {
            sendPage(res, 500, QString::fromLocal8Bit(e.what()));
        }
        impl->log(req, res, db, user, start);
    });

    // Anything else: the error page, and the connection stays usable.
    srv.set_error_handler([=](const httplib::Request& req, httplib::Response& res) {
        if (res.status == 413) {
            sendPage(res, 413, QStringLiteral("Requisição grande demais"));
        } else if (res.status == 404 || res.status == 405) {
            sendPage(res, 404, QStringLiteral("Recurso não encontrado: %1").arg(QString::fromStdString(req.path).left(200)));
        } else if (res.body.empty()) {
            sendPage(res, res.status, QStringLiteral("Requisição inválida (HTTP %1)").arg(res.status));
        }
        impl->log(req, res, {}, {}, std::chrono::steady_clock::now());
    });
    srv.set_exception_handler([=](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        sendPage(res, 500, QStringLiteral("Erro interno do servidor"));
    });
}

GatewayServer::~GatewayServer() {
    stop();
}

int GatewayServer::bind() {
    if (m_impl->bound)
        return m_port;
    const std::string host = m_config.bindAddress.toStdString();
    int port = 0;
    if (m_config.port == 0) {
        port = m_impl->server.bind_to_any_port(host);
    } else {
        port = m_impl->server.bind_to_port(host, m_config.port) ? m_config.port : -1;
    }
    if (port <= 0)
        throw Error(QStringLiteral("Não foi possível escutar em %1:%2").arg(m_config.bindAddress).arg(m_config.port),
                    QStringLiteral("bind"));
    m_port = port;
    m_impl->bound = true;
    if (m_impl->listenSocket >= 0)
        ::listen(m_impl->listenSocket, 1024);
    return m_port;
}

void GatewayServer::run() {
    bind();
    m_impl->server.listen_after_bind();
}

void GatewayServer::start() {
    bind();
    m_impl->thread = std::thread([this] { m_impl->server.listen_after_bind(); });
    while (!m_impl->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void GatewayServer::stop() {
    if (m_impl->server.is_running() || m_impl->thread.joinable())
        m_impl->server.stop();
    if (m_impl->thread.joinable())
        m_impl->thread.join();
    m_impl->pool.clear();
}

std::string GatewayServer::baseUrl() const {
    QString p = m_config.prefix;
    while (p.endsWith(u'/'))
        p.chop(1);
    if (!p.isEmpty() && !p.startsWith(u'/'))
        p.prepend(u'/');
    return QStringLiteral("http://%1:%2%3").arg(m_config.bindAddress).arg(m_port).arg(p).toStdString();
}

} // namespace varnelo::gateway
