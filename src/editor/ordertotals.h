#pragma once
// The totals strip of the order editor: the lines' amounts by price band (the band is the range of
// the line's price-band code), their total, the credit over the table price and the difference
// left after the exchanges. Exact decimals throughout.
#include "platform/text/decimal.h"

#include <QString>

namespace varnelo::dataset {
class TClientDataSet;
}

namespace varnelo::editor {

struct OrderTotals {
    text::Decimal PN, P50, P60, P70, P80, P90;
    text::Decimal Total;    // quantity x price sold over all lines
    text::Decimal Credito;  // quantity x (price sold - table price)
    text::Decimal Trocas;   // quantity x price over the exchanges
    text::Decimal DifTroca; // Total - Trocas when there are exchanges of value, else 0

    // Walks both datasets (CODIGO, QUANTIDADE, VALOR_UNITARIO, VALOR_ORIGINAL of the lines;
    // QUANTIDADE, VALOR_UNITARIO of the exchanges) and leaves them on their first row.
    static OrderTotals compute(dataset::TClientDataSet& lines, dataset::TClientDataSet& exchanges);

    // "#,###,###,##0.00" in the regional settings.
    static QString display(const text::Decimal& value);
};

} // namespace varnelo::editor
