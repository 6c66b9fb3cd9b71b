#pragma once
// The modulo-10 and modulo-11 sums the bank rules are built from. Inputs are digit strings
// (checked by the callers); weights run from the rightmost digit unless said otherwise.

#include <QString>

namespace varnelo::boleto::checkdigit {

// Σ digit × weight, weights from `low` to `high` from the right, restarting at `low`.
int weightedSum(const QString& digits, int low, int high);
// FEBRABAN modulo 10: weights 2,1 from the right, two-digit products summed as digits;
// 10 − (sum mod 10), 10 → 0.
int mod10(const QString& digits);
// The remainder mod 11 of the sum with weights low..high; each bank maps it to its digit.
int mod11Remainder(const QString& digits, int low = 2, int high = 9);
// 11 − r with weights 2..9; 10 and 11 → 0.
int mod11Zero(const QString& digits);

} // namespace varnelo::boleto::checkdigit
