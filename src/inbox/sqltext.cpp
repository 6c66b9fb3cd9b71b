#include "src/inbox/sqltext.h"

#include <QRegularExpression>

namespace varnelo::inbox {

namespace {

// Splits the text at the commas of the outer level (outside parentheses, quotes and comments).
QStringList splitOuter(const QString& text)
{
    QStringList parts;
    int depth = 0;
    qsizetype from = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            for (++i; i < n && text[i] != c; ++i) {
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            depth = depth > 0 ? depth - 1 : 0;
        } else if (c == QLatin1Char(',') && depth == 0) {
            parts << text.mid(from, i - from).trimmed();
            from = i + 1;
        }
    }
    parts << text.mid(from).trimmed();
    return parts;
}

} // namespace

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

QString SqlText::columnExpression(const QString& sql, const QString& name)
{
    const qsizetype select = findOuter(sql, QStringLiteral("SELECT "));
    const qsizetype from = findOuter(sql, QStringLiteral("FROM "));
    if (select < 0 || from < select)
        return {};
    static const QRegularExpression alias(QStringLiteral("^(.*\\S)\\s+AS\\s+\"?([A-Za-z0-9_$]+)\"?$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    for (const QString& item : splitOuter(sql.mid(select + 7, from - select - 7))) {
        if (const QRegularExpressionMatch m = alias.match(item); m.hasMatch()) {
            if (m.captured(2).compare(name, Qt::CaseInsensitive) == 0)
                return m.captured(1).trimmed();
            continue;
        }
        QString column = item;
        column.remove(QLatin1Char('"'));
        if (column.section(QLatin1Char('.'), -1).compare(name, Qt::CaseInsensitive) == 0)
            return item;
    }
    return {};
}

} // namespace varnelo::inbox
