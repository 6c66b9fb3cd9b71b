#include "platform/report/export/reportexporter.h"

#include "platform/report/export/exporterror.h"

namespace varnelo::report {

std::pair<int, int> ReportExporter::pageRange(const PreparedReport& report, const ExportOptions& options) {
    const int first = qMax(1, options.fromPage);
    const int last = options.toPage <= 0 ? report.pageCount() : qMin(options.toPage, report.pageCount());
    if (first > last)
        throw ExportError(QStringLiteral("no pages to export (pages %1 to %2 of %3)")
                              .arg(first)
                              .arg(last)
                              .arg(report.pageCount()),
                          QStringLiteral("export"));
    return {first - 1, last - 1};
}

} // namespace varnelo::report
