#pragma once
// Paper, orientation and margins as the page setup dialog edits them.

#include "platform/report/prepared/preparedpage.h"

namespace varnelo::report {

struct PageSettings {
    double widthMm = 210; // in the chosen orientation
    double heightMm = 297;
    PreparedPage::Orientation orientation = PreparedPage::Orientation::Portrait;
    QMarginsF marginsMm = {10, 10, 10, 10};

    static PageSettings of(const PreparedPage& page) {
        return {page.widthMm, page.heightMm, page.orientation, page.marginsMm};
    }
    bool operator==(const PageSettings&) const = default;
};

} // namespace varnelo::report
