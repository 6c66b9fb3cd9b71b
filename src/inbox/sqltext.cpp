/*
 * Walks the tokens of SqlLexer to find keywords, outer-level commas and select-list items without
 * parsing the statement. columnExpression() takes the text between the outer SELECT and FROM, cuts
 * it with splitOuter() and compares each item with the wanted name. Nothing is kept between calls.
 */
#include "src/inbox/sqltext.h"

#include "platform/firebird/sqllexer.h"

#include <QRegularExpression>

namespace varnelo::inbox {

using firebird::SqlLexer;

namespace {

// Splits the text at the commas of the outer level (outside parentheses, quotes and comments).
QStringList splitOuter(const QString& text) {
    QStringList parts;
    qsizetype from = 0;
    for (const SqlLexer::Token& token : SqlLexer::tokenize(text)) {
        if (token.kind == SqlLexer::Kind::Symbol && token.depth == 0 &&
            text[token.offset] == QLatin1Char(',')) {
            parts << text.mid(from, token.offset - from).trimmed();
            from = token.end();
        }
    }
    parts << text.mid(from).trimmed();
    return parts;
}

} // namespace

qsizetype SqlText::findOuter(const QString& sql, const QString& keyword, bool last) {
    qsizetype found = -1;
    qsizetype resume = 0; // a match is not searched again inside the one before
    SqlLexer lexer(sql);
    SqlLexer::Token token;
    while (lexer.next(token)) {
        if (token.kind != SqlLexer::Kind::Word || token.depth != 0 || token.offset < resume)
            continue;
        // The text is compared from the token's start, not token by token, so a keyword may hold
        // blanks, as "SELECT " does.
        if (QStringView(sql).mid(token.offset, keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0)
            continue;
        found = token.offset;
        if (!last)
            return found;
        resume = token.offset + keyword.size();
    }
    return found;
}

QString SqlText::columnExpression(const QString& sql, const QString& name) {
    const qsizetype select = findOuter(sql, QStringLiteral("SELECT "));
    const qsizetype from = findOuter(sql, QStringLiteral("FROM "));
    if (select < 0 || from < select)
        return {};
    // The greedy first group makes the last AS count: "CAST(X AS INTEGER) AS Y" gives "CAST(X AS
    // INTEGER)" and "Y".
    static const QRegularExpression alias(QStringLiteral("^(.*\\S)\\s+AS\\s+\"?([A-Za-z0-9_$]+)\"?$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    for (const QString& item : splitOuter(sql.mid(select + 7, from - select - 7))) {
        if (const QRegularExpressionMatch m = alias.match(item); m.hasMatch()) {
            if (m.captured(2).compare(name, Qt::CaseInsensitive) == 0)
                return m.captured(1).trimmed();
            // An aliased item answers to its alias alone: "P.VALOR AS TOTAL" is not found as
            // VALOR.
            continue;
        }
        // Quotes are dropped for the comparison only; the item is returned as written.
        QString column = item;
        column.remove(QLatin1Char('"'));
        if (column.section(QLatin1Char('.'), -1).compare(name, Qt::CaseInsensitive) == 0)
            return item;
    }
    return {};
}

} // namespace varnelo::inbox
