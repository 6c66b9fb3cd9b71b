#pragma once
// Bancoob / Sicoob (756): a 7-digit nosso número whose digit (constant 3197) covers cooperativa
// (AGENCIA) and the client code with its own digit (CONVENIO, 7 digits); carteira 1 or 3 and the
// two-digit modalidade (MODALIDADE, 01 when empty) in the bar code, one instalment.

#include "platform/boleto/banklayout.h"

namespace varnelo::boleto {

class SicoobLayout : public BankLayout {
public:
    BankKind kind() const override { return BankKind::cobBancoob; }
    QString bankNumber() const override { return QStringLiteral("756"); }
    QString bankNumberWithDigit() const override { return QStringLiteral("756-0"); }
    QString bankName() const override { return QStringLiteral("Sicoob"); }
    QString webSite() const override { return QStringLiteral("www.sicoob.com.br"); }
    QStringList carteiras() const override { return {QStringLiteral("1"), QStringLiteral("3")}; }
    int nossoNumeroMaxLength(const Beneficiary&, const Title&) const override { return 7; }
    void checkBeneficiary(const Beneficiary& beneficiary) const override;
    QString nossoNumero(const Beneficiary& beneficiary, const Title& title) const override;
    QString nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const override;
    QString freeField(const Beneficiary& beneficiary, const Title& title) const override;
    // "CCCC / CCCCCCC".
    QString beneficiaryBox(const Beneficiary& beneficiary) const override;

private:
    QString cooperativa(const Beneficiary& beneficiary) const;
    QString clientCode(const Beneficiary& beneficiary) const;
};

} // namespace varnelo::boleto
