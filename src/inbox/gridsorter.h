#pragma once
// The two ways a grid sorts on a title click: the index sort, which orders the rows held in memory
// by one or more fields, and the query re-sort, which runs the query again with a new ORDER BY (or,
// on a connection through the gateway, falls back to the index sort by the fields at those
// positions). Either shows "Não é possível ordenar por essa coluna: " and the error on failure and
// leaves the rows as they were.
//
// GridSorter also keeps the ascending/descending flag per column of a grid that alternates.
// Ownership: borrows the datasets and prompts. Errors: reported through the prompts, never thrown.

#include <QHash>
#include <QString>
#include <Qt>
#include <optional>

namespace varnelo::dataset {
class TClientDataSet;
}
namespace varnelo::db {
class TInfoIBQuery;
}
namespace varnelo::ui {
class Prompts;
}

namespace varnelo::inbox {

class GridSorter {
public:
    // fields: "NAME" or "A;B;C". False when the sort failed (and was reported).
    static bool indexSort(dataset::TClientDataSet& ds, const QString& fields, bool descending,
                          ui::Prompts& prompts);
    // ordering: a column position (1-based), optionally followed by " desc"; several separated by ",".
    // False when the sort failed (and was reported).
    static bool querySort(db::TInfoIBQuery& query, const QString& ordering, ui::Prompts& prompts);
    // The statement with its own ORDER BY clause replaced by "ORDER BY <ordering>" (appended when none);
    // clauses of sub-selects and quoted text do not count.
    static QString reorderedSql(const QString& sql, const QString& ordering);

    // A title click on a grid that alternates: ascending, then descending, per column. The order
    // the rows now have, or none when nothing was sorted.
    std::optional<Qt::SortOrder> alternatingClick(db::TInfoIBQuery& query, const QString& fieldName,
                                                  ui::Prompts& prompts);
    // A title click on a grid that always sorts ascending.
    static std::optional<Qt::SortOrder> ascendingClick(db::TInfoIBQuery& query, const QString& fieldName,
                                                       ui::Prompts& prompts);

private:
    QHash<QString, bool> m_ascending; // by field name: the last click sorted ascending
};

} // namespace varnelo::inbox
