/*
 * Runs whole print jobs by joining the query functions, which return rows as plain vectors, to the
 * text printers, which take those vectors. The caller's transaction is restarted for its reads and
 * writes, which works because each result is copied out before the next statement starts. The
 * order path reads, prints and then updates; the route path checks the seller, then prints up to
 * three reports under one document scope. The exchange slip opens a transaction of its own.
 */
#include "src/printing/printjob.h"

#include "platform/core/error.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/printing/documentscope.h"

#include <algorithm>

namespace varnelo::printing {

namespace {

// Runs one parameterised statement and commits it at once. Deactivating first lets StartWork begin
// a fresh transaction, so the caller must hold no uncommitted work on it. If ExecSQL throws,
// CommitWork is not reached.
void runWrite(db::TInfoIBDatabase& database, db::TInfoIBTransaction& transaction, const QString& sql,
              int orderNumber) {
    db::TInfoIBQuery q(&database, &transaction);
    transaction.setActive(false);
    transaction.StartWork();
    q.setSQL(sql);
    q.ParamByName(QStringLiteral("XPEDIDO")).setAsInteger(orderNumber);
    q.ExecSQL();
    transaction.CommitWork();
}

const QString kNoOrders = QStringLiteral("Nenhum pedido nessa faixa de data para esse representante");

} // namespace

PrintOutcome PrintOrder(TSayPrint& Printer, db::TInfoIBDatabase& Database,
                        db::TInfoIBTransaction& Transaction, const PrinterChoice& Choice,
                        const OrderPrintOptions& Options) {
    ConfigurePrinter(Printer, Choice.PortIndex, Choice.Path);
    const std::vector<OrderPrintRow> rows =
        LoadOrderPrintRows(Database, Transaction, Options.OrderNumber, Options.ByAddress);
    // The query joins the order to its product lines, so an order that exists without lines also
    // gives no rows and is reported as not found.
    if (rows.empty())
        return {false, QStringLiteral("Pedido não encontrado: ") + QString::number(Options.OrderNumber)};

    OrderTextArgs args;
    args.ReportType = Options.ReportType;
    args.WithObs = Options.WithObs;
    args.CentreName = Options.CentreName;
    // This read restarts Transaction; the rows above are already copied and stay valid.
    args.LoadLot = LoadLotOf(Database, Transaction, Options.OrderNumber);
    args.UserName = Options.UserName;
    args.TwoCopies = Options.TwoCopies;
    args.UseCat = Options.UseCat;
    args.Delivery = Options.Delivery;
    args.Now = Options.Now;
    PrintOrderText(Printer, rows, args);

    // The updates follow the print, so an order whose print failed keeps its status and count.
    CountOrderPrint(Database, Transaction, Options.OrderNumber);
    return {true, {}};
}

// The status update matches only APTO, so a reprint leaves the status alone while the count still
// grows: a null impcarreg becomes 0 + 1 = 1, and the next print makes it 2.
void CountOrderPrint(db::TInfoIBDatabase& Database, db::TInfoIBTransaction& Transaction, int OrderNumber) {
    runWrite(Database, Transaction,
             QStringLiteral(
                 "update pedidos_palm set status = 'IMPRESSO' where pedido = :XPEDIDO and status = 'APTO'"),
             OrderNumber);
    runWrite(Database, Transaction,
             QStringLiteral(
                 "update pedidos_mestre set impcarreg = coalesce(impcarreg, 0) + 1 where pedido = :XPEDIDO"),
             OrderNumber);
}

void PrintExchangeSlip(TSayPrint& Printer, int Scope, int PrinterType, const QString& OrderNumber,
                       db::TInfoIBDatabase& Database, const PageSlipPrinter& PagePrinter,
                       const QDateTime& Now) {
    // Text such as " 42 " gives 42; blank or non-numeric text ends the call without an error.
    bool ok = false;
    const int order = OrderNumber.trimmed().toInt(&ok);
    if (!ok)
        return; // no order number, no exchanges
    db::TInfoIBTransaction transaction(&Database);
    const std::vector<ExchangeRow> rows = LoadExchangeRows(Database, transaction, order);
    if (rows.empty())
        return;
    if (PrinterType == 0) {
        PrintExchangeSlipText(Printer, rows, Now);
    } else if (PrinterType == 1) {
        // Checked only once there are rows, so an order without exchanges needs no page printer.
        if (!PagePrinter)
            throw Error(QStringLiteral("A troca de mercadoria não pode ser impressa nesta impressora"),
                        QStringLiteral("exchange slip"));
        if (Scope == 0 || Scope == 1)
            PagePrinter(rows, Scope);
    }
}

PrintOutcome PrintOrderAndExchanges(TSayPrint& Printer, db::TInfoIBDatabase& Database,
                                    db::TInfoIBTransaction& Transaction, const PrinterChoice& Choice,
                                    const OrderPrintOptions& Options) {
    // Declared first so that it spans both calls and ends after the slip.
    DocumentScope command(Printer);
    const PrintOutcome outcome = PrintOrder(Printer, Database, Transaction, Choice, Options);
    // Printer type 0 selects the text slip, so the empty PagePrinter is not needed.
    PrintExchangeSlip(Printer, 0, 0, QString::number(Options.OrderNumber), Database, {}, Options.Now);
    return outcome;
}

QString SellerNameOf(db::TInfoIBDatabase& Database, db::TInfoIBTransaction& Transaction, int SellerCode) {
    db::TInfoIBQuery q(&Database, &Transaction);
    q.setSQL(QStringLiteral("select nome from vendedores where codigo = :XCODIGO"));
    q.ParamByName(QStringLiteral("XCODIGO")).setAsInteger(SellerCode);
    Transaction.setActive(false);
    Transaction.setActive(true);
    q.OpenSQL();
    q.first();
    // A blank name and a missing seller both come back empty, and PrintRouteReports refuses both.
    return q.eof() ? QString() : q.fieldByName(QStringLiteral("NOME"))->asString().trimmed();
}

RouteOutcome PrintRouteReports(TSayPrint& Printer, db::TInfoIBDatabase& Database,
                               db::TInfoIBTransaction& Transaction, const PrinterChoice& Choice,
                               const RoutePrintOptions& Options) {
    RouteOutcome out;
    out.SellerName = SellerNameOf(Database, Transaction, Options.Selection.SellerCode);
    // Stops before the printer is configured, so an unknown seller leaves it untouched.
    if (out.SellerName.isEmpty()) {
        out.Message = QStringLiteral("Representante não encontrado.");
        return out;
    }
    ConfigurePrinter(Printer, Choice.PortIndex, Choice.Path);

    RouteReportArgs args;
    args.DateFrom = Options.Selection.DateFrom;
    args.DateTo = Options.Selection.DateTo;
    args.UserName = Options.UserName;
    args.SellerCode = Options.SellerText;
    args.SellerName = out.SellerName;
    args.CentreName = Options.CentreName;
    args.Now = Options.Now;

    // One print job: a file output keeps all three reports.
    DocumentScope job(Printer);
    const RoutePartials parts = Options.Partials;
    if (parts == RoutePartials::All) {
        const std::vector<CommissionRow> rows = LoadCommissionRows(Database, Transaction, Options.Selection);
        // An empty commission report ends the whole job: the separation and client queries are not
        // run.
        if (rows.empty()) {
            out.Message = kNoOrders;
            return out;
        }
        PrintCommissionReport(Printer, rows, args);
        out.Printed << QStringLiteral("commission");
    }
    if (parts == RoutePartials::All || parts == RoutePartials::Separation) {
        std::vector<SeparationRow> rows = LoadSeparationRows(Database, Transaction, Options.Selection);
        if (Options.CentreName == u"VELDRA") {
            // Two lists: the products outside the 3000000 range, sorted by name and code, then the
            // products of that range.
            auto byNameCode = [](const SeparationRow& a, const SeparationRow& b) {
                // Names compare by character code, case-sensitively; for equal names the lower
                // code comes first.
                const int c = QString::compare(a.NOME, b.NOME);
                return c != 0 ? c < 0 : a.CODIGO_REFERENCIA < b.CODIGO_REFERENCIA;
            };
            std::vector<SeparationRow> first, second;
            for (const SeparationRow& r : rows) {
                // Both ends belong to the range: 3000000 and 3999999 go to the second list,
                // 2999999 and 4000000 to the first. A missing product code was read as 0 and lands
                // in the first.
                const bool range3 = r.CODIGO_REFERENCIA >= 3000000 && r.CODIGO_REFERENCIA <= 3999999;
                (range3 ? second : first).push_back(r);
            }
            // Stable, so lines equal in name and code keep the order the query gave them.
            std::stable_sort(first.begin(), first.end(), byNameCode);
            std::stable_sort(second.begin(), second.end(), byNameCode);
            if (!first.empty()) {
                PrintSeparationList(Printer, first, args);
                out.Printed << QStringLiteral("separation");
            }
            // When both lists have rows, "separation" stands twice in Printed.
            if (!second.empty()) {
                PrintSeparationList(Printer, second, args);
                out.Printed << QStringLiteral("separation");
            }
        } else if (!rows.empty()) {
            // Other centres get one list in the query's own order, by name and reference code.
            PrintSeparationList(Printer, rows, args);
            out.Printed << QStringLiteral("separation");
        }
    }
    if (parts == RoutePartials::All || parts == RoutePartials::Clients) {
        const std::vector<ClientListRow> rows = LoadClientListRows(Database, Transaction, Options.Selection);
        if (rows.empty()) {
            // The reports printed before this one stay in Printed, so a result can carry both a
            // message and printed names.
            out.Message = kNoOrders;
        } else {
            PrintClientList(Printer, rows, args);
            out.Printed << QStringLiteral("clients");
        }
    }
    return out;
}

} // namespace varnelo::printing
