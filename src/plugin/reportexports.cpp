/*
 * Keeps the single format list that AttachReportExports passes to an installed hook, built on the
 * first call and returned by reference for the program's lifetime.
 */
#include "src/plugin/reportexports.h"

namespace varnelo::plugin {

const QList<ReportExportFormat>& reportExportFormats() {
    static const QList<ReportExportFormat> formats{
        ReportExportFormat::Text, ReportExportFormat::Html, ReportExportFormat::Xls,
        ReportExportFormat::Pdf,  ReportExportFormat::Tiff, ReportExportFormat::Jpeg,
        ReportExportFormat::Bmp,  ReportExportFormat::Rtf,  ReportExportFormat::Xml,
    };
    return formats;
}

} // namespace varnelo::plugin
