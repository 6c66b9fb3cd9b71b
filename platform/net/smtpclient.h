#pragma once
// A synchronous SMTP client over libcurl: one message per send(), connect, optional STARTTLS,
// AUTH LOGIN, MAIL FROM, RCPT TO for each recipient, DATA, QUIT. Port 465 speaks TLS from the
// start; on other ports STARTTLS is used when the server offers it (Tls::WhenOffered, the
// default) or demanded (Tls::Required). Certificates are verified (the system's store, or
// setCaFile()).
//
// Time-outs: a connect time-out and a limit on the whole conversation, so an unreachable or
// silent server costs at most their sum. Not thread-safe: use one client per thread.
//
// Errors: send() throws NetError (Unreachable, TimedOut, Refused for a refused login, sender or
// recipient, Transfer otherwise). The message names the server and carries the server's last
// answer; it never carries the password.

#include "platform/net/mailmessage.h"

#include <QString>

namespace varnelo::net {

class SmtpClient {
public:
    enum class Tls { Never, WhenOffered, Required };

    SmtpClient();
    ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    void setServer(const QString& host, int port);
    // No login when the user is empty.
    void setLogin(const QString& user, const QString& password);
    void setTls(Tls tls) { m_tls = tls; }
    // A PEM file of the certificates to trust instead of the system's.
    void setCaFile(const QString& path) { m_caFile = path; }
    void setConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int connectTimeoutMs() const { return m_connectTimeoutMs; }
    int timeoutMs() const { return m_timeoutMs; }

    void send(const MailMessage& message);

    // "host:port", for messages.
    QString serverName() const;

private:
    void* m_curl = nullptr;
    QString m_host;
    int m_port = 25;
    QString m_user;
    QString m_password;
    Tls m_tls = Tls::WhenOffered;
    QString m_caFile;
    int m_connectTimeoutMs = 10000;
    int m_timeoutMs = 60000;
};

} // namespace varnelo::net
