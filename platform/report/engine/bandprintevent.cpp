/*
 * Forwards a hook's questions and changes to the LayoutRun that is printing, so a changed height,
 * text or visibility lands in the run's own bands and objects and outlasts the event, while
 * setBandVisible() concerns one print.
 */
#include "platform/report/engine/bandprintevent.h"

#include "platform/report/engine/layoutrun.h"

namespace varnelo::report {

int BandPrintEvent::pageNumber() const {
    return m_run.pageNumber();
}
int BandPrintEvent::pass() const {
    return m_run.pass();
}
ReportValue BandPrintEvent::field(const QString& dataSet, const QString& f) const {
    return m_run.fieldByName(dataSet, f);
}
void BandPrintEvent::setBandHeight(QStringView bandName, double height) {
    m_run.setBandHeight(bandName, height);
}
void BandPrintEvent::setObjectVisible(QStringView objectName, bool visible) {
    m_run.setObjectVisible(objectName, visible);
}
void BandPrintEvent::setObjectText(QStringView objectName, const QString& text) {
    m_run.setObjectText(objectName, text);
}

} // namespace varnelo::report
