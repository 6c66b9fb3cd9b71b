/*
 * Builds Banco Mercantil's nosso número, its check digit and the 25-digit free field from values
 * cut by fit, which throws BoletoError on a missing or oversized one. The free field calls the
 * same two nosso número methods, so both always agree.
 */
#include "platform/boleto/mercantillayout.h"

#include "platform/boleto/checkdigit.h"
#include "platform/boleto/layoutfields.h"

namespace varnelo::boleto {

using layoutfields::fit;

void MercantilLayout::checkBeneficiary(const Beneficiary& beneficiary) const {
    BankLayout::checkBeneficiary(beneficiary);
    fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName());
    fit(beneficiary.convenio, 9, QStringLiteral("contrato (convênio)"), bankName());
}

QString MercantilLayout::nossoNumero(const Beneficiary&, const Title& title) const {
    return fit(title.nossoNumero, 10, QStringLiteral("nosso número"), bankName());
}

QString MercantilLayout::nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const {
    // The remainder is taken over 14 digits. Remainders 0 and 1 become 0, since 11 - r would give
    // two digits; a remainder of 4 gives 7.
    const int r = checkdigit::mod11Remainder(
        fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName()) + nossoNumero(beneficiary, title));
    return QString::number(r <= 1 ? 0 : 11 - r);
}

QString MercantilLayout::freeField(const Beneficiary& beneficiary, const Title& title) const {
    // The widths 4 + 10 + 1 + 9 + 1 make 25. The last digit is 0 for a discount above zero,
    // otherwise 2.
    return fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName()) +
           nossoNumero(beneficiary, title) + nossoNumeroDigit(beneficiary, title) +
           fit(beneficiary.convenio, 9, QStringLiteral("contrato"), bankName()) +
           (title.valorDesconto.signum() > 0 ? u'0' : u'2');
}

QString MercantilLayout::beneficiaryBox(const Beneficiary& beneficiary) const {
    return fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName()) + QStringLiteral(" / ") +
           fit(beneficiary.convenio, 9, QStringLiteral("contrato"), bankName());
}

} // namespace varnelo::boleto
