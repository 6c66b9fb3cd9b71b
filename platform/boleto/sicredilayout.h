#pragma once
// Sicredi (748): the nosso número AA/BNNNNN with the year of processing, generation byte 2 (the
// beneficiary numbers its titles) and a 5-digit sequence; its modulo-11 digit covers cooperativa
// (AGENCIA), posto (AGENCIADIGITO, 2 digits) and the beneficiary code (CONVENIO, 5 digits). The
// carteira is the kind of collection: 1 registered, 3 unregistered.

#include "platform/boleto/banklayout.h"

namespace varnelo::boleto {

class SicrediLayout : public BankLayout {
public:
    BankKind kind() const override { return BankKind::cobSicred; }
    QString bankNumber() const override { return QStringLiteral("748"); }
    QString bankNumberWithDigit() const override { return QStringLiteral("748-X"); }
    QString bankName() const override { return QStringLiteral("Sicredi"); }
    QString webSite() const override { return QStringLiteral("www.sicredi.com.br"); }
    QStringList carteiras() const override { return {QStringLiteral("1"), QStringLiteral("3")}; }
    int nossoNumeroMaxLength(const Beneficiary&, const Title&) const override { return 5; }
    void checkBeneficiary(const Beneficiary& beneficiary) const override;
    void checkTitle(const Beneficiary& beneficiary, const Title& title) const override;
    // "AA/BNNNNN".
    QString nossoNumero(const Beneficiary& beneficiary, const Title& title) const override;
    QString nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const override;
    QString freeField(const Beneficiary& beneficiary, const Title& title) const override;
    // "AAAA.PP.CCCCC".
    QString beneficiaryBox(const Beneficiary& beneficiary) const override;

private:
    QString accountField(const Beneficiary& beneficiary) const;
    QString numberDigits(const Title& title) const;
};

} // namespace varnelo::boleto
