#include "platform/firebird/namedparameters.h"

namespace varnelo::firebird {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

int NamedParameters::indexOf(const QString& name) const
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

NamedParameters NamedParameters::parse(const QString& text)
{
    NamedParameters result;
    result.sql.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto copyQuoted = [&](QChar quote) {
        // A doubled quote inside stays part of the literal or identifier.
        result.sql += text[i++];
        while (i < n) {
            const QChar c = text[i++];
            result.sql += c;
            if (c == quote) {
                if (i < n && text[i] == quote) {
                    result.sql += text[i++];
                    continue;
                }
                return;
            }
        }
    };
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            copyQuoted(c);
        } else if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            result.sql += QStringView(text).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            result.sql += QStringView(text).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameChar(text[i + 1])) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(text[end]))
                ++end;
            const QString name = text.mid(i + 1, end - i - 1);
            int index = result.indexOf(name);
            if (index < 0) {
                index = int(result.names.size());
                result.names.push_back(name);
            }
            result.positions.push_back(index);
            result.sql += QLatin1Char('?');
            i = end;
        } else if (c == QLatin1Char('?')) {
            result.positions.push_back(-1);
            result.sql += c;
            ++i;
        } else {
            result.sql += c;
            ++i;
        }
    }
    return result;
}

} // namespace varnelo::firebird
