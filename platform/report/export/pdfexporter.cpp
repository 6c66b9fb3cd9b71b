/*
 * Prints the selected pages into one PDF by running ReportPrinter on a QPdfWriter, and turns a
 * PrintError into an ExportError that names the path.
 */
#include "platform/report/export/pdfexporter.h"

#include "platform/report/export/exporterror.h"
#include "platform/report/render/printerror.h"
#include "platform/report/render/reportprinter.h"

#include <QFile>
#include <QPdfWriter>

namespace varnelo::report {

QStringList PdfExporter::write(const PreparedReport& report, const QString& path,
                               const ExportOptions& options) const {
    const auto [first, last] = pageRange(report, options);
    {
        // Opening the file here first gives a readable reason when the path can't be written. It
        // empties an existing file, and the block closes it before QPdfWriter takes the same path.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw ExportError(
                QStringLiteral("PDF %1: não foi possível criar: %2").arg(path, probe.errorString()),
                QStringLiteral("export"));
    }
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setTitle(report.info.title);
    writer.setCreator(report.info.creator.isEmpty() ? QStringLiteral("Varnelo") : report.info.creator);
    try {
        // pageRange() returns 0-based indices, while paint() is given 1-based page numbers.
        ReportPrinter::paint(report, writer, first + 1, last + 1);
    } catch (const PrintError& e) {
        throw ExportError(QStringLiteral("PDF %1: %2").arg(path, e.message()), QStringLiteral("export"));
    }
    return {path};
}

} // namespace varnelo::report
