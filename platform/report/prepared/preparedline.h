#pragma once
// A straight line between two points of a prepared page.

#include "platform/report/prepared/preparedpen.h"

#include <QPointF>

namespace varnelo::report {

struct PreparedLine {
    QPointF from; // in 1/96 inch from the paper's top-left corner
    QPointF to;
    PreparedPen pen;

    bool operator==(const PreparedLine&) const = default;
};

} // namespace varnelo::report
