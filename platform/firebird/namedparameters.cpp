#include "platform/firebird/namedparameters.h"

namespace varnelo::firebird {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

qsizetype NamedParameters::alternativeLiteralEnd(QStringView text, qsizetype i)
{
    // q'<open>...<close>' with the closing partner of ( [ { < or the same character.
    const qsizetype n = text.size();
    if (i + 2 >= n || (text[i] != QLatin1Char('q') && text[i] != QLatin1Char('Q')) || text[i + 1] != QLatin1Char('\''))
        return -1;
    if (i > 0 && (text[i - 1].isLetterOrNumber() || text[i - 1] == QLatin1Char('_') || text[i - 1] == QLatin1Char('$')))
        return -1;
    const QChar open = text[i + 2];
    if (open.isSpace())
        return -1;
    QChar close = open;
    if (open == QLatin1Char('('))
        close = QLatin1Char(')');
    else if (open == QLatin1Char('['))
        close = QLatin1Char(']');
    else if (open == QLatin1Char('{'))
        close = QLatin1Char('}');
    else if (open == QLatin1Char('<'))
        close = QLatin1Char('>');
    for (qsizetype j = i + 3; j + 1 < n; ++j)
        if (text[j] == close && text[j + 1] == QLatin1Char('\''))
            return j + 2;
    return n;
}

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
        if (const qsizetype qEnd = alternativeLiteralEnd(text, i); qEnd >= 0) {
            result.sql += QStringView(text).mid(i, qEnd - i);
            i = qEnd;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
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
