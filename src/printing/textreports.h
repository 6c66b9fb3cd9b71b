#pragma once
// The documents printed on a dot-matrix printer: the route reports of a sales representative
// (commission report, separation list, client list), the order copies (checking copy, loading
// copies) and the goods-exchange slip. Each builder lays out rows already in memory, page by page,
// through TSayPrint; the queries that fill the rows live in printqueries.h.
//
// Every builder prints one document: its pages are kept together in an output file (see
// TSayPrint::BeginDocument). A full last page never has its footer printed over its lines: when
// the lines reach the footer's first row, the page is closed and the footer stands at its usual
// rows on a new page with the page header.
//
// Errors: the printer's PrinterPortError ends the document where it was; nothing is caught.

#include "platform/text/decimal.h"
#include "src/printing/clientlistrow.h"
#include "src/printing/commissionrow.h"
#include "src/printing/exchangerow.h"
#include "src/printing/orderprintrow.h"
#include "src/printing/separationrow.h"
#include "src/printing/tsayprint.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <vector>

namespace varnelo::printing {

// A dashed line: "-" at columns 1 to 79 of Row, at the pitch in force.
void PrintRule(TSayPrint& Printer, int Row);

// The warehouse location text of a product: slot 1 as "GALPAO(10)-RUA-COLUNA-LOCAL", or slot 2
// when slot 1 holds the unused marker "-----", or slot 3 when slot 2 does too.
QString Location(const std::array<QString, 3>& Galpao, const std::array<QString, 3>& Rua,
                 const std::array<QString, 3>& Coluna, const std::array<QString, 3>& Local);
inline QString Location(const OrderPrintRow& row) {
    return Location(row.GALPAO, row.RUA, row.COLUNA, row.LOCAL);
}
inline QString Location(const SeparationRow& row) {
    return Location(row.GALPAO, row.RUA, row.COLUNA, row.LOCAL);
}

// What the route reports print in their headers. Now is the moment of printing (the current
// time when invalid).
struct RouteReportArgs {
    QDate DateFrom;
    QDate DateTo;
    QString UserName;
    QString SellerCode;
    QString SellerName;
    QString CentreName;
    QDateTime Now;
};

enum class RouteReportKind { Commission = 1, Separation = 2, Clients = 3 };

// "RELATORIO DE VENDEDORES": one line per order (consecutive rows of one PEDIDO), with the
// order's values and commissions per payment term, and the report totals.
void PrintCommissionReport(TSayPrint& Printer, const std::vector<CommissionRow>& Rows,
                           const RouteReportArgs& Args);
// "RELATORIO DE SEPARACAO - ...": one line per order line, grouped by product
// (consecutive rows of one CODIGO_REFERENCIA) with the product's quantity and location.
void PrintSeparationList(TSayPrint& Printer, const std::vector<SeparationRow>& Rows,
                         const RouteReportArgs& Args);
// "RELATORIO DOS CLIENTES": one line per order with its client.
void PrintClientList(TSayPrint& Printer, const std::vector<ClientListRow>& Rows, const RouteReportArgs& Args);

// The options of one order print (the print dialog's check boxes).
struct OrderTextArgs {
    int ReportType = 1; // 0 checking copy, 1 loading copy
    bool WithObs = false;
    QString CentreName;
    QString LoadLot;
    QString UserName;
    bool TwoCopies = false;
    bool UseCat = true;
    bool Delivery = false;
    QDateTime Now;
};

// The figures computed over all rows of an order before its copies are printed.
struct OrderSummary {
    text::Decimal Normal, Band50, Band60, Band70, Band80, Band90; // TOTAL per code range
    std::array<text::Decimal, 5> T{};                             // TOTAL per payment term "1".."5"
    std::array<QString, 4> P; // PGTO_STR of the last row with term "1".."4"
    bool Bicycles = false;
    bool Motorcycles = false;
    int Sheets = 1;

    static OrderSummary of(const std::vector<OrderPrintRow>& rows);
};

// One order: the checking copy, or the loading copy(ies) with the family split and the shared
// page counter.
void PrintOrderText(TSayPrint& Printer, const std::vector<OrderPrintRow>& Rows, const OrderTextArgs& Args);

// The family filter of a loading copy.
enum class FamilyFilter { None, Bicycles, Motorcycles };

// "CONFERENCIA" of all rows. Page is the shared page counter.
void PrintCheckingCopy(TSayPrint& Printer, const std::vector<OrderPrintRow>& Rows,
                       const OrderSummary& Summary, const OrderTextArgs& Args, int& Page);
// "CARREGAMENTO" of the rows of the filter's family. Page is the shared page counter.
void PrintLoadingCopy(TSayPrint& Printer, const std::vector<OrderPrintRow>& Rows, const OrderSummary& Summary,
                      const OrderTextArgs& Args, FamilyFilter Filter, int& Page);

// "TROCA DE MERCADORIA" (text form); nothing is printed without rows.
void PrintExchangeSlipText(TSayPrint& Printer, const std::vector<ExchangeRow>& Rows,
                           const QDateTime& Now = {});

} // namespace varnelo::printing
