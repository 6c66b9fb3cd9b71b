#pragma once
// A geometric figure inside a box of a prepared page.

#include "platform/report/prepared/preparedpen.h"

#include <QColor>
#include <QRectF>

namespace varnelo::report {

struct PreparedShape {
    enum class Kind {
        Rectangle,
        RoundRectangle, // corners of radius `curve`
        Ellipse,
        Triangle,  // apex at the top centre, base along the bottom
        Diamond,   // corners at the middles of the sides
        Diagonal1, // line from bottom-left to top-right
        Diagonal2, // line from top-left to bottom-right
    };

    Kind kind = Kind::Rectangle;
    QRectF rect; // in 1/96 inch from the paper's top-left corner
    PreparedPen pen;
    QColor brush;     // invalid = not filled
    double curve = 0; // corner radius of RoundRectangle, 1/96 inch; 0 = a radius fit for the box

    bool operator==(const PreparedShape&) const = default;
};

} // namespace varnelo::report
