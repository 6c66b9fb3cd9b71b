/*
 * Computes Santander's nosso número, check digit, free field and slip box by bringing each number
 * to its width with fit() and joining the pieces. freeField() calls nossoNumero() and
 * nossoNumeroDigit(), so the bar code carries the same number and digit as the slip.
 */
#include "platform/boleto/santanderlayout.h"

#include "platform/boleto/checkdigit.h"
#include "platform/boleto/layoutfields.h"

namespace varnelo::boleto {

using layoutfields::fit;

QStringList SantanderLayout::carteiras() const {
    return {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("104"), QStringLiteral("201")};
}

void SantanderLayout::checkBeneficiary(const Beneficiary& beneficiary) const {
    BankLayout::checkBeneficiary(beneficiary);
    // The result is dropped: only the checks made by the call matter here.
    fit(beneficiary.convenio, 7, QStringLiteral("código do beneficiário (convênio)"), bankName());
}

QString SantanderLayout::nossoNumero(const Beneficiary&, const Title& title) const {
    return fit(title.nossoNumero, 12, QStringLiteral("nosso número"), bankName());
}

QString SantanderLayout::nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const {
    // Remainders 0 and 1 give digit 0 and 10 gives 1; otherwise it is 11 minus the remainder, so 4
    // gives 7.
    const int r = checkdigit::mod11Remainder(nossoNumero(beneficiary, title));
    if (r <= 1)
        return QStringLiteral("0");
    return r == 10 ? QStringLiteral("1") : QString::number(11 - r);
}

QString SantanderLayout::freeField(const Beneficiary& beneficiary, const Title& title) const {
    // 25 digits: 9, code (7), nosso número (12), its digit, the IOF 0, carteira (3).
    return u'9' + fit(beneficiary.convenio, 7, QStringLiteral("código do beneficiário"), bankName()) +
           nossoNumero(beneficiary, title) + nossoNumeroDigit(beneficiary, title) + u'0' +
           fit(title.carteira, 3, QStringLiteral("carteira"), bankName());
}

QString SantanderLayout::beneficiaryBox(const Beneficiary& beneficiary) const {
    return fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName()) + QStringLiteral(" / ") +
           fit(beneficiary.convenio, 7, QStringLiteral("código do beneficiário"), bankName());
}

} // namespace varnelo::boleto
