/*
 * Applies Bradesco's rules for the nosso número, its digit, the free field and the account box.
 * The methods keep no state and fit the raw fields again whenever they need them, so
 * checkBeneficiary serves to refuse a bad agência or conta early.
 */
#include "platform/boleto/bradescolayout.h"

#include "platform/boleto/checkdigit.h"
#include "platform/boleto/layoutfields.h"

namespace varnelo::boleto {

using layoutfields::fit;

namespace {

// 11 − r over weights low..high; 10 → P, 11 → 0 (the agência and conta digits when not stored).
QString printedDigit(const QString& digits, int high) {
    const int dv = 11 - checkdigit::mod11Remainder(digits, 2, high);
    return dv == 10 ? QStringLiteral("P") : QString::number(dv % 11);
}

} // namespace

QStringList BradescoLayout::carteiras() const {
    return {QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("06"),
            QStringLiteral("09"), QStringLiteral("19"), QStringLiteral("26")};
}

void BradescoLayout::checkBeneficiary(const Beneficiary& beneficiary) const {
    BankLayout::checkBeneficiary(beneficiary);
    fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName());
    fit(beneficiary.conta, 7, QStringLiteral("conta"), bankName());
}

QString BradescoLayout::nossoNumero(const Beneficiary&, const Title& title) const {
    return fit(title.carteira, 2, QStringLiteral("carteira"), bankName()) + u'/' +
           fit(title.nossoNumero, 11, QStringLiteral("nosso número"), bankName());
}

// Joins carteira and number again instead of using nossoNumero(), whose slash would spoil the sum.
// For 1900000000002 the sum is 2×2 + 9×7 + 1×2 = 69, the remainder 3 and the digit 8.
QString BradescoLayout::nossoNumeroDigit(const Beneficiary&, const Title& title) const {
    const QString digits = fit(title.carteira, 2, QStringLiteral("carteira"), bankName()) +
                           fit(title.nossoNumero, 11, QStringLiteral("nosso número"), bankName());
    const int r = checkdigit::mod11Remainder(digits, 2, 7);
    if (r == 0)
        return QStringLiteral("0");
    return r == 1 ? QStringLiteral("P") : QString::number(11 - r);
}

// The widths 4 + 2 + 11 + 7 and the closing zero make the 25 positions the bar code reserves.
QString BradescoLayout::freeField(const Beneficiary& beneficiary, const Title& title) const {
    return fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName()) +
           fit(title.carteira, 2, QStringLiteral("carteira"), bankName()) +
           fit(title.nossoNumero, 11, QStringLiteral("nosso número"), bankName()) +
           fit(beneficiary.conta, 7, QStringLiteral("conta"), bankName()) + u'0';
}

QString BradescoLayout::beneficiaryBox(const Beneficiary& beneficiary) const {
    const QString agencia = fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName());
    const QString conta = fit(beneficiary.conta, 7, QStringLiteral("conta"), bankName());
    // A stored digit is printed as given, without comparison; it is calculated only when blank.
    // The upper weight is 5 for the four agência digits and 7 for the seven of the conta.
    const QString agenciaDv = beneficiary.agenciaDigito.trimmed().isEmpty()
                                  ? printedDigit(agencia, 5)
                                  : beneficiary.agenciaDigito.trimmed();
    const QString contaDv = beneficiary.contaDigito.trimmed().isEmpty() ? printedDigit(conta, 7)
                                                                        : beneficiary.contaDigito.trimmed();
    return agencia + u'-' + agenciaDv + QStringLiteral(" / ") + conta + u'-' + contaDv;
}

} // namespace varnelo::boleto
