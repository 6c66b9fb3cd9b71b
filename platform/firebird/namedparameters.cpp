/*
 * Copies a SQL text token by token through SqlLexer, putting "?" in place of each named parameter
 * and noting which name it stood for, so that a value bound by name can reach all its slots.
 */
#include "platform/firebird/namedparameters.h"

#include "platform/firebird/sqllexer.h"

namespace varnelo::firebird {

int NamedParameters::indexOf(const QString& name) const {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// For "a = :X or b = :x or c = ?" names is {X} and positions is {0, 0, -1}.
NamedParameters NamedParameters::parse(const QString& text) {
    NamedParameters result;
    result.sql.reserve(text.size());
    SqlLexer lexer(text);
    SqlLexer::Token token;
    while (lexer.next(token)) {
        const QStringView piece = token.text(text);
        if (token.kind == SqlLexer::Kind::Parameter) {
            const QString name = piece.mid(1).toString();
            int index = result.indexOf(name);
            if (index < 0) {
                index = int(result.names.size());
                result.names.push_back(name);
            }
            result.positions.push_back(index);
            result.sql += QLatin1Char('?');
        } else {
            // A "?" inside quotes or comments comes as another token kind and is not counted.
            if (token.kind == SqlLexer::Kind::Symbol && piece == QLatin1String("?"))
                result.positions.push_back(-1);
            result.sql += piece;
        }
    }
    return result;
}

} // namespace varnelo::firebird
