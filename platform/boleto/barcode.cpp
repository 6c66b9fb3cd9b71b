/*
 * Assembles the 44-digit bar code and converts it to the 47-digit typed line and back.
 * dueDateFactor() and amountField() prepare the fixed-width parts, and barcode() joins them with a
 * bank's free field and inserts the check digit. digitableLine() rearranges the result and adds a
 * digit to each of three fields; barcodeFromLine() tests those digits and restores the order.
 * Input of the wrong length or with other characters is refused with BoletoError.
 */
#include "platform/boleto/barcode.h"

#include "platform/boleto/boletoerror.h"
#include "platform/boleto/checkdigit.h"

namespace varnelo::boleto {

namespace {

// True for empty text as well, so callers also test the length.
bool allDigits(const QString& text) {
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString withFieldDigit(const QString& digits) {
    return digits + QString::number(checkdigit::mod10(digits));
}

} // namespace

int dueDateFactor(const QDate& due) {
    if (!due.isValid())
        throw BoletoError(QStringLiteral("Data de vencimento não informada."));
    // Day 1000 is 03/07/2000 and day 9999 is 21/02/2025. The next day is 10000, which gives (9000
    // % 9000) + 1000 = 1000, so a factor alone does not tell which cycle a date belongs to.
    const qint64 days = QDate(1997, 10, 7).daysTo(due);
    if (days < 1000) {
        throw BoletoError(
            QStringLiteral("Vencimento %1 anterior a 03/07/2000: o fator de vencimento não cabe "
                           "no código de barras.")
                .arg(due.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    if (days <= 9999)
        return int(days);
    // Four digits only: the count starts again at 1000 on 22/02/2025 and every 9000 days after.
    return int((days - 1000) % 9000) + 1000;
}

QString amountField(const text::Decimal& amount) {
    qint64 cents = 0;
    // The order matters: toScaled() fills cents before the limit is read. An amount of 12.345
    // rounds to 1235 cents and gives "0000001235"; the limit is the largest value of ten digits,
    // and zero is allowed.
    if (amount.isNegative() || !amount.toScaled(2, cents, text::Rounding::HalfUp) || cents > 9999999999LL) {
        throw BoletoError(QStringLiteral("Valor %1 não cabe no código de barras (de 0,00 a 99.999.999,99).")
                              .arg(amount.toString()));
    }
    return QString::number(cents).rightJustified(10, u'0');
}

int barcodeCheckDigit(const QString& digits43) {
    const int dv = 11 - checkdigit::mod11Remainder(digits43);
    // Results of 10 and 11, from remainders 1 and 0, become 1, so this digit is never 0. A
    // remainder of 4 gives 7.
    return (dv == 0 || dv >= 10) ? 1 : dv;
}

QString barcode(const QString& bankNumber, int factor, const QString& amount, const QString& freeField) {
    if (bankNumber.size() != 3 || !allDigits(bankNumber) || factor < 1000 || factor > 9999 ||
        amount.size() != 10 || !allDigits(amount) || freeField.size() != 25 || !allDigits(freeField)) {
        throw BoletoError(QStringLiteral("Código de barras inválido: banco '%1', fator %2, valor '%3', campo "
                                         "livre '%4'.")
                              .arg(bankNumber)
                              .arg(factor)
                              .arg(amount, freeField));
    }
    // The check digit goes in fifth place but is computed over the other 43 digits, so head and
    // rest are joined without it first. The total is 3 + 1 + 1 + 4 + 10 + 25 = 44.
    const QString rest = QString::number(factor) + amount + freeField;
    const QString head = bankNumber + u'9';
    return head + QString::number(barcodeCheckDigit(head + rest)) + rest;
}

QString digitableLine(const QString& barcode44) {
    if (barcode44.size() != 44 || !allDigits(barcode44))
        throw BoletoError(QStringLiteral("Código de barras inválido: '%1'.").arg(barcode44));
    // The free field, which starts at index 19, is split 5, 10 and 10 over the three fields. The
    // check digit, factor and amount move to the end and get no field digit: 10 + 11 + 11 + 1 + 14
    // = 47.
    return withFieldDigit(barcode44.mid(0, 4) + barcode44.mid(19, 5)) +
           withFieldDigit(barcode44.mid(24, 10)) + withFieldDigit(barcode44.mid(34, 10)) +
           barcode44.mid(4, 1) + barcode44.mid(5, 14);
}

QString printedLine(const QString& line47) {
    if (line47.size() != 47 || !allDigits(line47))
        throw BoletoError(QStringLiteral("Linha digitável inválida: '%1'.").arg(line47));
    // Groups the digits as 5.5, 5.6, 5.6, 1 and 14. Only dots and spaces are added, the two
    // characters barcodeFromLine() skips.
    return line47.mid(0, 5) + u'.' + line47.mid(5, 5) + u' ' + line47.mid(10, 5) + u'.' + line47.mid(15, 6) +
           u' ' + line47.mid(21, 5) + u'.' + line47.mid(26, 6) + u' ' + line47.mid(32, 1) + u' ' +
           line47.mid(33, 14);
}

QString barcodeFromLine(const QString& line) {
    QString digits;
    for (QChar c : line) {
        if (c != u'.' && c != u' ')
            digits.append(c);
    }
    if (digits.size() != 47 || !allDigits(digits))
        throw BoletoError(QStringLiteral("Linha digitável inválida: '%1'.").arg(line));
    // Each pair is a field's start and its length without the check digit. The fields take up 10,
    // 11 and 11 characters, hence the starts 0, 10 and 21.
    for (const auto& [start, size] : {std::pair{0, 9}, std::pair{10, 10}, std::pair{21, 10}}) {
        if (withFieldDigit(digits.mid(start, size)) != digits.mid(start, size + 1))
            throw BoletoError(QStringLiteral("Linha digitável com dígito de campo errado: '%1'.").arg(line));
    }
    // Reverses digitableLine() by leaving out the field digits at 9, 20 and 31: 4 + 1 + 14 + 5 +
    // 10 + 10 = 44. The bar code's own check digit, at index 32, is copied as typed.
    return digits.mid(0, 4) + digits.mid(32, 1) + digits.mid(33, 14) + digits.mid(4, 5) + digits.mid(10, 10) +
           digits.mid(21, 10);
}

} // namespace varnelo::boleto
