#pragma once
// The data-gathering side of the text reports: the order print query, the exchange query and the
// three route-report queries, run through TInfoIBQuery and read into the plain rows the layouts
// take. Every value the user or the caller chose travels as a bound parameter or is applied to the
// rows read; none becomes SQL text.
//
// Ownership: database and transaction are borrowed; each function restarts the transaction
// before its query, as the print dialog does. Errors: database errors propagate unchanged.

#include "src/printing/clientlistrow.h"
#include "src/printing/commissionrow.h"
#include "src/printing/exchangerow.h"
#include "src/printing/orderprintrow.h"
#include "src/printing/separationrow.h"
#include "src/printing/textreports.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace varnelo::db {
class TInfoIBDatabase;
class TInfoIBTransaction;
} // namespace varnelo::db

namespace varnelo::printing {

// The order print query for one order (":XPEDIDO"); by address: GALPAO1 first.
QString OrderPrintSql(bool byAddress);
std::vector<OrderPrintRow> LoadOrderPrintRows(db::TInfoIBDatabase& database,
                                              db::TInfoIBTransaction& transaction, int orderNumber,
                                              bool byAddress);

// The exchange query for one order (":XPEDIDO").
QString ExchangeSql();
std::vector<ExchangeRow> LoadExchangeRows(db::TInfoIBDatabase& database, db::TInfoIBTransaction& transaction,
                                          int orderNumber);

// "prest" of the order's lot: load + "/" + lot, empty when the order is in no lot.
QString LoadLotOf(db::TInfoIBDatabase& database, db::TInfoIBTransaction& transaction, int orderNumber);

// What selects the orders of the route reports. Every value travels as a bound parameter or is
// applied to the rows read; none becomes SQL text.
struct RouteSelection {
    QDate DateFrom;
    QDate DateTo;
    int SellerCode = 0;
    std::vector<int> Exceptions; // order numbers left out
    // "Por Seleção": the orders are filtered by the main window's filters instead of the
    // write-off condition. Empty texts (or "TODOS") mean no filter.
    bool BySelection = false;
    QString LaunchFilter;  // pedidos_palm.lancado
    QString OrderType;     // pedidos_palm.tipo_pedido
    QString PaymentFilter; // contained in pedidos_palm.pgto
    // The main window's status filter: orders whose pedidos_palm.status is one of these. Not set:
    // every status; an empty list: no order.
    std::optional<std::vector<QString>> Statuses;
    // The main window's selection list ("Seleção" on): only these orders; empty: no restriction.
    std::vector<int> SelectedOrders;
};

// The SQL of a route report (exposed for tests); parameters :XDATA1, :XDATA2, :XVENDEDOR, ...
// The order-number lists (exceptions, selection) are applied to the rows read, not in the SQL.
QString RouteReportSql(RouteReportKind kind, const RouteSelection& selection);

std::vector<CommissionRow> LoadCommissionRows(db::TInfoIBDatabase& database,
                                              db::TInfoIBTransaction& transaction,
                                              const RouteSelection& selection);
std::vector<SeparationRow> LoadSeparationRows(db::TInfoIBDatabase& database,
                                              db::TInfoIBTransaction& transaction,
                                              const RouteSelection& selection);
std::vector<ClientListRow> LoadClientListRows(db::TInfoIBDatabase& database,
                                              db::TInfoIBTransaction& transaction,
                                              const RouteSelection& selection);

// Parses the exception answer of the route reports: blanks and control characters trimmed;
// every character must be a digit, ";", a backspace or a carriage return, else ConversionError
// "Dados inválidos como exceção". No digit at all: no exceptions.
std::vector<int> ParseExceptionList(const QString& answer);

} // namespace varnelo::printing
