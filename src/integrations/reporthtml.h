#pragma once
// The body of a scheduled e-mail report: a bordered white table whose first yellow line, spanning
// every column, holds the title and the centre, then a yellow line of column titles, then one line
// per row. A null value is "-", a floating-point, currency or exact-decimal column is written with
// the amount mask "#,###,###,##0.00" and the regional separators, a date or time in the regional
// short date and long time, any other value as its text.
// Titles and values are HTML-escaped, so a "<" or "&" in the data shows as itself.

#include "platform/text/regionalsettings.h"

#include <QString>

namespace varnelo::dataset {
class TClientDataSet;
}

namespace varnelo::integrations {

// Reads every row of `rows` from the first (the cursor ends after the last).
QString ReportHtml(dataset::TClientDataSet& rows, const QString& title, const QString& centre,
                   const text::RegionalSettings& regional = text::RegionalSettings::current());

} // namespace varnelo::integrations
