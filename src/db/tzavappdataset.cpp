/*
 * Sends a statement to the gateway as an HTTP form post and loads the returned data packet into
 * this dataset. FetchFromGateway applies the proxy, has SubstituteParams write the parameter
 * values into the text as SQL literals, posts the form and passes the response to
 * acceptGatewayAnswer. That method sorts error pages, HTTP failures, compressed packets and plain
 * packets apart, and sets m_gatewayLoaded only once a packet has loaded. Statements that do not
 * begin with "select " return no rows and leave the dataset closed.
 */
#include "src/db/tzavappdataset.h"

#include "platform/dataset/packeterror.h"
#include "platform/firebird/sqllexer.h"
#include "platform/net/neterror.h"
#include "platform/text/codepage.h"
#include "platform/text/dateformat.h"
#include "src/db/gatewayerror.h"
#include "src/db/uihooks.h"

#include <cmath>
#include <zlib.h>

namespace varnelo::db {

namespace {

const QString kOpenMarker = QStringLiteral("<p align=center><strong><font face=Arial color=#990000 size=6>");
const QString kCloseMarker = QStringLiteral("</font></strong></p>");
// Must stay in lower case, because isErrorPage lowers the body before searching for it.
const QByteArray kErrorTitle = "<title>zav.net</title>";

// Characters that may stand directly before or after a parameter in SubstituteParams. "=" is not
// among them, which is why that method first puts a blank between "=" and ":".
bool boundary(QChar c) {
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\r':
    case u' ':
    case u'!':
    case u'(':
    case u')':
    case u',':
    case u'.':
    case u'?':
        return true;
    default:
        return false;
    }
}

// A data packet (which could hold any text in its rows) is never taken for the error page.
bool isErrorPage(const QByteArray& body) {
    static const QByteArray packetMagic("\x96\x19\xE0\xBD", 4);
    if (body.startsWith(packetMagic))
        return false;
    return body.toLower().contains(kErrorTitle);
}

// Unpacks a zlib stream into a buffer that doubles as needed but never grows past maxBytes, so a
// small answer cannot unpack into unlimited memory. Each exit after inflateInit has to call
// inflateEnd to free the zlib state.
QByteArray inflateAnswer(const QByteArray& in, qint64 maxBytes) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw GatewayError(QStringLiteral("Falha ao iniciar a descompactação da resposta do WebServer"));
    QByteArray out;
    // Starts at four times the input with a floor of 4096 bytes: 500 bytes in give 4096, 3000 give
    // 12000, both capped at maxBytes.
    out.resize(std::min<qint64>(std::max<qsizetype>(in.size() * 4, 4096), maxBytes));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    qsizetype produced = 0;
    while (rc != Z_STREAM_END) {
        if (produced == out.size()) {
            if (out.size() >= maxBytes) {
                inflateEnd(&zs);
                throw GatewayError(
                    QStringLiteral("A resposta descompactada do WebServer excede %1 bytes").arg(maxBytes));
            }
            out.resize(std::min<qint64>(out.size() * 2, maxBytes));
        }
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        // zlib counts the free space in a uInt, so a larger remainder is offered in pieces of at
        // most 1 GiB.
        zs.avail_out = static_cast<uInt>(std::min<qsizetype>(out.size() - produced, 1 << 30));
        const uInt before = zs.avail_out;
        rc = inflate(&zs, Z_NO_FLUSH);
        produced += before - zs.avail_out;
        if (rc == Z_STREAM_END)
            break;
        // No progress with all input used means the stream was cut short. An empty body ends here
        // too.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
            inflateEnd(&zs);
            throw GatewayError(
                QStringLiteral("Resposta compactada do WebServer incompleta (%1 bytes recebidos)")
                    .arg(in.size()));
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            const QString why = zs.msg ? QString::fromLatin1(zs.msg) : QString::number(rc);
            inflateEnd(&zs);
            throw GatewayError(QStringLiteral("Resposta compactada do WebServer inválida: %1").arg(why));
        }
    }
    inflateEnd(&zs);
    out.resize(produced);
    return out;
}

QString quoted(QString s) {
    // Doubling the quote keeps it inside the literal: O'Brien becomes 'O''Brien'.
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

[[noreturn]] void badValue(const TParam& p) {
    throw Error(
        QStringLiteral("Valor inválido para o parâmetro '%1': %2").arg(p.Name(), p.Value().toString()),
        QStringLiteral("SubstituteParams"));
}

QString writeValue(const TParam& p) {
    using namespace dataset;
    const QVariant& v = p.Value();
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (p.DataType()) {
    case ftShortint:
    case ftByte:
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
    case ftLongWord:
    case ftLargeint: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok) {
            // A whole number held as a double or text still counts; anything else is refused.
            const double d = v.toDouble(&ok);
            // Text such as "12.0" fails as an integer but passes here and is written as 12, while
            // "12.5" is refused. The 9.2e18 limit lies just below the largest qlonglong, so the
            // cast below cannot overflow.
            if (!ok || !std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.2e18)
                badValue(p);
            return QString::number(static_cast<qlonglong>(d));
        }
        return QString::number(n);
    }
    case ftBytes:
    case ftVarBytes:
        // Binary values are written as a hex literal: the bytes 0A FF become x'0aff'.
        return QStringLiteral("x'") + QString::fromLatin1(v.toByteArray().toHex()) + u'\'';
    case ftFloat:
    case ftCurrency: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            badValue(p);
        // Fixed notation with four decimals, so 2.5 is written as 2.5000 and no exponent can
        // appear.
        return QString::number(d, 'f', 4);
    }
    case ftDate:
    case ftDateTime: {
        const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        if (!d.isValid())
            badValue(p);
        // Month comes first: 5 March 2024 is written as '03/05/2024'.
        return u'\'' + d.toString(QStringLiteral("MM/dd/yyyy")) + u'\'';
    }
    case ftTime: {
        const QTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
        if (!t.isValid())
            badValue(p);
        return quoted(text::longTime(t));
    }
    case ftBoolean:
        return quoted(v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    default:
        return quoted(v.toString());
    }
}

// The gateway takes the statement in code page 1252: a value it cannot carry exactly is refused, as
// the direct connection refuses it, instead of reaching the database with "?" in its place.
QString encodableValue(const TParam& p, const QString& sql) {
    // The conversion runs only to count characters that do not fit; the Unicode text is returned,
    // and FetchFromGateway encodes the whole statement later.
    QString value = writeValue(p);
    qsizetype inexact = 0;
    text::CodePage::toWindows1252(value, &inexact);
    if (inexact != 0)
        throw Error(QStringLiteral(
                        "Parâmetro :%1: o texto contém caracteres que não existem na página de código 1252")
                        .arg(p.Name()),
                    QStringLiteral("SubstituteParams"), sql);
    return value;
}

void requireEncodableSql(const QString& sql) {
    qsizetype inexact = 0;
    text::CodePage::toWindows1252(sql, &inexact);
    if (inexact != 0)
        throw Error(
            QStringLiteral("O comando SQL contém caracteres que não existem na página de código 1252."),
            QStringLiteral("FetchFromGateway"), sql);
}

} // namespace

TZavAppDataSet::TZavAppDataSet() : m_http(std::make_unique<net::HttpClient>()) {
    m_http->setMaxResponseBytes(m_maxAnswerBytes);
}

void TZavAppDataSet::setMaxAnswerBytes(qint64 bytes) {
    // Zero and negative limits become 1. The same limit applies twice: the HTTP client holds it
    // for the body as received, and inflateAnswer gets it for the unpacked data.
    m_maxAnswerBytes = std::max<qint64>(bytes, 1);
    m_http->setMaxResponseBytes(m_maxAnswerBytes);
}

TZavAppDataSet::~TZavAppDataSet() = default;

UiHooks& TZavAppDataSet::uiHooks() const {
    return m_hooks ? *m_hooks : UiHooks::current();
}

TParam& TZavAppDataSet::Params(int index) {
    if (index < 0 || index >= ParamCount())
        throw Error(QStringLiteral("Índice de parâmetro fora do intervalo: %1").arg(index),
                    QStringLiteral("Params"));
    return *m_params[std::size_t(index)];
}

// The name is compared without regard to case. The pointer stays valid only until rebuildParams
// runs again.
TParam* TZavAppDataSet::FindParam(const QString& name) {
    for (auto& p : m_params)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParam& TZavAppDataSet::ParamByName(const QString& name) {
    if (TParam* p = FindParam(name))
        return *p;
    throw Error(QStringLiteral("Parâmetro '%1' não encontrado").arg(name), QStringLiteral("ParamByName"));
}

void TZavAppDataSet::rebuildParams(const QStringList& names) {
    // Drops the old parameters with their values, so references from ParamByName end here. Names
    // differing only in case share one parameter: ":ID" and ":id" yield a single entry named "ID".
    m_params.clear();
    for (const QString& n : names)
        if (!FindParam(n))
            m_params.push_back(std::make_unique<TParam>(n));
}

bool TZavAppDataSet::isSelectText(const QString& sql) {
    // The blank after the keyword is required. FetchFromGateway passes the substituted text, where
    // line ends are already blanks, so "select" followed by a line break still matches.
    return sql.trimmed().toLower().startsWith(QStringLiteral("select "));
}

void TZavAppDataSet::ApplyProxySettings() {
    // Cleared first so that a proxy or login from an earlier request does not remain when the
    // settings have changed.
    m_http->clearProxy();
    if (!m_useProxy)
        return;
    m_http->setProxy(m_proxyHost, m_proxyPort);
    if (!m_proxyUser.isEmpty())
        m_http->setProxyBasicAuth(m_proxyUser, m_proxyPass);
}

QString TZavAppDataSet::ExtractErrorText(const QString& page) {
    // Without the opening marker the result is empty; without the closing one the message runs to
    // the end of the page.
    const qsizetype open = page.indexOf(kOpenMarker);
    if (open < 0)
        return {};
    const qsizetype from = open + kOpenMarker.size();
    const qsizetype close = page.indexOf(kCloseMarker, from);
    QString text = close < 0 ? page.mid(from) : page.mid(from, close - from);
    // The gateway escapes the message for HTML; give the user the message itself.
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    // Must come last: "&amp;lt;" has to end as the text "&lt;", and decoding the ampersand earlier
    // would turn it into "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

QString TZavAppDataSet::SubstituteParams(const QString& sql) const {
    QString s = sql;
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    // Lets a parameter written right after "=" pass the boundary test: with id set to the integer
    // 7, "where id=:id" becomes "where id= 7".
    s.replace(QStringLiteral("=:"), QStringLiteral("= :"));

    // One pass over the text: substituted values are never scanned again, and quoted text and
    // comments are copied as they stand, so a value can never turn into a parameter or into SQL.
    // Line ends are blanks by now: a "--" comment runs to the end of the text.
    QString out;
    out.reserve(s.size() + 64);
    const qsizetype n = s.size();
    firebird::SqlLexer lexer(s);
    firebird::SqlLexer::Token token;
    while (lexer.next(token)) {
        const QStringView piece = token.text(s);
        const TParam* param = nullptr;
        if (token.kind == firebird::SqlLexer::Kind::Parameter &&
            (token.offset == 0 || boundary(s[token.offset - 1])) &&
            (token.end() == n || boundary(s[token.end()]))) {
            // The token still carries its colon, so ":xpedido" is looked up as "xpedido". When no
            // parameter has that name, param stays null and the token is copied unchanged.
            const QStringView name = piece.mid(1);
            for (const auto& p : m_params)
                if (QStringView(p->Name()).compare(name, Qt::CaseInsensitive) == 0) {
                    param = p.get();
                    break;
                }
        }
        if (param)
            out += encodableValue(*param, sql);
        else
            out += piece;
    }
    return out;
}

void TZavAppDataSet::FetchFromGateway(const QString& sql, bool showWait) {
    WaitGuard wait(uiHooks(), showWait);
    ApplyProxySettings();
    // Both text checks come before close, so a statement or value that cannot be written throws
    // while the earlier rows are still open and before anything is sent.
    requireEncodableSql(sql);
    const QString statement = SubstituteParams(sql);
    close();
    m_gatewayLoaded = false;

    const bool select = isSelectText(statement);
    // Compression is asked for on selects only, since acceptGatewayAnswer unpacks and loads the
    // answer whenever this flag is set.
    const bool compressed = m_compressed && select;
    const net::FormFields form{{"z", compressed ? "true" : "false"},
                               {"db", text::CodePage::toWindows1252(m_dataBaseName)},
                               {"u", text::CodePage::toWindows1252(m_user)},
                               {"p", text::CodePage::toWindows1252(m_password)},
                               {"q", text::CodePage::toWindows1252(statement)}};
    if (compressed)
        m_http->setReadTimeoutMs(CompressedReadTimeoutMs);
    const QString url = m_url + u'/' + m_webServer + QStringLiteral("/sql");
    const net::HttpResponse response = m_http->postForm(url, form);
    // Ends the wait before the answer is examined, because acceptGatewayAnswer may show an error
    // message.
    wait.release();
    acceptGatewayAnswer(response, compressed, statement);
}

void TZavAppDataSet::acceptGatewayAnswer(const net::HttpResponse& response, bool compressed,
                                         const QString& statement) {
    // Resets the state again so that the result depends on this answer alone; each exception below
    // leaves m_gatewayLoaded false.
    close();
    m_gatewayLoaded = false;
    const bool select = isSelectText(statement);
    const QString url = m_url + u'/' + m_webServer + QStringLiteral("/sql");

    // Shows the gateway's message through the UI hooks and then always throws, so nothing after a
    // call to it runs. The generic text in the exception is used when the page holds no marked
    // message.
    const auto showErrorPage = [this, &statement](const QByteArray& body) {
        const QString message = ExtractErrorText(text::CodePage::fromWindows1252(body));
        uiHooks().error(message);
        throw GatewayError(message.isEmpty() ? QStringLiteral("O WebServer recusou o comando") : message,
                           QStringLiteral("FetchFromGateway"), statement);
    };

    // Tested before the HTTP status, so that an error page sent with status 500, for example,
    // reports its own message and not just the number.
    if (isErrorPage(response.body))
        showErrorPage(response.body);
    if (response.status < 200 || response.status > 299)
        throw GatewayError(QStringLiteral("O WebServer respondeu HTTP %1 em %2")
                               .arg(response.status)
                               .arg(net::HttpClient::displayUrl(url)),
                           QStringLiteral("FetchFromGateway"), statement);

    if (compressed) {
        const QByteArray packet = inflateAnswer(response.body, m_maxAnswerBytes);
        // An error page may itself arrive compressed, and the first test could not recognise it in
        // that form.
        if (isErrorPage(packet))
            showErrorPage(packet);
        try {
            loadFromBuffer(packet);
        } catch (const dataset::PacketError& e) {
            throw GatewayError(QStringLiteral("Resposta inválida do WebServer: %1").arg(e.message()),
                               QStringLiteral("FetchFromGateway"), statement);
        }
        m_gatewayLoaded = true;
        return;
    }
    // Other statements end here with the dataset closed and m_gatewayLoaded false, which OpenSQL
    // reports as an answer without records.
    if (!select)
        return;
    try {
        loadFromBuffer(response.body);
    } catch (const dataset::PacketError& e) {
        // A body that is no valid packet may still be a page with a message, so it is decoded as
        // text and any marked message is shown after the packet error.
        const QString page = text::CodePage::fromWindows1252(response.body);
        uiHooks().error(e.message() + QStringLiteral("\r\r") + ExtractErrorText(page));
        throw GatewayError(QStringLiteral("Resposta inválida do WebServer: %1").arg(e.message()),
                           QStringLiteral("FetchFromGateway"), statement);
    }
    m_gatewayLoaded = true;
}

} // namespace varnelo::db
