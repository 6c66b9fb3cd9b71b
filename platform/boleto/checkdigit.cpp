/*
 * Sums digit strings from right to left with cycling weights and reduces them to check digits; an
 * empty string sums to zero.
 */
#include "platform/boleto/checkdigit.h"

namespace varnelo::boleto::checkdigit {

int weightedSum(const QString& digits, int low, int high) {
    int sum = 0;
    int weight = low;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        // digitValue gives -1 for a character that is not a digit, so separators must be removed
        // beforehand.
        sum += digits.at(i).digitValue() * weight;
        weight = weight == high ? low : weight + 1;
    }
    return sum;
}

int mod10(const QString& digits) {
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const int product = digits.at(i).digitValue() * weight;
        sum += product / 10 + product % 10;
        // Switches between 2 and 1. For "18", 8×2 = 16 counts as 7 and 1×1 as 1, so the digit is
        // 2.
        weight = 3 - weight;
    }
    const int dv = 10 - sum % 10;
    return dv == 10 ? 0 : dv;
}

int mod11Remainder(const QString& digits, int low, int high) {
    return weightedSum(digits, low, high) % 11;
}

int mod11Zero(const QString& digits) {
    const int dv = 11 - mod11Remainder(digits);
    return dv >= 10 ? 0 : dv;
}

} // namespace varnelo::boleto::checkdigit
