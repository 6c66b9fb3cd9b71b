#pragma once
// Finding the clauses of the outer statement in SQL text: a keyword counts only outside quoted
// text and comments and outside parentheses, so the WHERE and ORDER BY of a sub-select in the
// column list are never taken for the statement's own. A keyword starts a word: the WHERE of
// "SOMEWHERE" is no clause.

#include <QString>

namespace varnelo::inbox {

class SqlText {
public:
    // Position of the first (or last) occurrence of `keyword` (letter case ignored) at the outer
    // level; -1 when there is none.
    static qsizetype findOuter(const QString& sql, const QString& keyword, bool last = false);
    // The expression of the outer column list that gives the result column `name` (by its alias,
    // else by the column's own name after the table's); empty when the list has none.
    static QString columnExpression(const QString& sql, const QString& name);
};

} // namespace varnelo::inbox
