#pragma once
// A synchronous HTTP client for form posts: one libcurl handle, an optional HTTP proxy with basic
// authentication, HTTP/1.0 by default, a connect time-out and a read time-out (the longest wait
// without any data arriving). The settings stay between requests.
//
// Not thread-safe: use one client per thread. Failures throw NetError; a non-2xx status is not a
// failure here (the caller decides), it comes back in HttpResponse::status.

#include "platform/net/formencoding.h"
#include "platform/net/httpresponse.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace varnelo::net {

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Proxy: cleared means a direct connection, even when http_proxy and friends are set.
    void clearProxy();
    void setProxy(const QString& host, int port);
    // Basic proxy authentication; only meaningful with a proxy set. clearProxy() drops it.
    void setProxyBasicAuth(const QString& user, const QString& password);
    bool usesProxy() const { return !m_proxyHost.isEmpty(); }
    const QString& proxyHost() const { return m_proxyHost; }
    int proxyPort() const { return m_proxyPort; }
    bool proxyBasicAuth() const { return m_proxyAuth; }
    const QString& proxyUser() const { return m_proxyUser; }
    const QString& proxyPassword() const { return m_proxyPassword; }

    // 0 means no limit. The default read time-out is 0; the default connect time-out is 30 s.
    void setReadTimeoutMs(int ms) { m_readTimeoutMs = ms; }
    int readTimeoutMs() const { return m_readTimeoutMs; }
    void setConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }
    int connectTimeoutMs() const { return m_connectTimeoutMs; }

    // Largest body accepted; 0 means no cap. Larger answers fail with NetError::Kind::TooLarge.
    void setMaxResponseBytes(qint64 bytes) { m_maxResponseBytes = bytes; }
    qint64 maxResponseBytes() const { return m_maxResponseBytes; }

    // HTTP/1.0 (the default) or HTTP/1.1.
    void setHttp10(bool on) { m_http10 = on; }
    bool http10() const { return m_http10; }

    // The Accept header sent with each request; empty sends none (the default).
    void setAccept(const QByteArray& types) { m_accept = types; }
    const QByteArray& accept() const { return m_accept; }

    HttpResponse post(const QString& url, const QByteArray& body, const QByteArray& contentType);
    // POST with content type application/x-www-form-urlencoded.
    HttpResponse postForm(const QString& url, const FormFields& fields);

    // The URL without user information, for messages.
    static QString displayUrl(const QString& url);

private:
    struct Transfer;
    void* m_curl = nullptr;
    QString m_proxyHost;
    int m_proxyPort = 0;
    bool m_proxyAuth = false;
    QString m_proxyUser;
    QString m_proxyPassword;
    int m_readTimeoutMs = 0;
    int m_connectTimeoutMs = 30000;
    qint64 m_maxResponseBytes = 0;
    bool m_http10 = true;
    QByteArray m_accept;
};

} // namespace varnelo::net
