#pragma once
// The statements of the order list and of the cancelled orders. The order list: the columns of
// the order grid, the joins, the header-date range and one condition per active filter in the
// filter panel's order, ordered by seller, order and date. The value typed in the search box travels as the
// bound parameter XTIPO; everything else written into the text is a fixed item of a list, a number or a date
// literal.
//
// When "TODOS" and every status are unchecked the statement selects nothing (an always-false
// status condition): no status asked for, no order shown.
//
// Errors: none; the search text of a numeric kind that is no number counts as 0.

#include "src/inbox/orderfilters.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace varnelo::inbox {

class OrderListQuery {
public:
    struct Statement {
        QString sql;
        QList<QPair<QString, QVariant>> params; // name without the colon, value
    };

    static Statement build(const OrderFilters& filters);
    // The cancelled orders of the period Data1..Data2, of one seller (-1 for all): the date bounds
    // travel as the date parameters XDATA1 to XDATA6.
    static Statement cancelled(const QDate& data1, const QDate& data2, int seller);
    // "Carreg Em" shows the lot's opening date only for this status choice.
    static bool showsLoadDate(const OrderFilters& filters);
};

} // namespace varnelo::inbox
