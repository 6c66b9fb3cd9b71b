#pragma once
// Plain text: the memos of each page laid out on a character grid of fixed cells, pages separated
// by a form feed; UTF-8. Lines, shapes, pictures and bar codes have no text and are left out.

#include "platform/report/export/reportexporter.h"

namespace varnelo::report {

class TextExporter : public ReportExporter {
public:
    static constexpr double CellWidth = 7.2;   // 1/96 inch: about 13 characters per inch
    static constexpr double CellHeight = 16.0; // 6 lines per inch

    QString name() const override { return QStringLiteral("text"); }
    QString title() const override { return QStringLiteral("Text file"); }
    QString suffix() const override { return QStringLiteral("txt"); }
    QStringList write(const PreparedReport& report, const QString& path,
                      const ExportOptions& options = {}) const override;

    // One page as lines of text (trailing blanks and empty trailing lines removed).
    static QStringList pageLines(const PreparedPage& page);
};

} // namespace varnelo::report
