#pragma once
// ShapeView: a rectangle, rounded rectangle, ellipse, triangle, diamond or diagonal inside its box;
// outline from the frame, fill from the fill colour.

#include "platform/report/template/reportcomponent.h"

namespace varnelo::report {

class ShapeView : public ReportComponent {
public:
    enum class Shape { Rectangle, RoundRectangle, Ellipse, Triangle, Diamond, Diagonal1, Diagonal2 };

    ShapeView() : ReportComponent(QStringLiteral("TfrxShapeView")) {}
    Shape shape() const;
    void setShape(Shape s);
    double curve() const { return number(u"Curve", 0); }
};

} // namespace varnelo::report
