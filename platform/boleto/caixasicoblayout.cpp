/*
 * Builds the codes of the older Caixa layout from two blocks: the 10-digit nosso número and the
 * 15-digit account field. The free field is the two joined, and a modulo-11 digit is taken over
 * either block for printing.
 */
#include "platform/boleto/caixasicoblayout.h"

#include "platform/boleto/checkdigit.h"
#include "platform/boleto/layoutfields.h"

namespace varnelo::boleto {

using layoutfields::fit;
using layoutfields::sameCarteira;

// Works with the prefix in nossoNumero: 9 plus nine digits or 82 plus eight, ten positions either
// way. A change to one must be matched in the other, or the free field loses its 25 positions.
int CaixaSicobLayout::nossoNumeroMaxLength(const Beneficiary&, const Title& title) const {
    return sameCarteira(title.carteira, QStringLiteral("CR")) ? 9 : 8;
}

void CaixaSicobLayout::checkBeneficiary(const Beneficiary& beneficiary) const {
    BankLayout::checkBeneficiary(beneficiary);
    // The result is dropped; the call is made for the refusals of fit.
    accountField(beneficiary);
}

QString CaixaSicobLayout::accountField(const Beneficiary& beneficiary) const {
    return fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName()) +
           fit(beneficiary.modalidade, 3, QStringLiteral("operação (modalidade)"), bankName()) +
           fit(beneficiary.convenio, 8, QStringLiteral("código do cedente (convênio)"), bankName());
}

QString CaixaSicobLayout::nossoNumero(const Beneficiary& beneficiary, const Title& title) const {
    const bool rapida = sameCarteira(title.carteira, QStringLiteral("CR"));
    return (rapida ? QStringLiteral("9") : QStringLiteral("82")) +
           fit(title.nossoNumero, nossoNumeroMaxLength(beneficiary, title), QStringLiteral("nosso número"),
               bankName());
}

// For 8200000001 the sum is 1×2 + 2×2 + 8×3 = 30, the remainder 8 and the digit 3.
QString CaixaSicobLayout::nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const {
    return QString::number(checkdigit::mod11Zero(nossoNumero(beneficiary, title)));
}

QString CaixaSicobLayout::freeField(const Beneficiary& beneficiary, const Title& title) const {
    return nossoNumero(beneficiary, title) + accountField(beneficiary);
}

QString CaixaSicobLayout::beneficiaryBox(const Beneficiary& beneficiary) const {
    const QString account = accountField(beneficiary);
    // Cuts the account field back at its fixed widths of 4, 3 and 8.
    return account.left(4) + u'.' + account.mid(4, 3) + u'.' + account.mid(7) + u'-' +
           QString::number(checkdigit::mod11Zero(account));
}

} // namespace varnelo::boleto
