#include "src/inbox/sqltext.h"

#include "platform/firebird/sqllexer.h"

namespace varnelo::inbox {

using firebird::SqlLexer;

qsizetype SqlText::findOuter(const QString& sql, const QString& keyword, bool last) {
    qsizetype found = -1;
    qsizetype resume = 0; // a match is not searched again inside the one before
    SqlLexer lexer(sql);
    SqlLexer::Token token;
    while (lexer.next(token)) {
        if (token.kind != SqlLexer::Kind::Word || token.depth != 0 || token.offset < resume)
            continue;
        if (QStringView(sql).mid(token.offset, keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0)
            continue;
        found = token.offset;
        if (!last)
            return found;
        resume = token.offset + keyword.size();
    }
    return found;
}

} // namespace varnelo::inbox
