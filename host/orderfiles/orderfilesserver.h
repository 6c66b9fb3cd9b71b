#pragma once
// The order-file web service on the HTTP server layer: form posts to /listaarquivos (loja, filtro:
// the centre's waiting files, one listed path a line), /importarxml (arquivoxml: imports one, see
// OrderImporter) and /lerxml (arq: an items file as it is).
// Loopback by default; request bodies and the files it answers are capped.
//
// Ownership: owns its HTTP server. start()/stop() from one thread.
// Errors: the constructor throws varnelo::Error when the folder does not exist, start() when the
// address cannot be bound.

#include "host/orderfiles/orderfolder.h"
#include "host/orderfiles/orderimporter.h"
#include "platform/net/httpserver.h"

#include <memory>
#include <string>

namespace varnelo::orderfiles {

struct OrderFilesOptions {
    QString root;                          // the service's folder
    std::string bindAddress = "127.0.0.1"; // numeric address
    int port = 0;                          // 0: a free one
    qint64 maxFileBytes = qint64(16) * 1024 * 1024;
    QHash<QString, CentreDatabase> centres; // by folder name (lower case)
};

class OrderFilesServer {
public:
    explicit OrderFilesServer(OrderFilesOptions options);
    ~OrderFilesServer();

    int start();
    void stop();
    std::string baseUrl() const { return m_http->baseUrl(); }

private:
    net::HttpReply handle(net::HttpRequest& request);
    net::HttpReply list(const net::HttpRequest& request);
    net::HttpReply readItems(const net::HttpRequest& request);
    net::HttpReply importFile(const net::HttpRequest& request);

    OrderFilesOptions m_options;
    OrderFolder m_folder;
    OrderImporter m_importer;
    std::unique_ptr<net::HttpServer> m_http;
};

} // namespace varnelo::orderfiles
