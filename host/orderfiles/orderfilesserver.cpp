/*
 * Answers the office's form posts by handing them to the order folder and the importer. The HTTP
 * server calls handle(), which checks the method, picks the operation by path and turns a thrown
 * Error into a plain-text 400. The operations can therefore throw on bad input and build replies
 * only for the outcomes they know.
 */
#include "host/orderfiles/orderfilesserver.h"

#include "platform/core/error.h"

#include <QFile>
#include <iostream>

namespace varnelo::orderfiles {

namespace {

net::HttpReply text(int status, const QString& message) {
    net::HttpReply r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    r.body = message.toUtf8();
    return r;
}

} // namespace

// Members are built in declaration order, so the folder and importer read m_options, which is
// already filled, and not the moved-from argument. The request handler captures this, so the
// object has to stay in place while the server runs.
OrderFilesServer::OrderFilesServer(OrderFilesOptions options)
    : m_options(std::move(options)), m_folder(m_options.root), m_importer(m_folder, m_options.centres) {
    net::HttpServerOptions http;
    http.bindAddress = m_options.bindAddress;
    http.port = m_options.port;
    http.maxBodyBytes = 64 * 1024; // a form of two short fields
    m_http = std::make_unique<net::HttpServer>(
        http, [this](net::HttpRequest& r) { return handle(r); },
        [](int status, const QString& reason) { return text(status, reason); },
        [](const std::string& line) { std::cerr << line << std::endl; });
}

OrderFilesServer::~OrderFilesServer() {
    stop();
}

int OrderFilesServer::start() {
    return m_http->start();
}

void OrderFilesServer::stop() {
    // Lets the destructor call stop() again after an explicit stop.
    if (m_http->isRunning()) {
        m_http->stop();
    }
}

net::HttpReply OrderFilesServer::handle(net::HttpRequest& request) {
    if (request.method != "POST" || !request.isForm) {
        return text(405, QStringLiteral("Envie um formulário por POST"));
    }
    // The office joins its base address, which may end in "/", and the operation with a "/".
    std::string path = request.path;
    // Drops one leading slash per turn: "//lerxml" becomes "/lerxml". Doubled slashes further in
    // are left alone and end in the 404.
    while (path.size() > 1 && path[0] == '/' && path[1] == '/') {
        path.erase(0, 1);
    }
    try {
        if (path == "/listaarquivos") {
            return list(request);
        }
        if (path == "/lerxml") {
            return readItems(request);
        }
        if (path == "/importarxml") {
            return importFile(request);
        }
    } catch (const Error& e) {
        net::HttpReply r = text(400, e.message());
        r.logNote = e.message().toStdString();
        return r;
    }
    return text(404, QStringLiteral("Operação desconhecida"));
}

net::HttpReply OrderFilesServer::list(const net::HttpRequest& request) {
    // Centre folders are named in lower case, as the office sends the name.
    const QString centre = QString::fromUtf8(request.form.value("loja"));
    const QStringList paths = m_folder.waiting(centre, QString::fromUtf8(request.form.value("filtro")));
    QByteArray body;
    // The last path gets its line end too; with no waiting files the body is empty and the status
    // still 200.
    for (const QString& p : paths) {
        body += p.toUtf8() + "\r\n";
    }
    net::HttpReply r = text(200, {});
    r.body = body;
    return r;
}

net::HttpReply OrderFilesServer::readItems(const net::HttpRequest& request) {
    const QString listed = QString::fromUtf8(request.form.value("arq"));
    QFile f(m_folder.resolve(listed));
    if (!f.open(QIODevice::ReadOnly)) {
        return text(404, QStringLiteral("Arquivo '%1' não encontrado").arg(listed));
    }
    // A file of exactly maxFileBytes still passes. The read below repeats the limit, so a file
    // that grows after this check cannot push the reply past it.
    if (f.size() > m_options.maxFileBytes) {
        return text(
            413, QStringLiteral("Arquivo '%1' maior que %2 bytes").arg(listed).arg(m_options.maxFileBytes));
    }
    net::HttpReply r;
    r.contentType = "text/xml";
    r.body = f.read(m_options.maxFileBytes);
    return r;
}

net::HttpReply OrderFilesServer::importFile(const net::HttpRequest& request) {
    // A refused import arrives in handle() as an Error, so only a completed one gets status 200.
    return text(200, m_importer.import(QString::fromUtf8(request.form.value("arquivoxml"))));
}

} // namespace varnelo::orderfiles
