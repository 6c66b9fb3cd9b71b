#pragma once
// Brazilian taxpayer numbers: CPF (11 digits) and CNPJ (14 digits) with their two check digits
// (modulus 11), and their usual punctuation. Pure functions; invalid input gives false or an
// empty string, never an exception.

#include <QString>

namespace varnelo::schema {

// The two check digits for the first 9 (CPF) or 12 (CNPJ) digits; empty when the input is not
// exactly that many digits.
QString cpfCheckDigits(const QString& nineDigits);
QString cnpjCheckDigits(const QString& twelveDigits);

// Valid when the digits (punctuation ignored) have the right count, are not all the same digit,
// and end in the right check digits.
bool isValidCpf(const QString& cpf);
bool isValidCnpj(const QString& cnpj);

// "123.456.789-09" and "12.345.678/0001-95" from the bare digits; empty when the count is wrong.
QString formatCpf(const QString& digits);
QString formatCnpj(const QString& digits);

QString digitsOf(const QString& text);

} // namespace varnelo::schema
