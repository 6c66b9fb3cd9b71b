#pragma once
// TZavAppDataSet: a client dataset that can fill itself through the host's HTTP SQL gateway (one
// form post per statement) and holds the ":NAME" parameters of its statement. TInfoIBQuery builds
// on it; it is also usable on its own with the gateway settings set by hand.
//
// Wire format of a gateway request: POST URL + "/" + WebServer + "/sql", content type
// application/x-www-form-urlencoded, fields z, db, u, p, q in that order with percent-encoded
// values (text as code page 1252 bytes). "z" is "true" only for a select (trimmed text beginning
// with "select " without regard to case) when Compressed is set; the answer is then a zlib stream
// holding a data packet, otherwise a plain data packet (selects), an ignored body (other
// statements) or the gateway's HTML error page titled "Zav.Net".
//
// Ownership: owns its HTTP client (which keeps its read time-out between requests) and its
// parameters. UI hooks are borrowed. Not copyable; UI thread only.
//
// Errors: see FetchFromGateway. Parameter lookups by an unknown name throw varnelo::Error.

#include "platform/dataset/tclientdataset.h"
#include "platform/net/httpclient.h"
#include "src/db/tparam.h"

#include <QString>
#include <memory>
#include <vector>

namespace varnelo::db {

class UiHooks;

class TZavAppDataSet : public dataset::TClientDataSet {
public:
    // The read time-out the HTTP client gets from the first compressed request on.
    static constexpr int CompressedReadTimeoutMs = 600000;

    TZavAppDataSet();
    ~TZavAppDataSet();

    // --- gateway settings ------------------------------------------------------------------------
    const QString& URL() const { return m_url; }
    void setURL(const QString& v) { m_url = v; }
    const QString& WebServer() const { return m_webServer; }
    void setWebServer(const QString& v) { m_webServer = v; }
    const QString& AltWebServer() const { return m_altWebServer; }
    void setAltWebServer(const QString& v) { m_altWebServer = v; }
    const QString& DataBaseName() const { return m_dataBaseName; }
    void setDataBaseName(const QString& v) { m_dataBaseName = v; }
    const QString& User() const { return m_user; }
    void setUser(const QString& v) { m_user = v; }
    const QString& Password() const { return m_password; }
    void setPassword(const QString& v) { m_password = v; }
    bool Compressed() const { return m_compressed; }
    void setCompressed(bool v) { m_compressed = v; }
    bool UseProxy() const { return m_useProxy; }
    void setUseProxy(bool v) { m_useProxy = v; }
    const QString& ProxyHost() const { return m_proxyHost; }
    void setProxyHost(const QString& v) { m_proxyHost = v; }
    int ProxyPort() const { return m_proxyPort; }
    void setProxyPort(int v) { m_proxyPort = v; }
    const QString& ProxyUser() const { return m_proxyUser; }
    void setProxyUser(const QString& v) { m_proxyUser = v; }
    const QString& ProxyPass() const { return m_proxyPass; }
    void setProxyPass(const QString& v) { m_proxyPass = v; }

    // Largest answer accepted, as received and after inflating (default 1 GiB); larger answers
    // fail with a clear error instead of exhausting memory.
    void setMaxAnswerBytes(qint64 bytes);
    qint64 maxAnswerBytes() const { return m_maxAnswerBytes; }

    // The one HTTP client of this dataset (tests and tools may tune its time-outs).
    net::HttpClient& httpClient() { return *m_http; }

    // Hooks for the wait window and the error boxes; nullptr (the default) uses UiHooks::current().
    void setUiHooks(UiHooks* hooks) { m_hooks = hooks; }
    UiHooks& uiHooks() const;
    UiHooks* ownUiHooks() const { return m_hooks; }

    // --- parameters ------------------------------------------------------------------------------
    int ParamCount() const { return int(m_params.size()); }
    TParam& Params(int index);                // throws when out of range
    TParam& ParamByName(const QString& name); // without regard to case; throws when there is none
    TParam* FindParam(const QString& name);   // nullptr when there is none
    // Replaces the parameter list by one unknown-typed parameter per distinct name.
    void rebuildParams(const QStringList& names);

    // --- gateway round trip ----------------------------------------------------------------------
    // One request for `sql` (parameters substituted), with the wait window when showWait. Closes
    // the dataset first. Outcomes:
    //  - a select: the dataset holds the answer's rows (still closed; the caller opens it);
    //  - any other statement: nothing is loaded;
    //  - the gateway's error page: the error box shows its message, nothing is loaded, and a
    //    GatewayError with that message is thrown;
    //  - a plain answer that is no data packet: the error box shows the load failure, two carriage
    //    returns and the page's error text; GatewayError is thrown;
    //  - a compressed answer that does not inflate or holds no data packet: GatewayError (no box);
    //  - unreachable gateway, time-out, an HTTP status other than 2xx: net::NetError/GatewayError;
    //  - a statement or value holding a character code page 1252 lacks: varnelo::Error, nothing sent.
    // The wait window is always closed before any box is shown or any error leaves.
    void FetchFromGateway(const QString& sql, bool showWait);

    // The statement as the gateway receives it: CR and LF become blanks, "=:" becomes "= :", and
    // every bounded ":NAME" occurrence outside quoted text and comments is replaced, in one pass,
    // by its parameter's value written by its data type (integers plain; float/currency with four
    // decimals and "."; dates 'mm/dd/yyyy'; times in the regional long time format, quoted; other
    // values quoted with inner quotes doubled; null values as NULL). Throws varnelo::Error when a
    // value cannot be written as its type or holds a character code page 1252 lacks.
    QString SubstituteParams(const QString& sql) const;

    // The text between the gateway error page's message markers (HTML entities decoded); empty
    // when the page has no message paragraph.
    static QString ExtractErrorText(const QString& page);

    // Sets the HTTP client's proxy from UseProxy, ProxyHost, ProxyPort, ProxyUser and ProxyPass.
    void ApplyProxySettings();

    // True when `sql` (trimmed, lower case) begins with "select ".
    static bool isSelectText(const QString& sql);

    // The second half of FetchFromGateway: what an answer to `statement` means (boxes, rows,
    // errors as described there). Public so that answers can be tried without a network.
    void acceptGatewayAnswer(const net::HttpResponse& response, bool compressed, const QString& statement);

    // True when the last FetchFromGateway loaded rows (a select answered with a data packet).
    bool gatewayLoaded() const { return m_gatewayLoaded; }

private:
    QString m_url;
    QString m_webServer = QStringLiteral("izavwebserver.dll");
    QString m_altWebServer = QStringLiteral("zavwebserver.exe");
    QString m_dataBaseName;
    QString m_user;
    QString m_password;
    bool m_compressed = false;
    bool m_useProxy = false;
    QString m_proxyHost;
    int m_proxyPort = 0;
    QString m_proxyUser;
    QString m_proxyPass;
    std::unique_ptr<net::HttpClient> m_http;
    UiHooks* m_hooks = nullptr;
    std::vector<std::unique_ptr<TParam>> m_params;
    bool m_gatewayLoaded = false;
    qint64 m_maxAnswerBytes = qint64(1) << 30;
};

} // namespace varnelo::db
