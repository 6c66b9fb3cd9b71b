#pragma once
// Caixa Econômica Federal (104), the older SICOB layout with the 11-position nosso número: 10
// digits and a modulo-11 digit, prefixed 82 (carteira SR, unregistered: 8 digits of sequence) or 9
// (carteira CR, cobrança rápida: 9 digits). The bar code carries agência, operação (MODALIDADE,
// e.g. 870) and the 8-digit cedente code (CONVENIO).

#include "platform/boleto/banklayout.h"

namespace varnelo::boleto {

class CaixaSicobLayout : public BankLayout {
public:
    BankKind kind() const override { return BankKind::cobCaixaSicob; }
    QString bankNumber() const override { return QStringLiteral("104"); }
    QString bankNumberWithDigit() const override { return QStringLiteral("104-0"); }
    QString bankName() const override { return QStringLiteral("Caixa Econômica Federal (SICOB)"); }
    QString webSite() const override { return QStringLiteral("www.caixa.gov.br"); }
    QStringList carteiras() const override { return {QStringLiteral("SR"), QStringLiteral("CR")}; }
    int nossoNumeroMaxLength(const Beneficiary& beneficiary, const Title& title) const override;
    void checkBeneficiary(const Beneficiary& beneficiary) const override;
    QString nossoNumero(const Beneficiary& beneficiary, const Title& title) const override;
    QString nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const override;
    QString freeField(const Beneficiary& beneficiary, const Title& title) const override;
    // "AAAA.OOO.CCCCCCCC-D", the digit a modulo 11 over the 15 digits (printed only).
    QString beneficiaryBox(const Beneficiary& beneficiary) const override;

private:
    QString accountField(const Beneficiary& beneficiary) const;
};

} // namespace varnelo::boleto
