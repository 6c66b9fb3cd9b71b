#pragma once
// What the name of a waiting order file says, by character position counted from 1: 4-7 the
// seller, 8-21 the creation time (yyyymmddhhnnss), 28-35 the total with two implied decimals
// ("00012345" is 123,45). The name is the part of a listed path after its last backslash or colon.
//
// Errors: parse() throws text::ConversionError quoting the value that is no number or no moment.

#include "platform/text/regionalsettings.h"

#include <QDateTime>
#include <QString>

namespace varnelo::integrations {

struct OrderFileName {
    int seller = 0;
    QDateTime created;
    double total = 0;

    static OrderFileName parse(const QString& listedPath);
    static QString fileName(const QString& listedPath);
    // Where the service keeps an imported order's items: the stored path's folder, then
    // "<mmm>-<yyyy>\<seller>\<name>.ixml" with the month abbreviated as the regional settings say.
    static QString itemsPath(const QString& storedPath, const text::RegionalSettings& settings);
};

} // namespace varnelo::integrations
