#pragma once
// Bradesco (237): an 11-digit nosso número whose digit covers carteira and number (modulo 11,
// weights 2..7, P for remainder 1); agência, carteira, number and the 7-digit conta in the bar code.

#include "platform/boleto/banklayout.h"

namespace varnelo::boleto {

class BradescoLayout : public BankLayout {
public:
    BankKind kind() const override { return BankKind::cobBradesco; }
    QString bankNumber() const override { return QStringLiteral("237"); }
    QString bankNumberWithDigit() const override { return QStringLiteral("237-2"); }
    QString bankName() const override { return QStringLiteral("Bradesco"); }
    QString webSite() const override { return QStringLiteral("www.bradesco.com.br"); }
    QStringList carteiras() const override;
    int nossoNumeroMaxLength(const Beneficiary&, const Title&) const override { return 11; }
    void checkBeneficiary(const Beneficiary& beneficiary) const override;
    // "CC/NNNNNNNNNNN".
    QString nossoNumero(const Beneficiary& beneficiary, const Title& title) const override;
    QString nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const override;
    QString freeField(const Beneficiary& beneficiary, const Title& title) const override;
    QString beneficiaryBox(const Beneficiary& beneficiary) const override;
};

} // namespace varnelo::boleto
