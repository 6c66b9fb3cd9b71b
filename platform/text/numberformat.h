#pragma once
// Numbers as text, the way the host's masks write them, and numbers read back from typed text.
//
// Masks (formatFloat): up to three sections separated by ";" (positive; negative; zero). In a
// section "0" is a digit that is always written, "#" a digit written only when significant, the
// first "." is the decimal separator, a "," anywhere among the digits groups the integer part by
// thousands, text in single or double quotes and any other character is copied as it stands. The
// regional separators (or the ones passed) replace "." and ",". The value is rounded to the
// mask's number of decimals, an exact decimal half away from zero ("0.00" writes 0.125 as "0,13";
// the decimal digits are the shortest that read back as the same double). A negative value gets
// "-" in front unless a negative section exists; a value that rounds to zero has no sign and uses
// the zero section when there is one, else the first section. An empty mask writes every
// significant digit without grouping ("1234,5"). Scientific-notation masks are not supported:
// "E" is copied like any other character.
//
// Values that do not fit a mask, for every mask: NaN is "NAN", infinities are "INF" and "-INF",
// and a value of 1E18 or more in magnitude is written in scientific form with the regional decimal
// separator and its shortest digits ("1,5E+20", "-1E+18").
//
// All functions are thread-safe once the regional settings are in place; they parse the mask on
// the stack and allocate only their result. Readers throw ConversionError.

#include "platform/text/regionalsettings.h"

#include <QString>
#include <QStringView>

namespace varnelo::text {

class Decimal;

inline constexpr QStringView kAmountMask = u"#,###,###,##0.00";  // amounts shown to users
inline constexpr QStringView kWeightMask = u"#,###,###,##0.000"; // weights
inline constexpr QStringView kFixed2Mask = u"0.00";              // printed line totals

QString formatFloat(QStringView mask, double value,
                    const RegionalSettings& settings = RegionalSettings::current());
QString formatFloat(QStringView mask, double value, QChar decimalSeparator, QChar thousandSeparator);
// The same masks for an exact decimal: its own digits, rounded to the mask's decimals half away
// from zero (round with Decimal::rescaled first where another rule applies).
QString formatFloat(QStringView mask, const Decimal& value,
                    const RegionalSettings& settings = RegionalSettings::current());
QString formatFloat(QStringView mask, const Decimal& value, QChar decimalSeparator, QChar thousandSeparator);
QString formatAmount(const Decimal& value, const RegionalSettings& settings = RegionalSettings::current());

inline QString formatAmount(double value, const RegionalSettings& settings = RegionalSettings::current()) {
    return formatFloat(kAmountMask, value, settings);
}
inline QString formatWeight(double value, const RegionalSettings& settings = RegionalSettings::current()) {
    return formatFloat(kWeightMask, value, settings);
}
inline QString formatFixed2(double value, const RegionalSettings& settings = RegionalSettings::current()) {
    return formatFloat(kFixed2Mask, value, settings);
}

// Thousands separators and exactly `decimals` decimals (0 to 18), as the report engine's "%2.2n".
QString formatThousands(double value, int decimals,
                        const RegionalSettings& settings = RegionalSettings::current());

// An amount written into SQL text: four decimals, "." as decimal separator, no thousands separator,
// whatever the regional settings (150 gives "150.0000", -0.5 gives "-0.5000"). Values of 1E18 or
// more are written as "1.5E+20". NaN and infinities throw ConversionError: they have no SQL form.
QString sqlAmount(double value);

// Rounds to `decimals` decimals (0 to 15); an exact decimal half goes to the even digit (2.345 gives
// 2.34, 2.355 gives 2.36, -0.125 gives -0.12). The tie is judged on the shortest decimal digits of
// the double, so 2.675 counts as a tie although its binary value lies just below it.
// NaN, infinities and values too large to have that many decimals come back unchanged.
double roundHalfEven(double value, int decimals = 2);

// Reads a number typed in the local form: optional blanks around it, an optional sign, digits with
// optional thousands separators between groups of three, an optional decimal separator and
// decimals, an optional exponent ("E+3"). "1.234,5" and "1234,5" give 1234.5. Anything else, an
// empty text included, throws ConversionError ("'abc' não é um número válido").
double parseFloat(QStringView text, const RegionalSettings& settings = RegionalSettings::current());

// Reads a whole number (blanks around it, an optional sign, digits only) that fits 64 bits;
// anything else throws ConversionError ("'12a' não é um número inteiro válido").
qint64 parseInteger(QStringView text);

} // namespace varnelo::text
