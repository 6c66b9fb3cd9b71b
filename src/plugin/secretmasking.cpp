#include "src/plugin/secretmasking.h"

#include <QRegularExpression>
#include <algorithm>

namespace varnelo::plugin {

namespace {

// Where a password or user name travels: "password=x", "user_name = x", "Senha: x",
// "isc_dpb_password x", the gateway form's fields ("?p=", "&u="), and the user information of a
// URL ("http://ana:x@host"). The value runs to the next blank, quote, "&", ";" or line end (for a
// URL, to the "@").
const QRegularExpression& pairPattern() {
    static const QRegularExpression re(
        QStringLiteral(R"((\b(?:password|passwd|pwd|user_name|username|user|senha|usuario|usuário|)"
                       R"(proxysenha|proxyusuario|proxypass|proxyuser)\b\s*[=:]\s*|)"
                       R"(\bisc_dpb_(?:password|password_enc|user_name|sql_role_name|config)\b\s*[=:]?\s*|)"
                       R"((?:^|[?&])[up]=))"
                       R"(("[^"]*"|'[^']*'|[^\s&;,'"]*))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    return re;
}

// A password's name, with or without "=" or ":" after it ("senha segredo", "password: x").
const QRegularExpression& passwordWordPattern() {
    static const QRegularExpression re(
        QStringLiteral(R"(\b(?:password|passwd|pwd|senha|proxysenha)\b\s*[=:]?\s*)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& urlUserInfoPattern() {
    static const QRegularExpression re(QStringLiteral(R"(\b[a-z][a-z0-9+.\-]*://[^\s/@:]*:([^\s/@]*)@)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

struct Span {
    qsizetype start;
    qsizetype end;
};

} // namespace

QString maskSecrets(const QString& text, const QStringList& knownSecrets) {
    QStringList secrets = knownSecrets;
    secrets.removeAll(QString());
    // longest first, so a value that holds blanks or quotes is hidden whole
    std::sort(secrets.begin(), secrets.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });

    QList<Span> spans;
    auto it = pairPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype at = m.capturedStart(2);
        qsizetype end = m.capturedEnd(2);
        // A known password after its name is hidden whole, even where the plain rule would stop.
        for (const QString& secret : secrets) {
            if (QStringView(text).mid(at).startsWith(secret)) {
                end = std::max(end, at + secret.size());
                break;
            }
        }
        if (end > at)
            spans.append({at, end});
    }
    // A known password right after a password's name, even with only a blank between them.
    auto word = passwordWordPattern().globalMatch(text);
    while (word.hasNext()) {
        const qsizetype at = word.next().capturedEnd();
        for (const QString& secret : secrets) {
            if (QStringView(text).mid(at).startsWith(secret)) {
                spans.append({at, at + secret.size()});
                break;
            }
        }
    }
    auto url = urlUserInfoPattern().globalMatch(text);
    while (url.hasNext()) {
        const QRegularExpressionMatch m = url.next();
        if (m.capturedLength(1) > 0)
            spans.append({m.capturedStart(1), m.capturedEnd(1)});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });

    QString out;
    qsizetype last = 0;
    for (const Span& s : spans) {
        if (s.start < last) { // overlaps the span masked before: one mask for both
            last = std::max(last, s.end);
            continue;
        }
        out += QStringView(text).mid(last, s.start - last);
        out += QString::fromUtf16(kMask);
        last = s.end;
    }
    out += QStringView(text).mid(last);
    return out;
}

} // namespace varnelo::plugin
