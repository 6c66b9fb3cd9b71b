#pragma once
// The XML spreadsheet format of office suites (the 2003 "Workbook" vocabulary): one worksheet,
// cells placed by CellGrid, numbers in the regional form as numeric cells.

#include "platform/report/export/reportexporter.h"

namespace varnelo::report {

class SpreadsheetXmlExporter : public ReportExporter {
public:
    QString name() const override { return QStringLiteral("xml"); }
    QString title() const override { return QStringLiteral("XML spreadsheet"); }
    QString suffix() const override { return QStringLiteral("xml"); }
    QStringList write(const PreparedReport& report, const QString& path,
                      const ExportOptions& options = {}) const override;
};

} // namespace varnelo::report
