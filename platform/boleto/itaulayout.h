#pragma once
// Itaú (341): carteira, an 8-digit nosso número and its modulo-10 DAC over agência, conta (5),
// carteira and number (carteira and number only for 126, 131, 146, 150 and 168). The special
// carteiras 106, 107, 122, 142, 143, 195, 196 and 198 carry the document number (7 digits) and
// the client code (CONVENIO, 5 digits) instead of agência and conta.

#include "platform/boleto/banklayout.h"

namespace varnelo::boleto {

class ItauLayout : public BankLayout {
public:
    BankKind kind() const override { return BankKind::cobItau; }
    QString bankNumber() const override { return QStringLiteral("341"); }
    QString bankNumberWithDigit() const override { return QStringLiteral("341-7"); }
    QString bankName() const override { return QStringLiteral("Itaú"); }
    QString webSite() const override { return QStringLiteral("www.itau.com.br"); }
    QStringList carteiras() const override;
    int nossoNumeroMaxLength(const Beneficiary&, const Title&) const override { return 8; }
    void checkBeneficiary(const Beneficiary& beneficiary) const override;
    void checkTitle(const Beneficiary& beneficiary, const Title& title) const override;
    // "CCC/NNNNNNNN".
    QString nossoNumero(const Beneficiary& beneficiary, const Title& title) const override;
    QString nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const override;
    QString freeField(const Beneficiary& beneficiary, const Title& title) const override;
    QString beneficiaryBox(const Beneficiary& beneficiary) const override;

private:
    // The account's DAC: CONTADIGITO when stored, else modulo 10 over agência and conta.
    QString accountDac(const Beneficiary& beneficiary) const;
};

} // namespace varnelo::boleto
