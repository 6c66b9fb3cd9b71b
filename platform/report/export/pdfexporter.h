#pragma once
// PDF through QPdfWriter: vector text with embedded fonts, one PDF page per prepared page.

#include "platform/report/export/reportexporter.h"

namespace varnelo::report {

class PdfExporter : public ReportExporter {
public:
    QString name() const override { return QStringLiteral("pdf"); }
    QString title() const override { return QStringLiteral("PDF document"); }
    QString suffix() const override { return QStringLiteral("pdf"); }
    QStringList write(const PreparedReport& report, const QString& path,
                      const ExportOptions& options = {}) const override;
};

} // namespace varnelo::report
