#include "src/inbox/sqltext.h"

namespace varnelo::inbox {

qsizetype SqlText::findOuter(const QString& sql, const QString& keyword, bool last)
{
    qsizetype found = -1;
    int depth = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar quote = c;
            for (++i; i < n && sql[i] != quote; ++i) {
            }
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            depth = depth > 0 ? depth - 1 : 0;
            continue;
        }
        if (depth == 0 && QStringView(sql).mid(i, keyword.size()).compare(keyword, Qt::CaseInsensitive) == 0) {
            found = i;
            if (!last)
                return found;
            i += keyword.size() - 1;
        }
    }
    return found;
}

} // namespace varnelo::inbox
