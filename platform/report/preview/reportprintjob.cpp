/*
 * Hands a prepared report to ReportPrinter, either directly with the caller's options or through a
 * printer set up here and shown in a dialog. In the dialog path the queue, copies and collation
 * from the options are starting values the user can change, and painting waits for acceptance.
 */
#include "platform/report/preview/reportprintjob.h"

#include "platform/report/render/printerror.h"
#include "platform/report/render/reportprinter.h"

#include <QPrintDialog>
#include <QPrinter>

namespace varnelo::report {

bool ReportPrintJob::print(const PreparedReport& report, const PrintOptions& options, bool showDialog,
                           QWidget* parent) {
    if (!showDialog) {
        ReportPrinter::print(report, options);
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    try {
        printer.setPrinterName(ReportPrinter::resolvePrinter(options.printerName));
    } catch (const PrintError&) {
        // The dialog lets the user choose a queue that exists.
    }
    printer.setCopyCount(qMax(1, options.copies));
    printer.setCollateCopies(options.collate);
    printer.setDocName(options.documentName.isEmpty() ? report.info.title : options.documentName);
    QPrintDialog dialog(&printer, parent);
    // An empty report still gives the dialog a valid range, 1 to 1; ReportPrinter::paint then
    // refuses it with PrintError.
    dialog.setMinMax(1, qMax(1, report.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int from = options.fromPage, to = options.toPage;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    ReportPrinter::print(report, printer, from, to);
    return true;
}

} // namespace varnelo::report
