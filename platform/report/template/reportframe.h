#pragma once
// The border of an object as a template states it: which sides, one colour, width and style for
// all of them, and per-side colour, width and style where the file gives them.

#include <QColor>
#include <array>

namespace varnelo::report {

struct ReportFrame {
    enum Side { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    enum class Style { Solid, Dash, Dot, DashDot, DashDotDot, Double, AltDot, Square };

    struct Line {
        QColor color = Qt::black;
        double width = 1;
        Style style = Style::Solid;
        bool operator==(const Line&) const = default;
    };

    unsigned sides = 0;        // bit mask: 1 left, 2 right, 4 top, 8 bottom
    std::array<Line, 4> lines; // indexed by Side
    bool has(Side s) const { return (sides & (1u << s)) != 0; }

    bool operator==(const ReportFrame&) const = default;
};

// Colour numbers as the templates store them: 0x00BBGGRR, negative system colours, 0x1FFFFFFF for "none".
QColor colorFromTemplate(long long value);
long long colorToTemplate(const QColor& color);

} // namespace varnelo::report
