#pragma once
// The border of a text or picture box, one optional stroke per side; an absent side is not drawn.

#include "platform/report/prepared/preparedpen.h"

#include <optional>

namespace varnelo::report {

struct PreparedFrame {
    std::optional<PreparedPen> left;
    std::optional<PreparedPen> top;
    std::optional<PreparedPen> right;
    std::optional<PreparedPen> bottom;

    bool isEmpty() const { return !left && !top && !right && !bottom; }
    static PreparedFrame box(const PreparedPen& pen) { return {pen, pen, pen, pen}; }

    bool operator==(const PreparedFrame&) const = default;
};

} // namespace varnelo::report
