#pragma once
// BandPrintEvent: what a before-print hook sees of the layout and may change: the band about to
// print, the page number, the current row; it may hide this print of the band, and change texts,
// visibility and heights of any object from now on (the template is not touched).
//
// Errors: naming an object that does not exist throws ReportError.

#include "platform/report/template/reportband.h"
#include "platform/report/template/reportvalue.h"

namespace varnelo::report {

class LayoutRun;

class BandPrintEvent {
public:
    BandPrintEvent(LayoutRun& run, const ReportBand& band, int row) : m_run(run), m_band(band), m_row(row) {}

    const ReportBand& band() const { return m_band; }
    QString bandName() const { return m_band.name(); }
    ReportBand::BandKind bandKind() const { return m_band.bandKind(); }
    // Physical page number, from 1.
    int pageNumber() const;
    // Row of the band's dataset (from 0), -1 for bands without one.
    int row() const { return m_row; }
    int pass() const;
    ReportValue field(const QString& dataSet, const QString& field) const;

    // Skip this print of the band.
    void setBandVisible(bool visible) { m_visible = visible; }
    bool bandVisible() const { return m_visible; }
    // From now on, for the rest of this layout.
    void setBandHeight(QStringView bandName, double height);
    void setObjectVisible(QStringView objectName, bool visible);
    void setObjectText(QStringView objectName, const QString& text);

private:
    LayoutRun& m_run;
    const ReportBand& m_band;
    int m_row;
    bool m_visible = true;
};

} // namespace varnelo::report
