/*
 * Computes Sicoob's nosso número, check digit, free field and slip box. cooperativa() and
 * clientCode() alone bring the account's numbers to their widths, so the beneficiary check, the
 * digit, the bar code and the box work on the same text.
 */
#include "platform/boleto/sicooblayout.h"

#include "platform/boleto/layoutfields.h"

namespace varnelo::boleto {

using layoutfields::fit;

void SicoobLayout::checkBeneficiary(const Beneficiary& beneficiary) const {
    BankLayout::checkBeneficiary(beneficiary);
    // Called for their checks only; the results are dropped.
    cooperativa(beneficiary);
    clientCode(beneficiary);
}

QString SicoobLayout::cooperativa(const Beneficiary& beneficiary) const {
    return fit(beneficiary.agencia, 4, QStringLiteral("cooperativa (agência)"), bankName());
}

QString SicoobLayout::clientCode(const Beneficiary& beneficiary) const {
    return fit(beneficiary.convenio, 7, QStringLiteral("código do cliente com dígito (convênio)"),
               bankName());
}

QString SicoobLayout::nossoNumero(const Beneficiary&, const Title& title) const {
    return fit(title.nossoNumero, 7, QStringLiteral("nosso número"), bankName());
}

QString SicoobLayout::nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const {
    // 21 digits: 4 + 10 + 7. Padding the client code to ten places decides which weight each digit
    // meets, so it cannot be left out.
    const QString digits = cooperativa(beneficiary) + clientCode(beneficiary).rightJustified(10, u'0') +
                           nossoNumero(beneficiary, title);
    static constexpr int kWeights[] = {3, 1, 9, 7};
    // Cooperativa 3009, client code 0012345 and nosso número 0000103 sum to 147; 147 % 11 is 4, so
    // the digit is 7. Remainders 0 and 1 would give 11 or 10, hence the 0.
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += digits.at(i).digitValue() * kWeights[i % 4];
    const int r = sum % 11;
    return QString::number(r <= 1 ? 0 : 11 - r);
}

QString SicoobLayout::freeField(const Beneficiary& beneficiary, const Title& title) const {
    const QString modalidade = beneficiary.modalidade.trimmed().isEmpty()
                                   ? QStringLiteral("01")
                                   : fit(beneficiary.modalidade, 2, QStringLiteral("modalidade"), bankName());
    // 25 digits: 1 + 4 + 2 + 7 + 7 + 1 + 3, the last three being the single instalment.
    return fit(title.carteira, 1, QStringLiteral("carteira"), bankName()) + cooperativa(beneficiary) +
           modalidade + clientCode(beneficiary) + nossoNumero(beneficiary, title) +
           nossoNumeroDigit(beneficiary, title) + QStringLiteral("001");
}

QString SicoobLayout::beneficiaryBox(const Beneficiary& beneficiary) const {
    return cooperativa(beneficiary) + QStringLiteral(" / ") + clientCode(beneficiary);
}

} // namespace varnelo::boleto
