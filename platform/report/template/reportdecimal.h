#pragma once
// The exact decimal type of report values (money) — the project's Decimal — and the few
// operations the expressions need, in a form that reports overflow instead of throwing, so that
// an expression can fall back to binary floats.

#include "platform/text/decimal.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace varnelo::report {

using ReportDecimal = text::Decimal;

std::optional<ReportDecimal> decimalFromString(QStringView text); // "-12.345"; nullopt when no number
std::optional<ReportDecimal> decimalFromDouble(double v);         // shortest digits; nullopt when too long
ReportDecimal decimalFromInteger(std::int64_t v);
ReportDecimal decimalFromScaled(std::int64_t units, int scale); // units × 10^-scale
// The value as a whole number when it is one and fits 64 bits.
std::optional<std::int64_t> decimalToInteger(const ReportDecimal& d);
QString decimalToString(const ReportDecimal& d); // "-12.345", all decimals of the scale
double decimalToDouble(const ReportDecimal& d);
std::optional<ReportDecimal> decimalAdd(const ReportDecimal& a, const ReportDecimal& b);
std::optional<ReportDecimal> decimalSubtract(const ReportDecimal& a, const ReportDecimal& b);
std::optional<ReportDecimal> decimalMultiply(const ReportDecimal& a, const ReportDecimal& b);
int decimalCompare(const ReportDecimal& a, const ReportDecimal& b);
bool decimalIsZero(const ReportDecimal& d);
// Rounded to `decimals`, an exact half away from zero (the report functions' rule).
std::optional<ReportDecimal> decimalRound(const ReportDecimal& d, int decimals);
// Rounded to a whole number, an exact half to the even one (the Pascal Round).
std::optional<std::int64_t> decimalRoundToInteger(const ReportDecimal& d);

} // namespace varnelo::report
