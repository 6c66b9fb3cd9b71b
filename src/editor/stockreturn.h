#pragma once
// The stock movements of removed order lines. Every statement runs on the query handed in, inside
// the transaction its caller started for the whole action, so that the stock given back, the
// entry recorded and the line removed are committed together or not at all.
//
// Errors: server errors propagate (the caller rolls its transaction back).
#include "src/editor/deletionanswer.h"

#include <QString>

namespace varnelo::db {
class TInfoIBQuery;
}

namespace varnelo::editor {

class StockReturn {
public:
    // The note of every stock entry.
    static QString entryNote() { return QStringLiteral("COM RETORNO AO ESTOQUE"); }

    // One deleted line: unless the order only reserved its goods, the quantity goes back to the
    // product and the product is released (answer 1) or blocked as a shortage (answer 2); answer 2
    // also records a stock entry. Answer 0 moves nothing.
    static void returnLine(db::TInfoIBQuery& query, const QString& reservation, int productCode, int quantity,
                           int order, int answer);

    // A lowered quantity: unless the order only reserved its goods, the difference goes back and
    // the product is released.
    static void returnDifference(db::TInfoIBQuery& query, const QString& reservation, int productCode,
                                 int difference);

    // A row of entradas dated and signed by the server.
    static void recordEntry(db::TInfoIBQuery& query, int productCode, int quantity, int order,
                            const QString& note);
};

} // namespace varnelo::editor
