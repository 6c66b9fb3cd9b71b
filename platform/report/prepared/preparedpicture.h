#pragma once
// An image inside a box of a prepared page.

#include "platform/report/prepared/preparedframe.h"

#include <QColor>
#include <QImage>
#include <QRectF>

namespace varnelo::report {

struct PreparedPicture {
    QRectF rect; // in 1/96 inch from the paper's top-left corner
    QImage image;
    bool stretched = true;       // scaled to the box; otherwise drawn at one image pixel per 1/96 inch
    bool keepAspectRatio = true; // when stretched, fit inside the box without distortion
    bool center = false;         // centred in the box rather than at its top-left corner
    QColor fill;                 // invalid = transparent
    PreparedFrame frame;

    bool operator==(const PreparedPicture&) const = default;
};

} // namespace varnelo::report
