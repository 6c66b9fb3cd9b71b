#pragma once
// The bar-code rules every bank shares: the due-date factor, the amount field, the 44-digit code
// with its general check digit and the 47-digit digitable line. Free functions on digit strings;
// each refusal throws BoletoError.

#include "platform/text/decimal.h"

#include <QDate>
#include <QString>

namespace varnelo::boleto {

// Days since 07/10/1997, restarted at 1000 on 22/02/2025 and every 9000 days after; refuses a
// date before 03/07/2000 (factor 1000) or an unset date.
int dueDateFactor(const QDate& due);
// Ten digits of centavos, rounded half up; refuses a negative amount or one above 99.999.999,99.
QString amountField(const text::Decimal& amount);
// Bank (3) + currency 9 + general check digit + factor (4) + amount (10) + free field (25).
QString barcode(const QString& bankNumber, int factor, const QString& amount, const QString& freeField);
// The general check digit (position 5) of the 43 other digits.
int barcodeCheckDigit(const QString& digits43);
// The 47 digits of the digitable line of a bar code.
QString digitableLine(const QString& barcode44);
// The line as printed: "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE".
QString printedLine(const QString& line47);
// The bar code a digitable line stands for (dots and blanks ignored); refuses a line whose field
// check digits do not match.
QString barcodeFromLine(const QString& line);

} // namespace varnelo::boleto
