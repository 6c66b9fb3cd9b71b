/*
 * Holds the exporters in one vector and looks them up by name, ignoring case. Since add() replaces
 * an exporter of the same name, a lookup has at most one match. Error texts and listings follow
 * the order of the vector.
 */
#include "platform/report/export/exporterregistry.h"

#include "platform/report/export/bmpexporter.h"
#include "platform/report/export/exporterror.h"
#include "platform/report/export/htmlexporter.h"
#include "platform/report/export/jpegexporter.h"
#include "platform/report/export/pdfexporter.h"
#include "platform/report/export/rtfexporter.h"
#include "platform/report/export/spreadsheetxmlexporter.h"
#include "platform/report/export/textexporter.h"
#include "platform/report/export/tiffexporter.h"
#include "platform/report/export/xlsxexporter.h"

namespace varnelo::report {

// The order of these calls is the order names() and exporters() report.
ExporterRegistry ExporterRegistry::standard() {
    ExporterRegistry registry;
    registry.add(std::make_unique<TextExporter>());
    registry.add(std::make_unique<HtmlExporter>());
    registry.add(std::make_unique<XlsxExporter>());
    registry.add(std::make_unique<PdfExporter>());
    registry.add(std::make_unique<TiffExporter>());
    registry.add(std::make_unique<JpegExporter>());
    registry.add(std::make_unique<BmpExporter>());
    registry.add(std::make_unique<RtfExporter>());
    registry.add(std::make_unique<SpreadsheetXmlExporter>());
    return registry;
}

// The exporter must not be null, as its name is read. A replacement takes over the old one's
// position and destroys it, so pointers obtained earlier from find() for that name become invalid.
void ExporterRegistry::add(std::unique_ptr<ReportExporter> exporter) {
    for (auto& existing : m_exporters) {
        if (existing->name().compare(exporter->name(), Qt::CaseInsensitive) == 0) {
            existing = std::move(exporter);
            return;
        }
    }
    m_exporters.push_back(std::move(exporter));
}

// The registry keeps ownership; the pointer is good until that exporter is replaced or the
// registry goes away.
const ReportExporter* ExporterRegistry::find(const QString& name) const {
    for (const auto& exporter : m_exporters) {
        if (exporter->name().compare(name, Qt::CaseInsensitive) == 0)
            return exporter.get();
    }
    return nullptr;
}

const ReportExporter& ExporterRegistry::get(const QString& name) const {
    if (const ReportExporter* exporter = find(name))
        return *exporter;
    // Lists the known names so that a mistyped format can be corrected from the message.
    throw ExportError(QStringLiteral("Formato de exportação desconhecido \"%1\" (conhecidos: %2)")
                          .arg(name, names().join(QStringLiteral(", "))),
                      QStringLiteral("export"));
}

QStringList ExporterRegistry::names() const {
    QStringList result;
    for (const auto& exporter : m_exporters)
        result << exporter->name();
    return result;
}

} // namespace varnelo::report
