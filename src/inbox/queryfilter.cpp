/*
 * Narrows a query by one condition and undoes it by swapping whole statements. apply() saves the
 * SQL and parameters, inserts the condition, sets the old parameter values again, binds the new
 * ones and re-opens; remove() hands the saved state to restore(). A query is marked as filtered
 * only once its filtered statement has opened. apply() saves the statement as it stands, so a
 * filter already in place is to be removed before another is applied.
 */
#include "src/inbox/queryfilter.h"

#include "platform/core/error.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/text/dateformat.h"
#include "platform/text/numberformat.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/inbox/sqltext.h"

namespace varnelo::inbox {

namespace {

// The typed text as the field's type (dates and numbers in the local form).
QVariant typedValue(const dataset::TField& field, const QString& text) {
    using namespace dataset;
    // Whole-number types share one 64-bit value, and types not listed, text among them, get the
    // string as typed. apply() calls this inside its try, so a parse that throws ends in the saved
    // statement being put back.
    switch (field.dataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
    case ftShortint:
    case ftByte:
    case ftLongWord:
        return QVariant::fromValue<qlonglong>(text::parseInteger(text));
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return text::parseFloat(text);
    case ftDate:
        return text::parseDate(text);
    case ftDateTime:
        return text::parseDateTime(text);
    case ftTime:
        return text::parseTime(text);
    default:
        return text;
    }
}

} // namespace

// Positions must stay in step with the Condition enum: index 0 is Igual, index 7 is Entre.
QStringList QueryFilter::conditionNames() {
    return {QStringLiteral("EXATAMENTE IGUAL"),
            QStringLiteral("CONTENHA"),
            QStringLiteral("DIFERENTE"),
            QStringLiteral("MENOR"),
            QStringLiteral("MAIOR"),
            QStringLiteral("MENOR OU IGUAL"),
            QStringLiteral("MAIOR OU IGUAL"),
            QStringLiteral("ENTRE")};
}

QString QueryFilter::insertCondition(const QString& sql, const QString& condition) {
    const QString bracketed = QLatin1Char('(') + condition + QLatin1Char(')');
    // 6 is the length of "WHERE ". With "B = 2", "SELECT * FROM T WHERE A = 1" becomes "SELECT *
    // FROM T WHERE (B = 2) and A = 1".
    if (const qsizetype at = SqlText::findOuter(sql, QStringLiteral("WHERE ")); at >= 0)
        return sql.left(at + 6) + bracketed + QStringLiteral(" and ") + sql.mid(at + 6);
    // The clause must come before the sorting: "SELECT * FROM T ORDER BY A" gets " WHERE (B = 2) "
    // ahead of ORDER BY.
    if (const qsizetype at = SqlText::findOuter(sql, QStringLiteral("ORDER BY ")); at >= 0)
        return sql.left(at) + QStringLiteral(" WHERE ") + bracketed + QLatin1Char(' ') + sql.mid(at);
    return sql + QStringLiteral(" WHERE ") + bracketed;
}

QueryFilter::Saved QueryFilter::save(const db::TInfoIBQuery& query) {
    Saved s;
    s.sql = query.SQL();
    // The cast is only there to call the parameter accessors; the query is read, not changed.
    auto& q = const_cast<db::TInfoIBQuery&>(query);
    for (int i = 0; i < q.ParamCount(); ++i)
        s.params.push_back({q.Params(i).Name(), {int(q.Params(i).DataType()), q.Params(i).Value()}});
    return s;
}

void QueryFilter::restore(db::TInfoIBQuery& query, const Saved& saved) {
    query.setSQL(saved.sql);
    for (const auto& [name, typed] : saved.params) {
        // Matched by name, and a name the statement lacks is skipped. The type is set before the
        // value.
        if (db::TParam* p = query.FindParam(name)) {
            p->setDataType(dataset::TFieldType(typed.first));
            p->setValue(typed.second);
        }
    }
    // Switching the transaction off and on makes the query open in a new one.
    if (db::TInfoIBTransaction* tr = query.Transaction()) {
        tr->setActive(false);
        tr->setActive(true);
    }
    query.OpenSQL();
}

bool QueryFilter::apply(db::TInfoIBQuery& query, const dataset::TField& field, Condition condition,
                        const QString& value1, const QString& value2) {
    if (value1.isEmpty() || (condition == Entre && value2.isEmpty()))
        return false;
    const Saved saved = save(query);
    // Re-opening the query makes its fields anew: the label is taken while `field` is valid.
    const QString label = field.displayLabel();
    // The column as the statement computes it: a bare name may be ambiguous between the joined
    // tables, and a computed column's alias is unknown to WHERE.
    QString column = SqlText::columnExpression(saved.sql, field.fieldName());
    // If the column list yields no expression, the field's origin is used without its double
    // quotes, so "T"."A" becomes T.A; the bare field name is the last resort.
    if (column.isEmpty()) {
        column = field.origin();
        column.remove(QLatin1Char('"'));
    }
    if (column.isEmpty())
        column = field.fieldName();
    try {
        QVariant v1;
        QVariant v2;
        QString text;
        switch (condition) {
        case Igual:
            text = column + QStringLiteral(" = :XFILTRO1");
            break;
        case Contenha:
            text = column + QStringLiteral(" like :XFILTRO1");
            break;
        // With the wildcards added below this means "does not contain": for AB the bound value is
        // %AB%, so XABY is excluded as well as AB.
        case Diferente:
            text = column + QStringLiteral(" not like :XFILTRO1");
            break;
        case Menor:
            text = column + QStringLiteral(" < :XFILTRO1");
            break;
        case Maior:
            text = column + QStringLiteral(" > :XFILTRO1");
            break;
        case MenorOuIgual:
            text = column + QStringLiteral(" <= :XFILTRO1");
            break;
        case MaiorOuIgual:
            text = column + QStringLiteral(" >= :XFILTRO1");
            break;
        case Entre:
            text = column + QStringLiteral(" between :XFILTRO1 and :XFILTRO2");
            break;
        }
        // The two text conditions bind a string whatever the field's type; the others compare with
        // a value of that type.
        if (condition == Contenha || condition == Diferente)
            v1 = QLatin1Char('%') + value1 + QLatin1Char('%');
        else
            v1 = typedValue(field, value1);
        if (condition == Entre)
            v2 = typedValue(field, value2);

        query.setSQL(insertCondition(saved.sql, text));
        // Name lookup matters here: the new marker can stand ahead of the old ones, which shifts
        // their positions.
        for (const auto& [name, typed] : saved.params) {
            if (db::TParam* p = query.FindParam(name)) {
                p->setDataType(dataset::TFieldType(typed.first));
                p->setValue(typed.second);
            }
        }
        query.ParamByName(QStringLiteral("XFILTRO1")).setValue(v1);
        if (condition == Entre)
            query.ParamByName(QStringLiteral("XFILTRO2")).setValue(v2);
        if (db::TInfoIBTransaction* tr = query.Transaction()) {
            tr->setActive(false);
            tr->setActive(true);
        }
        query.OpenSQL();
        m_saved.insert(&query, saved);
        return true;
    } catch (...) {
        // The exception is rethrown to sort it by type, and its message copied before restore()
        // runs the query again.
        QString reason;
        try {
            throw;
        } catch (const Error& e) {
            reason = e.message();
        } catch (const std::exception& e) {
            reason = QString::fromUtf8(e.what());
        }
        try {
            restore(query, saved);
        } catch (...) {
        }
        m_saved.remove(&query);
        throw Error(QStringLiteral("Não foi possível filtrar por \"%1\"; a lista voltou sem filtro.\n%2")
                        .arg(label, reason));
    }
}

void QueryFilter::remove(db::TInfoIBQuery& query) {
    auto it = m_saved.find(&query);
    if (it == m_saved.end())
        return;
    // Copied because erase() destroys the stored value. The mark goes before the re-open, so the
    // query counts as unfiltered even if that throws.
    const Saved saved = *it;
    m_saved.erase(it);
    restore(query, saved);
}

} // namespace varnelo::inbox
