/*
 * Builds Banrisul's number, free field and account box, all of which rest on the pair of digits
 * from controlDigits(). codeField() reduces the convênio to the seven digits shared by the bar
 * code and the box. checkBeneficiary() runs the same field conversions in advance, so an unusable
 * agência or code is refused before a slip is started.
 */
#include "platform/boleto/banrisullayout.h"

#include "platform/boleto/checkdigit.h"
#include "platform/boleto/layoutfields.h"

namespace varnelo::boleto {

using layoutfields::digitsOnly;
using layoutfields::fit;

QString BanrisulLayout::controlDigits(const QString& digits) {
    int first = checkdigit::mod10(digits);
    for (;;) {
        const int r = checkdigit::mod11Remainder(digits + QString::number(first), 2, 7);
        // A remainder of 1 would need 10 as second digit, so the first digit is raised and the sum
        // taken again. If the first digit was 4, it becomes 5, its weight of 2 moves the remainder
        // from 1 to 3, and the result is "58". From 9 it wraps to 0, the remainder becomes 5 and
        // the result is "06", so one retry is enough.
        if (r != 1)
            return QString::number(first) + QString::number(r == 0 ? 0 : 11 - r);
        first = (first + 1) % 10;
    }
}

void BanrisulLayout::checkBeneficiary(const Beneficiary& beneficiary) const {
    BankLayout::checkBeneficiary(beneficiary);
    fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName());
    // Called for its refusal only; the value is worked out again when the slip is built.
    codeField(beneficiary);
}

QString BanrisulLayout::codeField(const Beneficiary& beneficiary) const {
    // The bank hands out 9 digits whose last two are their NC; the bar code takes the first 7.
    const QString digits = digitsOnly(beneficiary.convenio);
    const QString code = digits.size() == 9 ? digits.left(7) : digits;
    return fit(code, 7, QStringLiteral("código do beneficiário (convênio)"), bankName());
}

QString BanrisulLayout::nossoNumero(const Beneficiary&, const Title& title) const {
    return fit(title.nossoNumero, 8, QStringLiteral("nosso número"), bankName());
}

QString BanrisulLayout::nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const {
    return controlDigits(nossoNumero(beneficiary, title));
}

QString BanrisulLayout::freeField(const Beneficiary& beneficiary, const Title& title) const {
    const QChar product = beneficiary.responEmissao == IssuingResponsibility::tbCliEmite ? u'2' : u'1';
    // The parts make 1 + 1 + 4 + 7 + 8 + 2 = 23 digits, and the control digits taken over all of
    // them bring the field to the 25 that barcode() demands.
    const QString field = product + QStringLiteral("1") +
                          fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName()) +
                          codeField(beneficiary) + nossoNumero(beneficiary, title) + QStringLiteral("40");
    return field + controlDigits(field);
}

QString BanrisulLayout::beneficiaryBox(const Beneficiary& beneficiary) const {
    const QString agencia = fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName());
    // Stored control digits are used only when there are exactly two; an empty or one-digit value
    // is replaced by the computed pair.
    const QString agenciaNc = digitsOnly(beneficiary.agenciaDigito).size() == 2
                                  ? digitsOnly(beneficiary.agenciaDigito)
                                  : controlDigits(agencia);
    const QString code = codeField(beneficiary);
    // Computed from the seven-digit code, so the box has its control digits even when the convênio
    // was stored without them. Code 1234567 prints as 123456.7. followed by the pair.
    const QString nc = controlDigits(code);
    return agencia + u'.' + agenciaNc + u' ' + code.left(6) + u'.' + code.mid(6) + u'.' + nc;
}

} // namespace varnelo::boleto
