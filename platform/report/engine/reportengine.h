#pragma once
// ReportEngine: lays a report template out over its attached datasets ("prepare") and gives the
// prepared report — pages of positioned texts, lines, shapes, pictures and bar codes in 1/96 inch.
//
// Bands stack from the top of each page: report title, page header, column header, then per row of
// each master band its group headers (where a group's condition changes), the row, its detail
// bands and the group footers; the report summary after the data; the page footer at the bottom
// of every page. A band that does not fit starts a new page (page footer, page header, column
// header and the headers marked for reprinting). Groups may start a new page or be kept together
// on one page, and restart the page numbers ([Page], [TotalPages]; [Page#] and [TotalPages#]
// count every page). Aggregates count the rows of their band in the scope of the band they sit in
// (group, data run, page, report). When an expression uses TotalPages the layout runs twice.
//
// A before-print hook runs before each band is printed (twice per band when the layout runs
// twice); it may hide the band, change texts, visibility and band heights, as templates' scripts
// do. The template itself is never changed by a layout.
//
// Errors: prepare() throws ReportError naming the object for a dataset or field that does not
// exist, an expression that does not parse or fails, a picture that is not an image, or a report
// that would exceed the page limit.

#include "platform/report/prepared/preparedreport.h"
#include "platform/report/template/reportvalue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

namespace varnelo::report {

class BandPrintEvent;
class Report;

class ReportEngine {
public:
    using BeforePrint = std::function<void(BandPrintEvent&)>;

    struct DetailLink {
        QString detailDataSet;
        QStringList detailFields;
        QString masterDataSet;
        QStringList masterFields;
    };

    explicit ReportEngine(const Report& report);
    ~ReportEngine();

    void setBeforePrint(BeforePrint hook) { m_hook = std::move(hook); }
    // A value for [name]; takes precedence over the template's variable of that name.
    void setVariable(const QString& name, const ReportValue& value) { m_variables[name.toUpper()] = value; }
    // Rows of the detail dataset printed under a master row: those whose detail fields equal the
    // master row's fields (without a link, a detail band prints the rows its filter lets through).
    void linkDetail(const DetailLink& link) { m_links.push_back(link); }
    // The moment [Date] and [Time] show; the current time when never set.
    void setNow(const QDateTime& now) { m_now = now; }
    void setMaxPages(int pages) { m_maxPages = pages; }

    PreparedReport prepare();
    // Layout passes of the last prepare(): 2 when TotalPages was used.
    int passes() const { return m_passes; }

private:
    const Report& m_report;
    BeforePrint m_hook;
    std::map<QString, ReportValue> m_variables;
    std::vector<DetailLink> m_links;
    QDateTime m_now;
    int m_maxPages = 100000;
    int m_passes = 0;
};

} // namespace varnelo::report
