#pragma once
// Banco do Brasil (001). The account's convênio (CONVENIO) picks the numbering: 4 or 6 digits give
// an 11-digit nosso número (convênio + sequence) with a modulo-11 digit that may be X; 7 or 8 give
// a 17-digit one the bank prints without digit. A 6-digit convênio with MODALIDADE "21" uses the
// bank's free 17-digit numbering (service code 21 in the bar code).

#include "platform/boleto/banklayout.h"

namespace varnelo::boleto {

class BancoDoBrasilLayout : public BankLayout {
public:
    BankKind kind() const override { return BankKind::cobBancoDoBrasil; }
    QString bankNumber() const override { return QStringLiteral("001"); }
    QString bankNumberWithDigit() const override { return QStringLiteral("001-9"); }
    QString bankName() const override { return QStringLiteral("Banco do Brasil"); }
    QString webSite() const override { return QStringLiteral("www.bb.com.br"); }
    QStringList carteiras() const override;
    int nossoNumeroMaxLength(const Beneficiary& beneficiary, const Title& title) const override;
    void checkBeneficiary(const Beneficiary& beneficiary) const override;
    QString nossoNumero(const Beneficiary& beneficiary, const Title& title) const override;
    // For the 17-digit numbers the bank prints none; the digit given is the same modulo 11 over
    // the 17 digits, kept so every stored key reads "number-digit". It is not in the bar code.
    QString nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const override;
    bool printsNossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const override;
    QString freeField(const Beneficiary& beneficiary, const Title& title) const override;
    QString beneficiaryBox(const Beneficiary& beneficiary) const override;

    // The bank's modulo 11 (weights 9..2 from the right, the remainder itself, 10 printed X), also
    // the digit of its agência and conta.
    static QString digitOf(const QString& digits);
};

} // namespace varnelo::boleto
