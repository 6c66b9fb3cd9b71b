/*
 * Builds one HTML table as a string from a data set. ReportHtml() writes the two heading lines,
 * then walks the cursor from the first row to the end and asks cellText() for the text of each
 * field. cellText() picks the format by data type and does not escape, so its caller has to do
 * that.
 */
#include "src/integrations/reporthtml.h"

#include "platform/dataset/tclientdataset.h"
#include "platform/dataset/tfield.h"
#include "platform/text/dateformat.h"
#include "platform/text/decimal.h"
#include "platform/text/numberformat.h"

namespace varnelo::integrations {

namespace {

QString cellText(const dataset::TField& f, const text::RegionalSettings& regional) {
    // Tested before the type, so no typed read below meets a null. An empty text that is not null
    // gives an empty cell.
    if (f.isNull())
        return QStringLiteral("-");
    switch (f.dataType()) {
    case dataset::ftFloat:
    case dataset::ftCurrency:
        return text::formatFloat(text::kAmountMask, f.asFloat(), regional);
    case dataset::ftBCD:
    case dataset::ftFMTBcd:
        // Built from the unscaled integer and the scale, without a detour through a double: 12345
        // with scale 2 is exactly 123.45.
        return text::formatFloat(text::kAmountMask, text::Decimal::fromScaled(f.asBcdUnscaled(), f.scale()),
                                 regional);
    // Dates and times as the office reads them, as a grid shows them.
    case dataset::ftDate:
        return text::shortDate(f.asDate(), regional);
    case dataset::ftTime:
        return text::longTime(f.asTime(), regional);
    case dataset::ftDateTime:
        return text::formatDateTime(u"c", f.asDateTime(), regional);
    default:
        return f.asString();
    }
}

} // namespace

QString ReportHtml(dataset::TClientDataSet& rows, const QString& title, const QString& centre,
                   const text::RegionalSettings& regional) {
    const int columns = rows.fieldCount();
    // Title and centre go in with one two-argument arg() call, so a "%3" inside the title is not
    // mistaken for the place of the centre.
    QString html =
        QStringLiteral(
            "<table border=1 bgcolor='white'><tr bgcolor='yellow'><td colspan=%1>%2 - CD:%3</td></tr>")
            .arg(columns)
            .arg(title.toHtmlEscaped(), centre.toHtmlEscaped());
    html += QStringLiteral("<tr border=1 bgcolor='yellow'>");
    for (int i = 0; i < columns; ++i)
        html +=
            QStringLiteral("<td>") + rows.fields(i)->displayLabel().toHtmlEscaped() + QStringLiteral("</td>");
    html += QStringLiteral("</tr>");
    // With no rows the table consists of its two heading lines.
    for (rows.first(); !rows.eof(); rows.next()) {
        html += QStringLiteral("<tr>");
        for (int i = 0; i < columns; ++i)
            html += QStringLiteral("<td>") + cellText(*rows.fields(i), regional).toHtmlEscaped() +
                    QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

} // namespace varnelo::integrations
