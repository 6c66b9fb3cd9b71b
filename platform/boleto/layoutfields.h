#pragma once
// Small helpers the bank layouts share to cut an account's or a title's text into the fixed-width
// digit fields of a bar code. Each refuses, with BoletoError naming the bank and the field, a value
// that is empty or longer than its field.

#include <QString>

namespace varnelo::boleto::layoutfields {

// The digits of `text`, everything else dropped ("1234-5" → "12345").
QString digitsOnly(const QString& text);
// The digits of `value` left-padded with zeros to `width`; refuses an empty value or one with more
// significant digits than the width (leading zeros beyond it are dropped).
QString fit(const QString& value, int width, const QString& field, const QString& bank);
// True when two carteira codes name the same one: "9" and "09", "RG" and "rg".
bool sameCarteira(const QString& a, const QString& b);

} // namespace varnelo::boleto::layoutfields
