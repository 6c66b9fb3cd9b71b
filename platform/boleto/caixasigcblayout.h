#pragma once
// Caixa Econômica Federal (104), SIGCB: a 17-digit nosso número (modality 1 registered or 2
// unregistered, issuer 4 = beneficiary, 15 free digits) and the beneficiary code (CONVENIO) of 6
// digits with its digit, or of 7 digits (from 1.100.001) without one.

#include "platform/boleto/banklayout.h"

namespace varnelo::boleto {

class CaixaSigcbLayout : public BankLayout {
public:
    BankKind kind() const override { return BankKind::cobCaixaEconomica; }
    QString bankNumber() const override { return QStringLiteral("104"); }
    QString bankNumberWithDigit() const override { return QStringLiteral("104-0"); }
    QString bankName() const override { return QStringLiteral("Caixa Econômica Federal"); }
    QString webSite() const override { return QStringLiteral("www.caixa.gov.br"); }
    // "RG", "14", "SIG14" and "1" registered; "SR", "24" and "2" unregistered.
    QStringList carteiras() const override;
    int nossoNumeroMaxLength(const Beneficiary&, const Title&) const override { return 15; }
    void checkBeneficiary(const Beneficiary& beneficiary) const override;
    QString nossoNumero(const Beneficiary& beneficiary, const Title& title) const override;
    QString nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const override;
    QString freeField(const Beneficiary& beneficiary, const Title& title) const override;
    QString beneficiaryBox(const Beneficiary& beneficiary) const override;

private:
    // The code as the free field takes it: 6 digits and its digit, or the 7 digits.
    QString codeField(const Beneficiary& beneficiary) const;
};

} // namespace varnelo::boleto
