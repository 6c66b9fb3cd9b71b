/*
 * Sorts the rows of a grid after a title click, either by indexing the rows already in memory or
 * by running the query again with another ORDER BY. The click methods turn a field name into its
 * column position and hand it to querySort, which on a multi-tier database translates positions
 * back into names for indexSort. Otherwise it swaps the clause through reorderedSql and reopens
 * the statement with the same parameter values. The only state kept between clicks is the
 * direction flag per column.
 */
#include "src/inbox/gridsorter.h"

#include "platform/core/error.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/ui/prompts.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/inbox/sqltext.h"

#include <QRegularExpression>
#include <vector>

namespace varnelo::inbox {

namespace {

QString messageOf(const std::exception& e) {
    if (auto* err = dynamic_cast<const Error*>(&e))
        return err->message();
    return QString::fromUtf8(e.what());
}

void report(ui::Prompts& prompts, const std::exception& e) {
    prompts.information(QStringLiteral("Não é possível ordenar por essa coluna: ") + messageOf(e));
}

} // namespace

bool GridSorter::indexSort(dataset::TClientDataSet& ds, const QString& fields, bool descending,
                           ui::Prompts& prompts) {
    try {
        // Empty parts are dropped, so "A;;B" gives two names, while "" or ";" gives none and is
        // refused below before the present indexes are touched.
        const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Every field must exist before the current order is dropped, so a bad one changes nothing.
        for (const QString& n : names)
            ds.fieldByName(n.trimmed());
        if (names.isEmpty())
            throw Error(QStringLiteral("Nenhum campo informado"));
        ds.setIndexFieldNames(QString());
        ds.clearIndexes();
        const dataset::IndexOptions options{descending, false};
        // One field gets a single index chosen by its name: the four characters of the prefix and
        // at most 26 of the field stay within 30. Several fields get one index each, and the
        // joined list of them sets the order.
        if (!fields.contains(QLatin1Char(';'))) {
            const QString name = QStringLiteral("IDX_") + fields.left(26);
            ds.addIndex(name, fields.trimmed(), {}, options);
            ds.setIndexName(name);
        } else {
            QStringList indexNames;
            for (const QString& n : names) {
                const QString name = n.trimmed().left(30);
                ds.addIndex(name, n.trimmed(), {}, options);
                indexNames << name;
            }
            ds.setIndexFieldNames(indexNames.join(QLatin1Char(';')));
        }
        // The cursor goes to the top of the new order; an empty set has no first row.
        if (!ds.isEmpty())
            ds.first();
    } catch (const std::exception& e) {
        report(prompts, e);
        return false;
    }
    return true;
}

QString GridSorter::reorderedSql(const QString& sql, const QString& ordering) {
    const qsizetype at = SqlText::findOuter(sql, QStringLiteral("ORDER BY"), true);
    if (at < 0)
        return sql + QStringLiteral(" ORDER BY ") + ordering;
    // The clause is cut through to the end of the statement: "select A from T order by A" with "2
    // desc" becomes "select A from T ORDER BY 2 desc".
    return sql.left(at).trimmed() + QStringLiteral(" ORDER BY ") + ordering;
}

bool GridSorter::querySort(db::TInfoIBQuery& query, const QString& ordering, ui::Prompts& prompts) {
    if (query.Database() && query.Database()->multiTier()) {
        // Through the gateway the rows are sorted where they are.
        try {
            const bool descending = ordering.contains(QLatin1String(" desc"), Qt::CaseInsensitive);
            QString s = ordering;
            s.replace(QLatin1Char(','), QLatin1Char(';'));
            s.remove(QRegularExpression(QStringLiteral(" desc"), QRegularExpression::CaseInsensitiveOption));
            QStringList items = s.split(QLatin1Char(';'));
            for (QString& item : items) {
                bool number = false;
                const int position = item.trimmed().toInt(&number);
                // Positions count from 1 and fields from 0, so "3 desc", by now reduced to "3",
                // takes fields(2). An item that is not a number passes as a field name.
                item = number ? query.fields(position - 1)->fieldName() : item.trimmed();
            }
            return indexSort(query, items.join(QLatin1Char(';')), descending, prompts);
        } catch (const std::exception& e) {
            report(prompts, e);
        }
        return false;
    }
    // Statement and parameters are copied before anything changes, as they serve twice: for the
    // reordered statement and for putting the old one back.
    const QString before = query.SQL();
    std::vector<std::pair<QString, std::pair<dataset::TFieldType, QVariant>>> saved;
    for (int i = 0; i < query.ParamCount(); ++i)
        saved.push_back({query.Params(i).Name(), {query.Params(i).DataType(), query.Params(i).Value()}});
    try {
        // Inside the try, so that a failure to restart the transaction also leads to the restore
        // below.
        if (db::TInfoIBTransaction* tr = query.Transaction()) {
            tr->setActive(false);
            tr->setActive(true);
        }
        query.setSQL(reorderedSql(before, ordering));
        for (const auto& [name, typed] : saved) {
            // Matched by name, not by index; a name the new text no longer has, say one used only
            // in the dropped clause, is passed over.
            if (db::TParam* p = query.FindParam(name)) {
                p->setDataType(typed.first);
                p->setValue(typed.second);
            }
        }
        query.OpenSQL();
        return true;
    } catch (const std::exception& e) {
        report(prompts, e);
        // The rows stay as they were only if the old statement runs again.
        try {
            query.setSQL(before);
            for (const auto& [name, typed] : saved) {
                if (db::TParam* p = query.FindParam(name)) {
                    p->setDataType(typed.first);
                    p->setValue(typed.second);
                }
            }
            // An error here is swallowed because the first one has been shown already, and the
            // result is false even when the old rows are back.
            query.OpenSQL();
        } catch (...) {
        }
    }
    return false;
}

std::optional<Qt::SortOrder> GridSorter::alternatingClick(db::TInfoIBQuery& query, const QString& fieldName,
                                                          ui::Prompts& prompts) {
    dataset::TField* f = query.active() ? query.findField(fieldName) : nullptr;
    if (!f)
        return std::nullopt;
    // A missing key is added as false, so the first click on a column sorts ascending: for field
    // number 3 the ordering is "3", then "3 desc". The upper-case key makes spellings in different
    // case share one flag, and the flags of other columns stay as they are.
    bool& ascending = m_ascending[fieldName.toUpper()];
    const QString position = QString::number(f->fieldNo());
    const Qt::SortOrder order = ascending ? Qt::DescendingOrder : Qt::AscendingOrder;
    const bool sorted = querySort(query, ascending ? position + QStringLiteral(" desc") : position, prompts);
    ascending = !ascending;
    return sorted ? std::optional(order) : std::nullopt;
}

std::optional<Qt::SortOrder> GridSorter::ascendingClick(db::TInfoIBQuery& query, const QString& fieldName,
                                                        ui::Prompts& prompts) {
    dataset::TField* f = query.active() ? query.findField(fieldName) : nullptr;
    if (f && querySort(query, QString::number(f->fieldNo()), prompts))
        return Qt::AscendingOrder;
    return std::nullopt;
}

} // namespace varnelo::inbox
