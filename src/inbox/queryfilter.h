#pragma once
// The filter a user puts on a query through the filter dialog: one condition on one field inserted
// into the query's statement (the value bound as a parameter), and taken off again by putting back
// the statement saved when it was applied. One saved statement and one "filtered" mark per query;
// both survive a refresh of the query.
//
// Ownership: keeps plain copies of statements and parameter values, keyed by the query's address
// (borrowed, not owned). The condition is written on the column's expression in the statement's
// own column list, so a joined or computed column filters as it is shown. Errors: a filter that
// cannot run (a value of the wrong type, a statement the server refuses) puts the saved statement
// back and throws varnelo::Error naming the field and the reason; removing throws what re-opening
// the query throws.

#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

namespace varnelo::dataset {
class TField;
}
namespace varnelo::db {
class TInfoIBQuery;
}

namespace varnelo::inbox {

class QueryFilter {
public:
    enum Condition { Igual, Contenha, Diferente, Menor, Maior, MenorOuIgual, MaiorOuIgual, Entre };
    // The dialog's items, in Condition order ("EXATAMENTE IGUAL", ...).
    static QStringList conditionNames();

    bool filtered(const db::TInfoIBQuery& query) const { return m_saved.contains(&query); }

    // Applies the condition; true when the query was re-opened filtered. An empty value (either
    // value for Entre) leaves everything as it was and returns false.
    bool apply(db::TInfoIBQuery& query, const dataset::TField& field, Condition condition,
               const QString& value1, const QString& value2 = {});
    // Puts back the saved statement, re-opens the query and clears the mark.
    void remove(db::TInfoIBQuery& query);
    // Forgets the query (it is being destroyed).
    void forget(const db::TInfoIBQuery& query) { m_saved.remove(&query); }

    // The statement with "(condition)" inserted after its own "WHERE ", before its own "ORDER BY ",
    // or appended (keywords of sub-selects and quoted text do not count).
    static QString insertCondition(const QString& sql, const QString& condition);

private:
    struct Saved {
        QString sql;
        std::vector<std::pair<QString, std::pair<int, QVariant>>> params;
    };
    static Saved save(const db::TInfoIBQuery& query);
    static void restore(db::TInfoIBQuery& query, const Saved& saved);

    QHash<const db::TInfoIBQuery*, Saved> m_saved;
};

} // namespace varnelo::inbox
