#pragma once
// ReportPage: a report page of a template (or the data page, which only holds data components):
// paper size code, size in millimetres in the page's orientation, orientation and margins, and the
// bands and objects it contains.

#include "platform/report/template/reportcomponent.h"

#include <vector>

namespace varnelo::report {

class ReportBand;

class ReportPage : public ReportComponent {
public:
    enum class Orientation { Portrait, Landscape };

    explicit ReportPage(QString className = QStringLiteral("TfrxReportPage"));

    // Windows paper codes: 1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5, 256 custom size.
    int paperSize() const { return int(integer(u"PaperSize", 9)); }
    // Sets the code and, below 256, its standard size in the current orientation.
    void setPaperSize(int code);
    double paperWidthMm() const;
    double paperHeightMm() const;
    // A custom size (code 256), in the current orientation.
    void setPaperMm(double width, double height);
    Orientation orientation() const;
    // Swaps width and height (and the margins) when the orientation changes, as a page turned on
    // its side does.
    void setOrientation(Orientation o);
    double leftMarginMm() const { return number(u"LeftMargin", 10); }
    double rightMarginMm() const { return number(u"RightMargin", 10); }
    double topMarginMm() const { return number(u"TopMargin", 10); }
    double bottomMarginMm() const { return number(u"BottomMargin", 10); }
    void setMarginsMm(double left, double top, double right, double bottom);

    // The area inside the margins, in 1/96 inch.
    double printableWidth() const;
    double printableHeight() const;

    std::vector<ReportBand*> bands() const;
    ReportBand* bandByName(QStringView name) const;

    // Standard size of a paper code in portrait, millimetres; false for unknown codes.
    static bool standardSize(int code, double& widthMm, double& heightMm);
};

} // namespace varnelo::report
