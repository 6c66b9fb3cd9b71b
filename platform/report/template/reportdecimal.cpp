/*
 * Wraps the project's Decimal in free functions, so that report values and expressions need not
 * handle its exceptions in arithmetic. Results that may not exist come back as optionals: the try
 * functions already return one, and the arithmetic turns a ConversionError into nullopt. The two
 * rounding functions differ in how they treat an exact half.
 */
#include "platform/report/template/reportdecimal.h"

#include "platform/text/conversionerror.h"

namespace varnelo::report {

using text::Decimal;
using text::Rounding;

std::optional<ReportDecimal> decimalFromString(QStringView text) {
    return Decimal::tryParse(text.trimmed());
}

std::optional<ReportDecimal> decimalFromDouble(double v) {
    return Decimal::tryFromDouble(v);
}

ReportDecimal decimalFromInteger(std::int64_t v) {
    return Decimal::fromInteger(v);
}

ReportDecimal decimalFromScaled(std::int64_t units, int scale) {
    return Decimal::fromScaled(units, scale);
}

std::optional<std::int64_t> decimalToInteger(const ReportDecimal& d) {
    qint64 out = 0;
    // The first test refuses fractions (12.5 rescales to 12, which differs), the second whole
    // numbers beyond 64 bits.
    if (d.rescaled(0, Rounding::HalfEven) != d || !d.toScaled(0, out)) {
        return std::nullopt;
    }
    return out;
}

QString decimalToString(const ReportDecimal& d) {
    return d.toString();
}

double decimalToDouble(const ReportDecimal& d) {
    return d.toDouble();
}

std::optional<ReportDecimal> decimalAdd(const ReportDecimal& a, const ReportDecimal& b) {
    try {
        return a + b;
    } catch (const text::ConversionError&) {
        return std::nullopt;
    }
}

std::optional<ReportDecimal> decimalSubtract(const ReportDecimal& a, const ReportDecimal& b) {
    try {
        return a - b;
    } catch (const text::ConversionError&) {
        return std::nullopt;
    }
}

std::optional<ReportDecimal> decimalMultiply(const ReportDecimal& a, const ReportDecimal& b) {
    try {
        return a * b;
    } catch (const text::ConversionError&) {
        return std::nullopt;
    }
}

int decimalCompare(const ReportDecimal& a, const ReportDecimal& b) {
    int c = Decimal::compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool decimalIsZero(const ReportDecimal& d) {
    return d.isZero();
}

std::optional<ReportDecimal> decimalRound(const ReportDecimal& d, int decimals) {
    // Rounding only ever removes digits: 12.3 to 2 decimals stays 12.3 and is not padded, while
    // 2.345 becomes 2.35.
    if (decimals < 0 || decimals >= d.scale()) {
        return d;
    }
    try {
        return d.rescaled(decimals, Rounding::HalfUp);
    } catch (const text::ConversionError&) {
        return std::nullopt;
    }
}

std::optional<std::int64_t> decimalRoundToInteger(const ReportDecimal& d) {
    qint64 out = 0;
    // Half to even: 2.5 gives 2 and 3.5 gives 4.
    if (!d.toScaled(0, out, Rounding::HalfEven)) {
        return std::nullopt;
    }
    return out;
}

} // namespace varnelo::report
