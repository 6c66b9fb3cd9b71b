#pragma once
// The exact decimal type of report values (money), and the few operations the expressions need.
// Everything the report engine does with exact decimals goes through these functions, so the
// representation underneath is one choice made here.

#include <QString>
#include <cstdint>
#include <optional>

namespace varnelo::report {

// A decimal number: unscaled × 10^-scale, scale 0..18.
struct ReportDecimal {
    std::int64_t unscaled = 0;
    int scale = 0;

    bool operator==(const ReportDecimal& o) const;
};

std::optional<ReportDecimal> decimalFromString(QStringView text); // "-12.345"; nullopt when no number
std::optional<ReportDecimal> decimalFromDouble(double v);         // shortest digits; nullopt on overflow
ReportDecimal decimalFromInteger(std::int64_t v);
QString decimalToString(const ReportDecimal& d); // "-12.345", all `scale` decimals
double decimalToDouble(const ReportDecimal& d);
// nullopt when the exact result does not fit (the caller falls back to binary floats).
std::optional<ReportDecimal> decimalAdd(const ReportDecimal& a, const ReportDecimal& b);
std::optional<ReportDecimal> decimalSubtract(const ReportDecimal& a, const ReportDecimal& b);
std::optional<ReportDecimal> decimalMultiply(const ReportDecimal& a, const ReportDecimal& b);
int decimalCompare(const ReportDecimal& a, const ReportDecimal& b);
bool decimalIsZero(const ReportDecimal& d);
// Rounded to `decimals`, an exact half away from zero (the report functions' rule).
std::optional<ReportDecimal> decimalRound(const ReportDecimal& d, int decimals);

} // namespace varnelo::report
