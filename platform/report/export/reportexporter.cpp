/*
 * Turns the 1-based page options into 0-based, inclusive indices clamped to the report, ready for
 * indexing its pages.
 */
#include "platform/report/export/reportexporter.h"

#include "platform/report/export/exporterror.h"

namespace varnelo::report {

std::pair<int, int> ReportExporter::pageRange(const PreparedReport& report, const ExportOptions& options) {
    const int first = qMax(1, options.fromPage);
    // Zero or less means through the last page. With 10 pages, 3 to 99 gives {2, 9}; an empty
    // report gives last = 0 and throws below.
    const int last = options.toPage <= 0 ? report.pageCount() : qMin(options.toPage, report.pageCount());
    if (first > last)
        throw ExportError(QStringLiteral("Nenhuma página a exportar (páginas %1 a %2 de %3)")
                              .arg(first)
                              .arg(last)
                              .arg(report.pageCount()),
                          QStringLiteral("export"));
    return {first - 1, last - 1};
}

} // namespace varnelo::report
