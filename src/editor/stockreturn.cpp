/*
 * Builds and runs the SQL that puts goods back into stock when an order line is deleted or its
 * quantity lowered. Both paths first ask whether the order only reserved its goods, since then
 * there is no stock to give back. Each statement replaces the text of the one query handed in, so
 * whatever that query held before is lost. Nothing here starts or commits a transaction.
 */
#include "src/editor/stockreturn.h"

#include "src/db/tinfoibquery.h"

namespace varnelo::editor {

namespace {

// Exact, case-sensitive match: another value, the empty string included, counts as goods that left
// stock.
bool reservesOnly(const QString& reservation) {
    return reservation == QLatin1String("SIM");
}

} // namespace

void StockReturn::returnLine(db::TInfoIBQuery& query, const QString& reservation, int productCode,
                             int quantity, int order, int answer) {
    if (answer <= DeletionAnswer::No)
        return;
    if (!reservesOnly(reservation)) {
        // The server adds to the value it holds, so no earlier reading of the stock is needed.
        query.setSQL(QStringLiteral("update produtos set estoque_atual = estoque_atual + :xquant, "
                                    "e_neutro = :xneutro where codigo = :xcodigo"));
        query.ParamByName(QStringLiteral("xquant")).setAsInteger(quantity);
        // Turns the answer into the flag: 1 (yes) stores 0 and releases the product, 2 (shortage)
        // stores 1 and blocks it.
        query.ParamByName(QStringLiteral("xneutro")).setAsInteger(answer - 1);
        query.ParamByName(QStringLiteral("xcodigo")).setAsInteger(productCode);
        query.ExecSQL();
    }
    // Stands outside the reservation test, so a shortage is entered even when the stock update was
    // skipped.
    if (answer == DeletionAnswer::YesShortage)
        recordEntry(query, productCode, quantity, order, entryNote());
}

void StockReturn::returnDifference(db::TInfoIBQuery& query, const QString& reservation, int productCode,
                                   int difference) {
    if (reservesOnly(reservation))
        return;
    query.setSQL(QStringLiteral("update produtos set e_neutro = 0, estoque_atual = estoque_atual + :xquant "
                                "where codigo = :xcodigo"));
    query.ParamByName(QStringLiteral("xquant")).setAsInteger(difference);
    query.ParamByName(QStringLiteral("xcodigo")).setAsInteger(productCode);
    query.ExecSQL();
}

void StockReturn::recordEntry(db::TInfoIBQuery& query, int productCode, int quantity, int order,
                              const QString& note) {
    query.setSQL(QStringLiteral("insert into entradas(data, codpro, quant, nf, obs, usuario) "
                                "values(current_date, :xcodpro, :xquant, :xnf, :xobs, current_user)"));
    query.ParamByName(QStringLiteral("xcodpro")).setAsInteger(productCode);
    query.ParamByName(QStringLiteral("xquant")).setAsInteger(quantity);
    query.ParamByName(QStringLiteral("xnf")).setAsInteger(order);
    query.ParamByName(QStringLiteral("xobs")).setAsString(note);
    query.ExecSQL();
}

} // namespace varnelo::editor
