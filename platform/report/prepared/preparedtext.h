#pragma once
// A text box on a prepared page. The text is final (expressions evaluated, formats applied);
// the renderer only lays it out inside the box, less the gaps.

#include "platform/report/prepared/preparedfont.h"
#include "platform/report/prepared/preparedframe.h"

#include <QColor>
#include <QRectF>
#include <QString>

namespace varnelo::report {

struct PreparedText {
    enum class HAlign {
        Left,
        Right,
        Center,
        Justify, // lines but the last of a paragraph stretched to the box width
    };
    enum class VAlign { Top, Center, Bottom };

    QRectF rect;  // in 1/96 inch from the paper's top-left corner
    QString text; // lines separated by '\n'
    PreparedFont font;
    QColor color = Qt::black;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool clipped = true;    // text outside the box is cut off
    double rotation = 0;    // degrees, counter-clockwise; 90 reads upwards
    double gapX = 2;        // inner padding left and right, 1/96 inch
    double gapY = 1;        // inner padding top and bottom
    double lineSpacing = 2; // extra space between lines, 1/96 inch
    QColor fill;            // invalid = transparent
    PreparedFrame frame;
    QString name; // the template object it came from (find, outline, editing)

    bool operator==(const PreparedText&) const = default;
};

} // namespace varnelo::report
