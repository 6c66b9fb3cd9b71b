#pragma once
// One output page: the sheet it goes on and the primitives painted on it, in paint order.
// Every position is in 1/96 inch from the paper's top-left corner (margins already applied).

#include "platform/report/prepared/prepareditem.h"

#include <QMarginsF>
#include <QSizeF>
#include <vector>

namespace varnelo::report {

struct PreparedPage {
    enum class Orientation { Portrait, Landscape };

    static constexpr double UnitsPerInch = 96.0;
    static constexpr double UnitsPerMm = UnitsPerInch / 25.4;

    double widthMm = 210; // already in the page's orientation (landscape A4 is 297 x 210)
    double heightMm = 297;
    Orientation orientation = Orientation::Portrait;
    QMarginsF marginsMm = {10, 10, 10, 10}; // left, top, right, bottom; kept for page setup and printing
    std::vector<PreparedItem> items;

    QSizeF sizeUnits() const { return {widthMm * UnitsPerMm, heightMm * UnitsPerMm}; }

    bool operator==(const PreparedPage&) const = default;
};

} // namespace varnelo::report
