/*
 * Lays the report out once and, if that pass met a total-pages reference, again in a fresh run
 * that is given the page counts of the first.
 */
#include "platform/report/engine/reportengine.h"

#include "platform/report/engine/layoutrun.h"

namespace varnelo::report {

ReportEngine::ReportEngine(const Report& report) : m_report(report) {}

ReportEngine::~ReportEngine() = default;

PreparedReport ReportEngine::prepare() {
    LayoutRun::Settings s;
    s.report = &m_report;
    s.hook = &m_hook;
    s.variables = &m_variables;
    s.links = &m_links;
    // Read once, so both passes work with the same moment.
    s.now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
    s.maxPages = m_maxPages;
    s.pass = 1;
    LayoutRun first(s);
    PreparedReport out = first.run();
    m_passes = 1;
    if (first.usesTotalPages()) {
        s.pass = 2;
        s.totalPages = out.pageCount();
        s.runTotals = first.runTotals();
        LayoutRun second(s);
        out = second.run();
        m_passes = 2;
    }
    return out;
}

} // namespace varnelo::report
