/*
 * Sends each message through one libcurl handle that lives as long as the client and is configured
 * anew on every send(). libcurl pulls the composed text through Conversation::read and reports the
 * traffic to Conversation::debug; both work on a Conversation that lives on the stack of send().
 * When the transfer fails, the libcurl code and the server's last answer together decide the kind
 * and text of the NetError.
 */
#include "platform/net/smtpclient.h"

#include "platform/net/neterror.h"

#include <QDateTime>
#include <cstring>
#include <curl/curl.h>
#include <mutex>

namespace varnelo::net {

namespace {

// libcurl's global set-up has to be done before the first handle is made. call_once also makes
// clients built on several threads at once wait until it is finished.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Conversation {
    QByteArray message;
    // Offset of the next byte to hand out, from 0 up to the size of the message.
    qsizetype sent = 0;
    // The server's lines since the last command we sent: its latest answer.
    QByteArray reply;
    // Set when a command goes out, but the old answer is cleared only when the server speaks
    // again. If the connection drops right after a command, the previous answer is still there for
    // the error text.
    bool replyDone = false;

    static size_t read(char* buffer, size_t size, size_t count, void* user) {
        auto* c = static_cast<Conversation*>(user);
        // Once everything is sent this is 0, which tells libcurl that the upload is complete.
        const size_t n = std::min(size * count, size_t(c->message.size() - c->sent));
        std::memcpy(buffer, c->message.constData() + c->sent, n);
        c->sent += qsizetype(n);
        return n;
    }

    // Only what the server says is kept: what we send holds the AUTH exchange.
    static int debug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
        auto* c = static_cast<Conversation*>(user);
        if (type == CURLINFO_HEADER_OUT)
            c->replyDone = true;
        if (type != CURLINFO_HEADER_IN)
            return 0;
        if (c->replyDone) {
            c->reply.clear();
            c->replyDone = false;
        }
        // The size is tested before appending, so the last piece may carry the reply past 2000
        // bytes; later pieces are dropped.
        if (c->reply.size() < 2000)
            c->reply += QByteArray(data, qsizetype(size));
        return 0;
    }
};

} // namespace

SmtpClient::SmtpClient() {
    globalInit();
    m_curl = curl_easy_init();
}

SmtpClient::~SmtpClient() {
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

void SmtpClient::setServer(const QString& host, int port) {
    m_host = host;
    m_port = port;
}

void SmtpClient::setLogin(const QString& user, const QString& password) {
    m_user = user;
    m_password = password;
}

QString SmtpClient::serverName() const {
    return QStringLiteral("%1:%2").arg(m_host).arg(m_port);
}

void SmtpClient::send(const MailMessage& message) {
    auto* curl = static_cast<CURL*>(m_curl);
    const QString server = serverName();
    // A handle that could not be created in the constructor is reported here, at the first use.
    if (!curl)
        throw NetError(NetError::Kind::Transfer, QStringLiteral("Cliente SMTP indisponível"), server);
    // The host becomes part of a URL, where "/" would start a path and "@" would end a user name.
    if (m_host.isEmpty() || m_host.contains(QLatin1Char('/')) || m_host.contains(QLatin1Char('@')) ||
        m_port <= 0 || m_port > 65535)
        throw NetError(NetError::Kind::Refused,
                       QStringLiteral("Servidor de e-mail inválido: \"%1\"").arg(server), server);

    Conversation c;
    c.message = composeMail(message, QDateTime::currentDateTime());

    // Drops the options of the previous send(), among them pointers to buffers that ended with
    // that call. Open connections stay in the handle.
    curl_easy_reset(curl);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const bool implicitTls = m_port == 465;
    const QString host = m_host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(m_host) : m_host;
    const QByteArray url =
        QStringLiteral("%1://%2:%3").arg(implicitTls ? u"smtps" : u"smtp", host).arg(m_port).toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for time-outs, which would disturb other threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Connects directly even when the environment names a proxy.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    if (m_connectTimeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_connectTimeoutMs));
    if (m_timeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_timeoutMs));
    // ALL ends the transfer when STARTTLS cannot be had, TRY goes on without it. With port 465 the
    // smtps scheme already asks for TLS.
    if (!implicitTls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL,
                         m_tls == Tls::Required      ? long(CURLUSESSL_ALL)
                         : m_tls == Tls::WhenOffered ? long(CURLUSESSL_TRY)
                                                     : long(CURLUSESSL_NONE));
    const QByteArray caFile = m_caFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());

    const QByteArray user = m_user.toUtf8();
    const QByteArray password = m_password.toUtf8();
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }

    const QByteArray from = '<' + message.fromAddress.toUtf8() + '>';
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    // curl_slist_append() copies each string, so the temporaries may go. The list itself is not
    // copied by CURLOPT_MAIL_RCPT and must live until the transfer is over.
    curl_slist* recipients = nullptr;
    for (const QString& to : message.to)
        recipients = curl_slist_append(recipients, ('<' + to.toUtf8() + '>').constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);

    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Conversation::read);
    curl_easy_setopt(curl, CURLOPT_READDATA, &c);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(c.message.size()));
    // libcurl calls the debug function only in verbose mode; without this line no server answer
    // would be collected.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Conversation::debug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &c);

    const CURLcode rc = curl_easy_perform(curl);
    // Freed before the result is looked at, so the throw below leaks nothing.
    curl_slist_free_all(recipients);
    // The client keeps no copy of the password beyond the call.
    curl_easy_setopt(curl, CURLOPT_PASSWORD, nullptr);
    if (rc == CURLE_OK)
        return;

    // libcurl does not fill the buffer for every error; the general text of the code stands in
    // then.
    QString detail = QString::fromUtf8(errorBuffer).trimmed();
    if (detail.isEmpty())
        detail = QString::fromUtf8(curl_easy_strerror(rc));
    const QString answer =
        QString::fromUtf8(c.reply).trimmed().replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    QString text = QStringLiteral("Falha ao enviar e-mail por %1: %2").arg(server, detail);
    if (!answer.isEmpty())
        text += QStringLiteral("; resposta do servidor: ") + answer;
    // A server may echo what it was sent. The test is needed because replacing an empty text would
    // put the stars between all characters.
    if (!m_password.isEmpty())
        text.replace(m_password, QStringLiteral("****"));

    // Connection and time-out codes are tested before the reply, so a time-out stays TimedOut even
    // if the last answer began with 4 or 5. An answer such as "550 ..." makes a general libcurl
    // error a refusal.
    NetError::Kind kind = NetError::Kind::Transfer;
    if (rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_CONNECT)
        kind = NetError::Kind::Unreachable;
    else if (rc == CURLE_OPERATION_TIMEDOUT)
        kind = NetError::Kind::TimedOut;
    else if (rc == CURLE_LOGIN_DENIED || rc == CURLE_USE_SSL_FAILED || c.reply.startsWith('5') ||
             c.reply.startsWith('4'))
        // A refused login, sender or recipient: the server said no.
        kind = NetError::Kind::Refused;
    throw NetError(kind, text, server);
}

} // namespace varnelo::net
