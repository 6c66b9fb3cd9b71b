#pragma once
// Santander (033): a nosso número of up to 12 digits with a modulo-11 digit, the 7-digit
// beneficiary code (CONVENIO) and the 3-digit carteira in the bar code. The IOF digit is 0: the
// accounts are not insurance companies.

#include "platform/boleto/banklayout.h"

namespace varnelo::boleto {

class SantanderLayout : public BankLayout {
public:
    BankKind kind() const override { return BankKind::cobSantander; }
    QString bankNumber() const override { return QStringLiteral("033"); }
    QString bankNumberWithDigit() const override { return QStringLiteral("033-7"); }
    QString bankName() const override { return QStringLiteral("Santander"); }
    QString webSite() const override { return QStringLiteral("www.santander.com.br"); }
    QStringList carteiras() const override;
    int nossoNumeroMaxLength(const Beneficiary&, const Title&) const override { return 12; }
    void checkBeneficiary(const Beneficiary& beneficiary) const override;
    QString nossoNumero(const Beneficiary& beneficiary, const Title& title) const override;
    QString nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const override;
    QString freeField(const Beneficiary& beneficiary, const Title& title) const override;
    QString beneficiaryBox(const Beneficiary& beneficiary) const override;
};

} // namespace varnelo::boleto
