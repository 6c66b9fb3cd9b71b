#pragma once
// The order documents for page printers: the checking copy (frxReport1, dataset
// "DBConferencia"), the loading copy (frxReport2, "DBCarregamento") and the exchange slip
// (frxReport3, "DBTroca"). The templates are .fr3 files compiled in as resources; they are read
// and laid out by the report engine like any template a user keeps.
//
// Errors: a template that does not load or lay out throws the report engine's ReportError.

#include "platform/report/prepared/preparedreport.h"
#include "platform/text/decimal.h"
#include "src/printing/exchangerow.h"
#include "src/printing/orderprintrow.h"

#include <QDateTime>
#include <array>
#include <memory>
#include <vector>

class QWidget;

namespace varnelo::report {
class Report;
}

namespace varnelo::printing {

// "frxReport1", "frxReport2" or "frxReport3", read from the resources.
std::unique_ptr<report::Report> LoadPrintTemplate(const QString& name);

// The first pass over an order's rows.
struct OrderReportFigures {
    text::Decimal Items, Tyres, Bicycles, Rims;
    std::array<text::Decimal, 4> T{}; // TOTAL per payment term "1".."4"
    std::array<text::Decimal, 4> V{}; // the same with CAT applied when asked
    text::Decimal Weight;
    QString Family; // of the last row: "MOTO" or "BICICLETA"

    static OrderReportFigures of(const std::vector<OrderPrintRow>& rows, bool useCat);
    // T rounded half up, "-" when 0.
    QString rounded(int term) const;
};

struct OrderReportArgs {
    int ReportType = 1; // 0 checking copy, 1 loading copy
    bool WithBarcodes = true;
    bool WithObs = false;
    QString LoadLot;
    QString UserName;
    bool UseCat = true;
    bool Delivery = false;
    QDateTime Now; // [Date] and [Time]; the current time when invalid
};

// Fills the template (frxReport1 or frxReport2 by ReportType) for the order and lays it out.
report::PreparedReport PrepareOrderReport(const std::vector<OrderPrintRow>& rows,
                                          const OrderReportArgs& args);

// The exchange slip laid out over the exchange rows.
report::PreparedReport PrepareExchangeSlip(const std::vector<ExchangeRow>& rows, const QDateTime& now = {});

// Sends a page document to the default printer ("Padrão") with its copies, after the printer
// dialog when asked; false when the user cancelled the dialog. A queue that does not exist throws
// the report engine's PrintError.
bool PrintPageDocument(const report::PreparedReport& prepared, int copies, bool askPrinter,
                       QWidget* parent = nullptr);

} // namespace varnelo::printing
