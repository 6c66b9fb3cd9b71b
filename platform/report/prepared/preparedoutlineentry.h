#pragma once
// One line of a prepared report's outline (group titles for the preview's tree).

#include <QString>

namespace varnelo::report {

struct PreparedOutlineEntry {
    QString title;
    int level = 0; // 0 = top; an entry belongs to the nearest earlier entry of a lower level
    int page = 0;  // index into PreparedReport::pages
    double y = 0;  // 1/96 inch from the top of that page

    bool operator==(const PreparedOutlineEntry&) const = default;
};

} // namespace varnelo::report
