#pragma once
// HTML: each page a block of the paper's size with its primitives absolutely positioned in CSS
// pixels (which are 1/96 inch); lines and shapes as inline SVG, pictures and bar codes as embedded
// PNG. The output is also well-formed XML.

#include "platform/report/export/reportexporter.h"

namespace varnelo::report {

class HtmlExporter : public ReportExporter {
public:
    QString name() const override { return QStringLiteral("html"); }
    QString title() const override { return QStringLiteral("HTML page"); }
    QString suffix() const override { return QStringLiteral("html"); }
    QStringList write(const PreparedReport& report, const QString& path,
                      const ExportOptions& options = {}) const override;
};

} // namespace varnelo::report
