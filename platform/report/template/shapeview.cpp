/*
 * Maps the "Shape" attribute to the enum and back through one table of names, whose order must
 * match the enum's.
 */
#include "platform/report/template/shapeview.h"

namespace varnelo::report {

namespace {

const char* const kShapeNames[] = {"skRectangle", "skRoundRectangle", "skEllipse",  "skTriangle",
                                   "skDiamond",   "skDiagonal1",      "skDiagonal2"};

} // namespace

ShapeView::Shape ShapeView::shape() const {
    QString s = attribute(u"Shape");
    for (int i = 0; i < 7; ++i) {
        // An index works too: "2" and "skEllipse" both give Ellipse.
        if (s == QLatin1String(kShapeNames[i]) || s == QString::number(i)) {
            return Shape(i);
        }
    }
    return Shape::Rectangle;
}

void ShapeView::setShape(Shape s) {
    // The default is stored as no attribute, which shape() reads back as Rectangle.
    if (s == Shape::Rectangle) {
        removeAttribute(u"Shape");
    } else {
        setAttribute(QStringLiteral("Shape"), QLatin1String(kShapeNames[int(s)]));
    }
}

} // namespace varnelo::report
