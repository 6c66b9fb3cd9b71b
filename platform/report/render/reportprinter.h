#pragma once
// Sends prepared reports to paged devices: system print queues through QPrinter (CUPS on Linux),
// and anything else paged such as QPdfWriter. Each output page gets its own paper size and
// orientation. Errors are PrintError.

#include "platform/report/prepared/preparedreport.h"
#include "platform/report/render/printoptions.h"

#include <QPageLayout>

class QPagedPaintDevice;
class QPrinter;

namespace varnelo::report {

class ReportPrinter {
public:
    // The name users pick for "whatever the system's default printer is".
    static const QString DefaultPrinterAlias;

    // The system queue to use for `name`: the default one for "" or the alias, `name` itself when
    // such a queue exists. Throws PrintError otherwise.
    static QString resolvePrinter(const QString& name);

    // The paper of `page` with no margins, since positions count from the paper's corner.
    static QPageLayout pageLayout(const PreparedPage& page);

    // Prints to a system queue without asking anything.
    static void print(const PreparedReport& report, const PrintOptions& options);
    // Prints with a printer already set up (by a dialog, or for PDF output); copies are the printer's.
    static void print(const PreparedReport& report, QPrinter& printer, int fromPage = 0, int toPage = 0);

    // Paints pages fromPage..toPage (1-based, 0 = open end) onto the device, one device page each.
    static void paint(const PreparedReport& report, QPagedPaintDevice& device, int fromPage = 0,
                      int toPage = 0);
};

} // namespace varnelo::report
