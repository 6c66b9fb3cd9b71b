/*
 * Computes, checks and punctuates the two tax numbers with plain functions that share no state.
 * Validation strips the punctuation, recomputes the check digits from the leading digits and
 * compares them with the last two, while the formatters take bare digits only.
 */
#include "schema/brdocuments.h"

namespace varnelo::schema {

namespace {

// Accepts ASCII digits only; an empty string passes, so callers test the length first.
bool allDigits(const QString& s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Modulus-11 digit over `digits` with the weights starting at `firstWeight` and wrapping
// from 2 back to 9 (CNPJ) or running down to 2 (CPF, whose weights never wrap).
int mod11Digit(const QString& digits, int firstWeight, bool wrap) {
    int sum = 0;
    int weight = firstWeight;
    for (QChar c : digits) {
        sum += (c.unicode() - '0') * weight;
        --weight;
        if (wrap && weight < 2)
            weight = 9;
    }
    const int rest = sum % 11;
    // A rest of 0 or 1 would give 11 or 10, which is not one digit, so both become 0.
    return rest < 2 ? 0 : 11 - rest;
}

bool sameDigit(const QString& s) {
    for (QChar c : s)
        if (c != s.front())
            return false;
    return true;
}

} // namespace

QString digitsOf(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

QString cpfCheckDigits(const QString& nineDigits) {
    if (nineDigits.size() != 9 || !allDigits(nineDigits))
        return {};
    const int d1 = mod11Digit(nineDigits, 10, false);
    // The first digit joins the input and the weights start one higher: 123456789 sums to 210,
    // rest 1, digit 0; then 255, rest 2, digit 9.
    const int d2 = mod11Digit(nineDigits + QChar('0' + d1), 11, false);
    return QString(QChar('0' + d1)) + QChar('0' + d2);
}

QString cnpjCheckDigits(const QString& twelveDigits) {
    if (twelveDigits.size() != 12 || !allDigits(twelveDigits))
        return {};
    const int d1 = mod11Digit(twelveDigits, 5, true);
    const int d2 = mod11Digit(twelveDigits + QChar('0' + d1), 6, true);
    return QString(QChar('0' + d1)) + QChar('0' + d2);
}

bool isValidCpf(const QString& cpf) {
    const QString d = digitsOf(cpf);
    // Repeated digits such as 111.111.111-11 satisfy the arithmetic, so sameDigit has to reject
    // them.
    return d.size() == 11 && !sameDigit(d) && cpfCheckDigits(d.left(9)) == d.right(2);
}

bool isValidCnpj(const QString& cnpj) {
    const QString d = digitsOf(cnpj);
    return d.size() == 14 && !sameDigit(d) && cnpjCheckDigits(d.left(12)) == d.right(2);
}

QString formatCpf(const QString& d) {
    if (d.size() != 11 || !allDigits(d))
        return {};
    return d.mid(0, 3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
}

QString formatCnpj(const QString& d) {
    if (d.size() != 14 || !allDigits(d))
        return {};
    return d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
}

} // namespace varnelo::schema
