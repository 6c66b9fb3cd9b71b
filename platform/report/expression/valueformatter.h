#pragma once
// ValueFormatter: a report value as the text a memo prints — plainly (whole numbers in digits,
// other numbers with the regional decimal separator, dates in the short date form, times in the
// long time form) or through a display format. A null value prints empty.
//
// Number patterns: "%w.dn" thousands separators and d decimals, "%w.dm" the same as money with
// the currency sign, "%w.df" fixed d decimals, "%d" whole, "%g" shortest; anything else (with "#"
// or "0") is a number mask. Never throws: a value that does not fit the format prints plainly.

#include "platform/report/expression/displayformat.h"
#include "platform/report/template/reportvalue.h"

namespace varnelo::report {

class ValueFormatter {
public:
    static QString plain(const ReportValue& value);
    static QString format(const ReportValue& value, const DisplayFormat& format);
};

} // namespace varnelo::report
