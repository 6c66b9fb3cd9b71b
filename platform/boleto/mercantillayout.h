#pragma once
// Banco Mercantil do Brasil (389): a 10-digit nosso número whose modulo-11 digit covers agência and
// number, the 9-digit contract (CONVENIO) and a discount indicator in the bar code. The carteira is
// not part of it.

#include "platform/boleto/banklayout.h"

namespace varnelo::boleto {

class MercantilLayout : public BankLayout {
public:
    BankKind kind() const override { return BankKind::cobBancoMercantil; }
    QString bankNumber() const override { return QStringLiteral("389"); }
    QString bankNumberWithDigit() const override { return QStringLiteral("389-1"); }
    QString bankName() const override { return QStringLiteral("Banco Mercantil do Brasil"); }
    QString webSite() const override { return QStringLiteral("www.mercantildobrasil.com.br"); }
    QStringList carteiras() const override { return {}; }
    int nossoNumeroMaxLength(const Beneficiary&, const Title&) const override { return 10; }
    void checkBeneficiary(const Beneficiary& beneficiary) const override;
    QString nossoNumero(const Beneficiary& beneficiary, const Title& title) const override;
    QString nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const override;
    QString freeField(const Beneficiary& beneficiary, const Title& title) const override;
    QString beneficiaryBox(const Beneficiary& beneficiary) const override;
};

} // namespace varnelo::boleto
