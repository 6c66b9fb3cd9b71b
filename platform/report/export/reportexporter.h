#pragma once
// One export format of prepared reports. Exporters are stateless and registered by name in an
// ExporterRegistry; each writes real files that the format's usual reader opens. Errors are ExportError.

#include "platform/report/export/exportoptions.h"
#include "platform/report/prepared/preparedreport.h"

#include <QString>
#include <QStringList>

namespace varnelo::report {

class ReportExporter {
public:
    virtual ~ReportExporter() = default;

    virtual QString name() const = 0;   // registry key, lower case ("pdf")
    virtual QString title() const = 0;  // for menus and file dialogs ("PDF document")
    virtual QString suffix() const = 0; // file name suffix without the dot

    // Writes the report (or its page range) to `path` and returns every file written: formats of
    // one page per file write `path` for the first page and `name_2.suffix` onwards for the rest.
    virtual QStringList write(const PreparedReport& report, const QString& path,
                              const ExportOptions& options = {}) const = 0;

    QString fileFilter() const { return QStringLiteral("%1 (*.%2)").arg(title(), suffix()); }

protected:
    // The 0-based page indices the options select; throws ExportError when none.
    static std::pair<int, int> pageRange(const PreparedReport& report, const ExportOptions& options);
};

} // namespace varnelo::report
