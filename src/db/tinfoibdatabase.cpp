/*
 * Opens and closes a connection in one of two modes and keeps the transactions bound to it in
 * step. setConnected(true) reloads the settings, then either logs in through the gateway or
 * creates a Firebird attachment. From then on m_props.Active decides which state Connected()
 * reports and whether attachment() may be used. Disconnecting works the same way in both modes:
 * transactions are dropped first, then any attachment is detached.
 */
#include "src/db/tinfoibdatabase.h"

#include "platform/firebird/attachment.h"
#include "platform/net/httpclient.h"
#include "platform/net/neterror.h"
#include "platform/text/codepage.h"
#include "src/db/tinfoibtransaction.h"
#include "src/db/uihooks.h"

#include <algorithm>

namespace varnelo::db {

namespace {

// Form fields go out in Windows-1252, the same code page in which the login answer is decoded.
QByteArray wireText(const QString& s) {
    return text::CodePage::toWindows1252(s);
}

} // namespace

TInfoIBDatabase::TInfoIBDatabase() = default;

TInfoIBDatabase::~TInfoIBDatabase() {
    // Disconnecting comes first, while the transactions are still bound and can be dropped; only
    // then are they told that the database is gone. Neither callback may unregister its
    // transaction, because erasing from m_transactions would invalidate the running loop.
    try {
        setConnected(false);
    } catch (...) {
        // A failing detach must not escape a destructor; the server drops the attachment anyway.
    }
    for (TInfoIBTransaction* t : m_transactions)
        t->databaseGone();
}

void TInfoIBDatabase::setDatabaseName(const QString& name) {
    // Setting the same name again is accepted even while connected.
    if (name == m_databaseName)
        return;
    if (Connected())
        throw Error(QStringLiteral("Não é possível mudar o banco de dados de uma conexão ativa"),
                    QStringLiteral("DatabaseName"));
    m_databaseName = name;
}

QString TInfoIBDatabase::paramValue(const QString& name) const {
    for (const QString& line : m_params) {
        // The name is trimmed and compared without case, but the value is returned untouched:
        // "USER_NAME =ana" answers "user_name" with "ana", and a blank after the sign would stay.
        // The first matching line wins.
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void TInfoIBDatabase::setParamValue(const QString& name, const QString& value) {
    for (QString& line : m_params) {
        const qsizetype eq = line.indexOf(u'=');
        // Uses the same match as paramValue, so the line replaced is the one that a read would
        // find. The whole line is rewritten, including the spelling of its name.
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            line = name + u'=' + value;
            return;
        }
    }
    m_params.append(name + u'=' + value);
}

void TInfoIBDatabase::setLogin(const QString& user, const QString& password) {
    setParamValue(QStringLiteral("user_name"), user);
    setParamValue(QStringLiteral("password"), password);
}

void TInfoIBDatabase::setHostSettings(std::shared_ptr<const HostSettingsSource> settings) {
    m_settings = std::move(settings);
}

UiHooks& TInfoIBDatabase::uiHooks() const {
    // Looked up at each call, so without hooks of its own the connection follows a ScopedUiHooks
    // installed later.
    return m_hooks ? *m_hooks : UiHooks::current();
}

bool TInfoIBDatabase::Connected() const {
    if (m_props.Active)
        return m_gatewayConnected;
    return m_attachment && m_attachment->isConnected();
}

void TInfoIBDatabase::LoadRegProps() {
    if (!m_useRegProps)
        return;
    // The default source is not stored; m_settings stays null and hostFile() is asked again at the
    // next load.
    const auto settings = m_settings ? m_settings : HostSettingsSource::hostFile();
    const QString g = QStringLiteral("General");
    // Missing keys overwrite too: an absent file gives direct mode, no proxy and port 0, whatever
    // was set by hand before. WebServer is not loaded here and keeps its value.
    m_props.Active = settings->readBool(g, QStringLiteral("WebServerActive"), false);
    m_props.ShowWait = settings->readBool(g, QStringLiteral("WebServerShowWait"), false);
    m_props.URL = settings->readString(g, QStringLiteral("URLBase"), QString());
    m_props.UseProxy = settings->readBool(g, QStringLiteral("ProxyEnabled"), false);
    m_props.ProxyHost = settings->readString(g, QStringLiteral("ProxyHost"), QString());
    m_props.ProxyPort = settings->readInteger(g, QStringLiteral("ProxyPorta"), 0);
    m_props.ProxyUser = settings->readString(g, QStringLiteral("ProxyUsuario"), QString());
    m_props.ProxyPass = settings->readString(g, QStringLiteral("ProxySenha"), QString());
}

void TInfoIBDatabase::setConnected(bool on) {
    if (!on) {
        m_gatewayConnected = false;
        // Transactions must let go before the attachment they run on is detached.
        for (TInfoIBTransaction* t : m_transactions)
            t->dropTransaction();
        if (m_attachment) {
            // Moved out first, so that m_attachment is already empty and Connected() is false in
            // direct mode even if detach() throws.
            auto attachment = std::move(m_attachment);
            attachment->detach();
        }
        return;
    }
    if (Connected())
        return;
    // Has to run after the Connected() test and before the mode is chosen, because it may change
    // Active, on which both depend.
    LoadRegProps();
    if (m_props.Active) {
        connectGateway();
        return;
    }
    // Kept in a local until attach() has succeeded; if it throws, no half-open attachment is left
    // in the member.
    auto attachment = std::make_unique<firebird::Attachment>();
    attachment->attach(m_databaseName, paramValue(QStringLiteral("user_name")),
                       paramValue(QStringLiteral("password")), m_attachOptions);
    m_attachment = std::move(attachment);
}

void TInfoIBDatabase::connectGateway() {
    // Without AlwaysConnected no request is sent, and this preset answer marks the connection as
    // connected at once.
    QString answer = QStringLiteral("true");
    if (m_alwaysConnected) {
        // The login goes out on a fresh client with default settings and no proxy.
        net::HttpClient client;
        const QString url = m_props.URL + u'/' + m_props.WebServer + QStringLiteral("/login");
        const net::FormFields form{{"db", wireText(m_databaseName)},
                                   {"u", wireText(paramValue(QStringLiteral("user_name")))},
                                   {"p", wireText(paramValue(QStringLiteral("password")))}};
        const net::HttpResponse r = client.postForm(url, form);
        // Any status outside 200 to 299, a redirect such as 302 included, throws before
        // m_gatewayConnected is assigned.
        if (r.status < 200 || r.status > 299)
            throw net::NetError(net::NetError::Kind::Status,
                                QStringLiteral("O WebServer respondeu HTTP %1 em %2")
                                    .arg(r.status)
                                    .arg(net::HttpClient::displayUrl(url)),
                                net::HttpClient::displayUrl(url), r.status);
        answer = text::CodePage::fromWindows1252(r.body);
    }
    const QString lower = answer.toLower();
    // Only the exact word counts, in any case: "True" connects, "FALSE" shows the error box, and
    // any other text leaves the connection unconnected without a box.
    m_gatewayConnected = lower == QStringLiteral("true");
    if (lower == QStringLiteral("false"))
        uiHooks().error(QStringLiteral("Não foi possível conectar. Usuário/Senha inválidos\r") + answer);
}

firebird::Attachment& TInfoIBDatabase::attachment() {
    // Active is tested as well, so no attachment is handed out in multi-tier mode even if one
    // exists.
    if (m_props.Active || !m_attachment || !m_attachment->isConnected())
        throw Error(QStringLiteral("A conexão com o banco de dados não está ativa"),
                    QStringLiteral("attachment"));
    return *m_attachment;
}

std::unique_ptr<TInfoIBDatabase> TInfoIBDatabase::cloneConnection() const {
    // The attachment, the gateway state and the transaction list are left out, so the copy starts
    // unconnected. The settings object is shared, while the hooks are a borrowed pointer that must
    // outlive the copy too.
    auto copy = std::make_unique<TInfoIBDatabase>();
    copy->m_databaseName = m_databaseName;
    copy->m_params = m_params;
    copy->m_loginPrompt = false;
    copy->m_useRegProps = m_useRegProps;
    copy->m_alwaysConnected = m_alwaysConnected;
    copy->m_props = m_props;
    copy->m_settings = m_settings;
    copy->m_hooks = m_hooks;
    copy->m_attachOptions = m_attachOptions;
    return copy;
}

void TInfoIBDatabase::registerTransaction(TInfoIBTransaction* t) {
    // Keeps each transaction in the list once, so a repeated registration does not make
    // setConnected(false) drop it twice.
    if (std::find(m_transactions.begin(), m_transactions.end(), t) == m_transactions.end())
        m_transactions.push_back(t);
}

void TInfoIBDatabase::unregisterTransaction(TInfoIBTransaction* t) {
    // A transaction that is not in the list leaves it unchanged.
    m_transactions.erase(std::remove(m_transactions.begin(), m_transactions.end(), t), m_transactions.end());
}

} // namespace varnelo::db
