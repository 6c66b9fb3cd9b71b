#pragma once
// AttachReportExports: gives a report the export formats its preview offers. The report engine is
// not part of the session, so this is a seam: the engine (or whoever wires it into the module)
// installs, once per report class, the routine that attaches its export filters,
//
//     ReportExportHook<report::Report>::attach = [](report::Report& r, const QList<ReportExportFormat>& f) {
//     ... };
//
// and every caller asks for the same nine formats through AttachReportExports(report). Until a hook
// is installed for a report class, AttachReportExports returns false and the report offers none.

#include <QList>
#include <functional>

namespace varnelo::plugin {

enum class ReportExportFormat {
    Text, // plain text
    Html,
    Xls, // spreadsheet
    Pdf,
    Tiff,
    Jpeg,
    Bmp,
    Rtf,
    Xml,
};

// The formats every report of the module offers, in this order.
const QList<ReportExportFormat>& reportExportFormats();

template <class Report> struct ReportExportHook {
    static inline std::function<void(Report&, const QList<ReportExportFormat>&)> attach;
};

// True when a hook for Report is installed and was called.
template <class Report> bool AttachReportExports(Report& report) {
    const auto& hook = ReportExportHook<Report>::attach;
    if (!hook)
        return false;
    hook(report, reportExportFormats());
    return true;
}

} // namespace varnelo::plugin
