/*
 * Sends blocking HTTP POST requests through one libcurl handle that is kept for the life of the
 * object. post() resets the handle, applies the settings held in the members, and gives libcurl a
 * Transfer on its own stack, where the callbacks collect the body and record why they stopped a
 * transfer. Those flags are read before the libcurl result code when a failure is turned into a
 * NetError. Since the handle is shared by successive calls, one object must not run two posts at
 * the same time.
 */
#include "platform/net/httpclient.h"

#include "platform/net/neterror.h"

#include <QUrl>
#include <chrono>
#include <curl/curl.h>
#include <mutex>

namespace varnelo::net {

namespace {

using Clock = std::chrono::steady_clock;

// curl_global_init() has to come before any other libcurl use; call_once keeps concurrent first
// constructions from running it twice.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

struct HttpClient::Transfer {
    QByteArray body;
    qint64 cap = 0;
    bool tooLarge = false;
    int readTimeoutMs = 0;
    bool timedOut = false;
    // -1 differs from any real count, so the first progress call always registers as progress and
    // starts the idle clock there.
    curl_off_t lastDown = -1;
    curl_off_t lastUp = -1;
    Clock::time_point lastProgress = Clock::now();

    static size_t write(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        // A cap of 0 or less means no limit. Reaching the cap exactly is allowed: with 900 bytes
        // held and a cap of 1000, a chunk of 100 is taken and one of 101 refused.
        if (t->cap > 0 && t->body.size() + static_cast<qint64>(n) > t->cap) {
            t->tooLarge = true;
            // Taking fewer bytes than offered makes libcurl abort with a write error; tooLarge
            // preserves the real reason for post().
            return 0;
        }
        t->body.append(data, static_cast<qsizetype>(n));
        return n;
    }

    // Enforces an idle limit, not a total one: any change in either byte count restarts the clock.
    // With a limit of 30000 ms, a server sending something every 20 seconds is never cut off. Time
    // spent connecting counts as idle too, as no bytes move then.
    static int progress(void* self, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
        auto* t = static_cast<Transfer*>(self);
        const auto now = Clock::now();
        if (dlnow != t->lastDown || ulnow != t->lastUp) {
            t->lastDown = dlnow;
            t->lastUp = ulnow;
            t->lastProgress = now;
            return 0;
        }
        if (t->readTimeoutMs > 0 && now - t->lastProgress > std::chrono::milliseconds(t->readTimeoutMs)) {
            t->timedOut = true;
            // A non-zero return makes libcurl abort the transfer.
            return 1;
        }
        return 0;
    }
};

HttpClient::HttpClient() {
    globalInit();
    // A failed init leaves m_curl null, which post() reports as a NetError.
    m_curl = curl_easy_init();
}

HttpClient::~HttpClient() {
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

void HttpClient::clearProxy() {
    m_proxyHost.clear();
    m_proxyPort = 0;
    m_proxyAuth = false;
    m_proxyUser.clear();
    m_proxyPassword.clear();
}

// Leaves credentials set earlier in place; clearProxy() is what removes them.
void HttpClient::setProxy(const QString& host, int port) {
    m_proxyHost = host;
    m_proxyPort = port;
}

void HttpClient::setProxyBasicAuth(const QString& user, const QString& password) {
    m_proxyAuth = true;
    m_proxyUser = user;
    m_proxyPassword = password;
}

// Drops user name and password from the URL for use in error messages; the request itself still
// uses the full one.
QString HttpClient::displayUrl(const QString& url) {
    QUrl u(url);
    if (!u.isValid())
        return url;
    return u.toString(QUrl::RemoveUserInfo);
}

HttpResponse HttpClient::postForm(const QString& url, const FormFields& fields) {
    return post(url, formBody(fields), "application/x-www-form-urlencoded");
}

HttpResponse HttpClient::post(const QString& url, const QByteArray& body, const QByteArray& contentType) {
    auto* curl = static_cast<CURL*>(m_curl);
    const QString shown = displayUrl(url);
    if (!curl)
        throw NetError(NetError::Kind::Transfer, QStringLiteral("Cliente HTTP indisponível"), shown);

    // Clears the options of the previous call, including pointers to its locals, but keeps live
    // connections for reuse.
    curl_easy_reset(curl);
    Transfer t;
    t.cap = m_maxResponseBytes;
    t.readTimeoutMs = m_readTimeoutMs;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals, which do not mix with threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, m_http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl does not copy the body, so it must stay unchanged until the transfer ends. The
    // explicit size lets it contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // Progress calls are off by default, and without them the idle limit would never be checked.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    if (m_connectTimeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeoutMs));

    const QByteArray typeHeader = "Content-Type: " + contentType;
    curl_slist* headers = curl_slist_append(nullptr, typeHeader.constData());
    // A name without a value removes the header, so libcurl does not wait for a "100 Continue"
    // before sending a larger body.
    headers = curl_slist_append(headers, "Expect:");
    const QByteArray acceptHeader = "Accept: " + m_accept;
    if (!m_accept.isEmpty())
        headers = curl_slist_append(headers, acceptHeader.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    QByteArray proxyBytes, proxyUser, proxyPassword;
    if (usesProxy()) {
        proxyBytes = QStringLiteral("http://%1:%2").arg(m_proxyHost).arg(m_proxyPort).toUtf8();
        curl_easy_setopt(curl, CURLOPT_PROXY, proxyBytes.constData());
        if (m_proxyAuth) {
            proxyUser = m_proxyUser.toUtf8();
            proxyPassword = m_proxyPassword.toUtf8();
            curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
    } else {
        // An empty proxy string also overrides the proxy variables of the environment.
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
    }

    const CURLcode rc = curl_easy_perform(curl);
    // The list is not copied by libcurl, so it can be freed only after the transfer.
    curl_slist_free_all(headers);

    if (rc != CURLE_OK) {
        const QString detail = errorBuffer[0] ? QString::fromUtf8(errorBuffer).trimmed()
                                              : QString::fromUtf8(curl_easy_strerror(rc));
        // Must come before the result code is looked at, which would show only a write error here.
        if (t.tooLarge)
            throw NetError(NetError::Kind::TooLarge,
                           QStringLiteral("A resposta de %1 excede o limite de %2 bytes")
                               .arg(shown)
                               .arg(m_maxResponseBytes),
                           shown);
        // An idle stop arrives as an abort by callback, hence the flag; the code covers libcurl's
        // own limits, such as the connect timeout.
        if (t.timedOut || rc == CURLE_OPERATION_TIMEDOUT)
            throw NetError(NetError::Kind::TimedOut,
                           QStringLiteral("Tempo de espera esgotado na comunicação com %1").arg(shown),
                           shown);
        switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            throw NetError(NetError::Kind::Unreachable,
                           QStringLiteral("Não foi possível conectar a %1 (%2)").arg(shown, detail), shown);
        default:
            throw NetError(NetError::Kind::Transfer,
                           QStringLiteral("Falha na comunicação com %1: %2").arg(shown, detail), shown);
        }
    }

    // Any HTTP status arrives here, 404 and 500 included; judging it is left to the caller.
    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    char* type = nullptr;
    // The string belongs to the handle, so it is copied before the handle is used again.
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        response.contentType = QByteArray(type);
    response.body = std::move(t.body);
    return response;
}

} // namespace varnelo::net
