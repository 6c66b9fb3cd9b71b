/*
 * Turns a MailMessage into finished message text and checks the addresses it relies on.
 * composeMail() validates sender and recipients before it writes anything, then appends the
 * headers, an empty line and the body in that order. Header text takes one of two routes:
 * printable ASCII is written as it stands, anything else becomes encoded words. No state is kept
 * between calls.
 */
#include "platform/net/mailmessage.h"

#include "platform/net/neterror.h"

#include <QLocale>
#include <QUuid>
#include <cstdlib>

namespace varnelo::net {

namespace {

// CR, LF and other control characters fail this test, so a text holding a line break is sent
// through encodedWords(), which turns the break into a blank. Empty text passes.
bool plainHeaderText(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// RFC 2047 encoded words of at most 75 characters each, cut between whole UTF-8 characters.
QByteArray encodedWords(const QString& text) {
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // CR LF plus a blank continues the same header on a new line; readers drop that gap
        // between two encoded words.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Line breaks have no place in a header: they become blanks.
        QString one(text[i]);
        // Both halves of a surrogate pair are taken together, since half a pair has no UTF-8 form.
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            one += text[++i];
        else if (one == u"\r" || one == u"\n")
            one = QStringLiteral(" ");
        const QByteArray bytes = one.toUtf8();
        // The left side is the base64 length after adding these bytes: 33 bytes give 44 characters
        // and fit, 34 would give 48. A word is thus at most 10 + 44 + 2 = 56 characters long.
        if ((chunk.size() + bytes.size() + 2) / 3 * 4 > 45)
            flush();
        chunk += bytes;
    }
    flush();
    return out;
}

QByteArray headerText(const QString& text) {
    return plainHeaderText(text) ? text.toLatin1() : encodedWords(text);
}

} // namespace

QStringList parseAddressList(const QString& list) {
    QStringList out;
    for (const QString& part : list.split(QLatin1Char(','))) {
        const QString address = part.trimmed();
        if (!address.isEmpty())
            out << address;
    }
    return out;
}

void checkAddress(const QString& address) {
    bool ok = address.contains(QLatin1Char('@')) && !address.startsWith(QLatin1Char('@')) &&
              !address.endsWith(QLatin1Char('@'));
    for (QChar c : address)
        if (c.unicode() <= 0x20 || c == u'<' || c == u'>' || c == u',' || c.unicode() == 0x7F)
            ok = false;
    if (!ok)
        throw NetError(NetError::Kind::Refused,
                       QStringLiteral("Endereço de e-mail inválido: \"%1\"").arg(address));
}

QByteArray composeMail(const MailMessage& message, const QDateTime& date) {
    checkAddress(message.fromAddress);
    if (message.to.isEmpty())
        throw NetError(NetError::Kind::Refused, QStringLiteral("E-mail sem destinatário"));
    for (const QString& to : message.to)
        checkAddress(to);

    QByteArray m;
    const QByteArray from = message.fromAddress.toUtf8();
    m += "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1();
    // Minutes from UTC: -10800 seconds become -180, written as "-0300"; +5:30 becomes 330, written
    // as "+0530".
    const int offset = date.offsetFromUtc() / 60;
    m += QByteArray(offset < 0 ? "-" : "+") +
         QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0') +
         QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0') + "\r\n";
    m += "From: ";
    if (!message.fromName.isEmpty()) {
        // Works on a copy, as replace() changes the string. Backslashes are doubled before quotes
        // are escaped; the other way round, the backslash added for a quote would be doubled too.
        QString name = message.fromName;
        if (plainHeaderText(name))
            m += '"' +
                 name.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                     .replace(QLatin1Char('"'), QStringLiteral("\\\""))
                     .toLatin1() +
                 "\" ";
        else
            m += encodedWords(name) + ' ';
    }
    m += '<' + from + ">\r\n";
    m += "To: " + message.to.join(QStringLiteral(",\r\n ")).toUtf8() + "\r\n";
    m += "Subject: " + headerText(message.subject) + "\r\n";
    const QString domain = message.fromAddress.section(QLatin1Char('@'), -1);
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
         domain.toUtf8() + ">\r\n";
    if (message.highPriority)
        m += "X-Priority: 1 (Highest)\r\nX-MSMail-Priority: High\r\nImportance: High\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/html; charset=UTF-8\r\n";
    // The second CR LF is the empty line that ends the headers.
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray body = message.htmlBody.toUtf8().toBase64();
    for (qsizetype i = 0; i < body.size(); i += 76)
        m += body.mid(i, 76) + "\r\n";
    return m;
}

} // namespace varnelo::net
