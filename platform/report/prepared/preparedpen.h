#pragma once
// A stroke on a prepared page: frame sides, lines and shape outlines share it.

#include <QColor>

namespace varnelo::report {

struct PreparedPen {
    enum class Style {
        Solid,      // continuous
        Dash,       // long dashes
        Dot,        // dots
        DashDot,    // dash, dot
        DashDotDot, // dash, dot, dot
        Double,     // two thin parallel strokes filling the width
    };

    double width = 1.0; // in 1/96 inch; 0 draws nothing
    QColor color = Qt::black;
    Style style = Style::Solid;

    bool operator==(const PreparedPen&) const = default;
};

} // namespace varnelo::report
