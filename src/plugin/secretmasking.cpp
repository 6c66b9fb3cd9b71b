#include "src/plugin/secretmasking.h"

#include <QRegularExpression>
#include <algorithm>

namespace varnelo::session {

namespace {

// "password=x", "user_name = x", "Senha: x", "isc_dpb_password x"; the value runs to the next
// blank, quote, "&", ";" or line end. "u" and "p" count only as fields of a form ("?p=", "&p=").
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

} // namespace

QString maskSecrets(const QString& text, const QStringList& knownSecrets) {
    QString result = text;
    QStringList secrets = knownSecrets;
    secrets.removeAll(QString());
    // longest first, so a secret that contains another is hidden whole
    std::sort(secrets.begin(), secrets.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& secret : secrets)
        result.replace(secret, QString::fromUtf16(kMask));

    QString out;
    qsizetype last = 0;
    auto it = pairPattern().globalMatch(result);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(2) == 0)
            continue;
        out += QStringView(result).mid(last, m.capturedStart(2) - last);
        out += QString::fromUtf16(kMask);
        last = m.capturedEnd(2);
    }
    out += QStringView(result).mid(last);
    return out;
}

} // namespace varnelo::session
