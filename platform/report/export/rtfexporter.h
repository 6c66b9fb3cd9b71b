#pragma once
// Rich Text: one section per page with the paper's size, each text an absolutely positioned frame
// (positions in twips from the paper's corner), pictures as embedded PNG. Lines and shapes have
// no portable form in RTF and are left out; bar codes go in as pictures.

#include "platform/report/export/reportexporter.h"

namespace varnelo::report {

class RtfExporter : public ReportExporter {
public:
    static constexpr double TwipsPerUnit = 1440.0 / 96.0;

    QString name() const override { return QStringLiteral("rtf"); }
    QString title() const override { return QStringLiteral("Rich Text document"); }
    QString suffix() const override { return QStringLiteral("rtf"); }
    QStringList write(const PreparedReport& report, const QString& path,
                      const ExportOptions& options = {}) const override;

    // Text escaped for RTF: control characters quoted, everything beyond ASCII as \uN?.
    static QByteArray escape(const QString& text);
};

} // namespace varnelo::report
