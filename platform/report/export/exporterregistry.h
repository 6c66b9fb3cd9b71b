#pragma once
// The export formats on offer, by name, in the order they were added. It owns its exporters.

#include "platform/report/export/reportexporter.h"

#include <memory>
#include <vector>

namespace varnelo::report {

class ExporterRegistry {
public:
    // The nine standard formats: text, html, xlsx, pdf, tiff, jpeg, bmp, rtf, xml.
    static ExporterRegistry standard();

    // Replaces a format of the same name.
    void add(std::unique_ptr<ReportExporter> exporter);
    const ReportExporter* find(const QString& name) const; // case-insensitive; null when absent
    const ReportExporter& get(const QString& name) const;  // throws ExportError when absent
    QStringList names() const;
    const std::vector<std::unique_ptr<ReportExporter>>& exporters() const { return m_exporters; }

private:
    std::vector<std::unique_ptr<ReportExporter>> m_exporters;
};

} // namespace varnelo::report
