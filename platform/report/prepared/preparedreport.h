#pragma once
// The result of laying a report out: pages of positioned primitives, ready to paint, export,
// save and load. A plain value; it owns its pages and images and knows nothing of templates.

#include "platform/report/prepared/prepareddocumentinfo.h"
#include "platform/report/prepared/preparedoutlineentry.h"
#include "platform/report/prepared/preparedpage.h"

#include <vector>

namespace varnelo::report {

struct PreparedReport {
    std::vector<PreparedPage> pages;
    std::vector<PreparedOutlineEntry> outline; // in page order
    PreparedDocumentInfo info;

    int pageCount() const { return static_cast<int>(pages.size()); }
    bool isEmpty() const { return pages.empty(); }

    bool operator==(const PreparedReport&) const = default;
};

} // namespace varnelo::report
