#pragma once
// LineView: a straight line from (Left, Top) to (Left + Width, Top + Height) of its band; the
// stroke comes from the frame's colour, width and style.

#include "platform/report/template/reportcomponent.h"

namespace varnelo::report {

class LineView : public ReportComponent {
public:
    LineView() : ReportComponent(QStringLiteral("TfrxLineView")) {}
    bool diagonal() const { return flag(u"Diagonal", false); }
};

} // namespace varnelo::report
