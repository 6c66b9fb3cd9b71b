#pragma once
// Spreadsheet (.xlsx) through libxlsxwriter: the texts of all pages on one sheet, placed by
// CellGrid; numbers in the regional form become numeric cells.

#include "platform/report/export/reportexporter.h"

namespace varnelo::report {

class XlsxExporter : public ReportExporter {
public:
    QString name() const override { return QStringLiteral("xlsx"); }
    QString title() const override { return QStringLiteral("Excel workbook"); }
    QString suffix() const override { return QStringLiteral("xlsx"); }
    QStringList write(const PreparedReport& report, const QString& path,
                      const ExportOptions& options = {}) const override;
};

} // namespace varnelo::report
