#pragma once
// Banrisul (041): an 8-digit nosso número with the bank's two control digits (NC), agência and the
// first 7 digits of the beneficiary code (CONVENIO) in the bar code, the product digit from who
// issues the slips (2 the beneficiary, 1 the bank). The carteira is not part of the bar code.

#include "platform/boleto/banklayout.h"

namespace varnelo::boleto {

class BanrisulLayout : public BankLayout {
public:
    BankKind kind() const override { return BankKind::cobBanrisul; }
    QString bankNumber() const override { return QStringLiteral("041"); }
    QString bankNumberWithDigit() const override { return QStringLiteral("041-8"); }
    QString bankName() const override { return QStringLiteral("Banrisul"); }
    QString webSite() const override { return QStringLiteral("www.banrisul.com.br"); }
    QStringList carteiras() const override { return {}; }
    int nossoNumeroMaxLength(const Beneficiary&, const Title&) const override { return 8; }
    void checkBeneficiary(const Beneficiary& beneficiary) const override;
    QString nossoNumero(const Beneficiary& beneficiary, const Title& title) const override;
    // The two control digits.
    QString nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const override;
    QString freeField(const Beneficiary& beneficiary, const Title& title) const override;
    // "AAAA.NC CCCCCC.C.NC".
    QString beneficiaryBox(const Beneficiary& beneficiary) const override;

    // The two control digits of a number: modulo 10, then modulo 11 (weights 2..7) over the
    // number and that digit, raising the first digit while the remainder is 1.
    static QString controlDigits(const QString& digits);

private:
    QString codeField(const Beneficiary& beneficiary) const;
};

} // namespace varnelo::boleto
