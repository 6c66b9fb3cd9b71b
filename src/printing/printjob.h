#pragma once
// What the print dialog does when it prints on a dot-matrix printer, as functions that take the
// dialog's options: one order as a checking or loading copy (with its status and print count
// updated afterwards), the exchange slip of an order, and the three route reports of a
// representative. The command-line entry point runs exactly these.
//
// Every function keeps all pages it prints in one document, so a file output holds them all.
//
// Ownership: everything is borrowed from the caller. Errors: database errors and printer
// PrinterPortError propagate; an order that is not found, an unknown representative and an
// empty route report are results (with the dialog's message), not exceptions.

#include "src/printing/printqueries.h"
#include "src/printing/tsayprint.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace varnelo::db {
class TInfoIBDatabase;
class TInfoIBTransaction;
} // namespace varnelo::db

namespace varnelo::printing {

// The printer part of the dialog: the index of its port list (0..9 LPT1..LPT10, 10 "Arquivo",
// 11 "Impressora de Rede") and the file or network path.
struct PrinterChoice {
    int PortIndex = 0;
    QString Path;
};

// One order, as the dialog's "Pedidos" group sets it.
struct OrderPrintOptions {
    int OrderNumber = 0;
    int ReportType = 1;     // 0 "Conferência", 1 "Carregamento"
    bool WithObs = false;   // "Observações"
    bool TwoCopies = false; // "2 Vias"
    bool UseCat = true;     // "Usar CAT"
    bool Delivery = false;  // "Entrega"
    bool ByAddress = false; // "Ordenar por Endereço", when enabled and checked
    QString CentreName;
    QString UserName; // the login of the session
    QDateTime Now;    // the moment of printing; the current time when invalid
};

struct PrintOutcome {
    bool Printed = false;
    QString Message; // the dialog's information text when nothing was printed
};

// Steps of "print one order" for a dot-matrix printer: configure the printer, read the order,
// look up its load and lot, print, then set APTO to IMPRESSO and count the print.
PrintOutcome PrintOrder(TSayPrint& Printer, db::TInfoIBDatabase& Database,
                        db::TInfoIBTransaction& Transaction, const PrinterChoice& Choice,
                        const OrderPrintOptions& Options);

// What follows every print of an order, in two committed transactions of their own: APTO becomes
// IMPRESSO (any other status stays) and the order's print count goes up by one.
void CountOrderPrint(db::TInfoIBDatabase& Database, db::TInfoIBTransaction& Transaction, int OrderNumber);

// The page-printer form of the exchange slip, supplied by the report engine.
using PageSlipPrinter = std::function<void(const std::vector<ExchangeRow>& rows, int scope)>;

// The exchange slip of an order, on its own transaction: text when PrinterType is 0, through
// PagePrinter when it is 1. Nothing is printed when the order has no exchanges.
void PrintExchangeSlip(TSayPrint& Printer, int Scope, int PrinterType, const QString& OrderNumber,
                       db::TInfoIBDatabase& Database, const PageSlipPrinter& PagePrinter = {},
                       const QDateTime& Now = {});

// "Imprimir Individual" on a dot-matrix printer: the order (PrintOrder), then its exchange slip,
// which is looked for also when the order was not found. Both stay in one document, so a file
// output keeps the order's copies and the slip. The print dialog brackets "Imprimir Lista" the
// same way with a DocumentScope around the whole walk.
PrintOutcome PrintOrderAndExchanges(TSayPrint& Printer, db::TInfoIBDatabase& Database,
                                    db::TInfoIBTransaction& Transaction, const PrinterChoice& Choice,
                                    const OrderPrintOptions& Options);

// "Parciais": which route reports are printed.
enum class RoutePartials { All = 0, Separation = 1, Clients = 2 };

struct RoutePrintOptions {
    RouteSelection Selection;
    QString SellerText; // the representative code as typed
    RoutePartials Partials = RoutePartials::All;
    QString UserName;
    QString CentreName;
    QDateTime Now;
};

struct RouteOutcome {
    QString SellerName;
    QStringList Printed; // "commission", "separation", "clients" in printing order
    QString Message;     // the dialog's information text when it stopped or skipped a report
};

// The representative's name (vendedores.nome), trimmed; empty when there is none.
QString SellerNameOf(db::TInfoIBDatabase& Database, db::TInfoIBTransaction& Transaction, int SellerCode);

// The route reports of one representative and date range.
RouteOutcome PrintRouteReports(TSayPrint& Printer, db::TInfoIBDatabase& Database,
                               db::TInfoIBTransaction& Transaction, const PrinterChoice& Choice,
                               const RoutePrintOptions& Options);

} // namespace varnelo::printing
