/*
 * Adds up one order's money in a single pass over each dataset, using exact decimals. Each line's
 * quantity times sold price goes into one price band and into the total, while its gain or loss
 * against the table price goes into the credit. Exchanges are summed apart and then set against
 * the total. A closed dataset adds nothing, so its figures stay at zero.
 */
#include "src/editor/ordertotals.h"

#include "platform/dataset/tclientdataset.h"
#include "platform/dataset/tfield.h"
#include "src/editor/orderediting.h"

namespace varnelo::editor {

namespace {

// The band comes from the line's CODIGO, with each limit belonging to the band above it: 5999999
// falls in P50 and 6000000 in P60. PN also takes whatever lies below 5000000, and P90 has no upper
// limit.
text::Decimal& bandOf(OrderTotals& t, qint64 code) {
    if (code < 5000000)
        return t.PN;
    if (code < 6000000)
        return t.P50;
    if (code < 7000000)
        return t.P60;
    if (code < 8000000)
        return t.P70;
    if (code < 9000000)
        return t.P80;
    return t.P90;
}

} // namespace

OrderTotals OrderTotals::compute(dataset::TClientDataSet& lines, dataset::TClientDataSet& exchanges) {
    OrderTotals t;
    if (lines.active()) {
        for (lines.first(); !lines.eof(); lines.next()) {
            const text::Decimal q =
                text::Decimal::fromInteger(lines.fieldByName(QStringLiteral("QUANTIDADE"))->asLargeInt());
            const text::Decimal sold =
                OrderEditing::money(lines.fieldByName(QStringLiteral("VALOR_UNITARIO")));
            const text::Decimal table =
                OrderEditing::money(lines.fieldByName(QStringLiteral("VALOR_ORIGINAL")));
            const text::Decimal amount = q * sold;
            bandOf(t, lines.fieldByName(QStringLiteral("CODIGO"))->asLargeInt()) += amount;
            t.Total += amount;
            // Signed: 3 units sold at 12.00 against a table price of 10.00 add 6.00, and the same
            // units sold at 9.00 take off 3.00.
            t.Credito += q * (sold - table);
        }
        if (!lines.isEmpty())
            lines.first();
    }
    if (exchanges.active()) {
        for (exchanges.first(); !exchanges.eof(); exchanges.next()) {
            const text::Decimal q =
                text::Decimal::fromInteger(exchanges.fieldByName(QStringLiteral("QUANTIDADE"))->asLargeInt());
            t.Trocas += q * OrderEditing::money(exchanges.fieldByName(QStringLiteral("VALOR_UNITARIO")));
        }
        if (!exchanges.isEmpty())
            exchanges.first();
    }
    // Goes negative when the exchanges are worth more than the order: 50.00 less 70.00 gives
    // -20.00.
    t.DifTroca = t.Trocas.signum() > 0 ? t.Total - t.Trocas : text::Decimal();
    return t;
}

QString OrderTotals::display(const text::Decimal& value) {
    return value.format(u"#,###,###,##0.00");
}

} // namespace varnelo::editor
