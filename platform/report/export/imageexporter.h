#pragma once
// The raster formats: each page painted at the chosen resolution into its own image file through
// Qt's image writers. Subclasses name the format.

#include "platform/report/export/reportexporter.h"

namespace varnelo::report {

class ImageExporter : public ReportExporter {
public:
    QStringList write(const PreparedReport& report, const QString& path,
                      const ExportOptions& options = {}) const override;

    // The file of the page at `index` within the export (0 = `path` itself).
    static QString pagePath(const QString& path, int index);

protected:
    virtual QByteArray writerFormat() const = 0; // Qt image format name
};

} // namespace varnelo::report
