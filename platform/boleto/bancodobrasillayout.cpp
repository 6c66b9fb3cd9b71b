/*
 * Builds the Banco do Brasil number, free field and account box, with the digit count of the
 * convênio deciding the format. nossoNumeroMaxLength() gives the width of the sequence,
 * nossoNumero() pads to it and adds the convênio, and the check digit and free field are derived
 * from that result. freeNumbering() marks the one case where the number stands without the
 * convênio. The length rules hold only for accounts that checkBeneficiary() has accepted.
 */
#include "platform/boleto/bancodobrasillayout.h"

#include "platform/boleto/boletoerror.h"
#include "platform/boleto/checkdigit.h"
#include "platform/boleto/layoutfields.h"

namespace varnelo::boleto {

using layoutfields::digitsOnly;
using layoutfields::fit;

namespace {

// Compares digits only, so punctuation in the stored convênio or modalidade does not change the
// outcome.
bool freeNumbering(const Beneficiary& beneficiary) {
    return digitsOnly(beneficiary.convenio).size() == 6 && digitsOnly(beneficiary.modalidade) == u"21";
}

} // namespace

QString BancoDoBrasilLayout::digitOf(const QString& digits) {
    // Weights 9..2 are 11 minus the weights 2..9, so the remainder of one is the negated other.
    const int dv = (11 - checkdigit::mod11Remainder(digits)) % 11;
    return dv == 10 ? QStringLiteral("X") : QString::number(dv);
}

QStringList BancoDoBrasilLayout::carteiras() const {
    return {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("15"), QStringLiteral("16"),
            QStringLiteral("17"), QStringLiteral("18"), QStringLiteral("31"), QStringLiteral("51")};
}

int BancoDoBrasilLayout::nossoNumeroMaxLength(const Beneficiary& beneficiary, const Title&) const {
    if (freeNumbering(beneficiary))
        return 17;
    // Convênio and sequence add up to a fixed total: 4 + 7 and 6 + 5 make 11 digits, 7 + 10 and 8
    // + 9 make 17. Changing one width would break the size tests in printsNossoNumeroDigit() and
    // freeField().
    switch (digitsOnly(beneficiary.convenio).size()) {
    case 4:
        return 7;
    case 6:
        return 5;
    case 7:
        return 10;
    default:
        return 9; // 8 digits; other lengths are refused by checkBeneficiary
    }
}

void BancoDoBrasilLayout::checkBeneficiary(const Beneficiary& beneficiary) const {
    BankLayout::checkBeneficiary(beneficiary);
    // The results of fit() are dropped here; the calls serve to refuse a bad agência or conta
    // before any slip is built.
    fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName());
    fit(beneficiary.conta, 8, QStringLiteral("conta"), bankName());
    const qsizetype size = digitsOnly(beneficiary.convenio).size();
    if (size == 0) {
        throw BoletoError(
            QStringLiteral("Dados do cedente incompletos (Banco do Brasil): falta o convênio."));
    }
    if (size != 4 && size != 6 && size != 7 && size != 8) {
        throw BoletoError(QStringLiteral("Convênio '%1' do Banco do Brasil deve ter 4, 6, 7 ou 8 dígitos.")
                              .arg(beneficiary.convenio.trimmed()));
    }
}

QString BancoDoBrasilLayout::nossoNumero(const Beneficiary& beneficiary, const Title& title) const {
    const QString convenio = digitsOnly(beneficiary.convenio);
    const int sequence = nossoNumeroMaxLength(beneficiary, title);
    // Zero padding keeps the total length constant: convênio 1234567 with number 42 gives 1234567
    // followed by 0000000042.
    const QString number = fit(title.nossoNumero, sequence, QStringLiteral("nosso número"), bankName());
    return freeNumbering(beneficiary) ? number : convenio + number;
}

QString BancoDoBrasilLayout::nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const {
    return digitOf(nossoNumero(beneficiary, title));
}

bool BancoDoBrasilLayout::printsNossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const {
    // Eleven digits arise only from a convênio of 4 digits, or of 6 without free numbering; the
    // other accepted accounts yield 17.
    return nossoNumero(beneficiary, title).size() == 11;
}

QString BancoDoBrasilLayout::freeField(const Beneficiary& beneficiary, const Title& title) const {
    const QString number = nossoNumero(beneficiary, title);
    const QString carteira = fit(title.carteira, 2, QStringLiteral("carteira"), bankName());
    // Must be tested before the size, because a free number also has 17 digits and would otherwise
    // lose its convênio to six zeros. All three forms come to 25 digits: 6 + 17 + 2, 6 + 17 + 2
    // and 11 + 4 + 8 + 2.
    if (freeNumbering(beneficiary))
        return digitsOnly(beneficiary.convenio) + number + QStringLiteral("21");
    if (number.size() == 17)
        return QStringLiteral("000000") + number + carteira;
    return number + fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName()) +
           fit(beneficiary.conta, 8, QStringLiteral("conta"), bankName()) + carteira;
}

QString BancoDoBrasilLayout::beneficiaryBox(const Beneficiary& beneficiary) const {
    const QString agencia = fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName());
    const QString conta = fit(beneficiary.conta, 8, QStringLiteral("conta"), bankName());
    // A digit stored with the account wins over the computed one. Computing from the padded
    // agência is harmless, as leading zeros add nothing to a weighted sum.
    const QString agenciaDv = beneficiary.agenciaDigito.trimmed().isEmpty()
                                  ? digitOf(agencia)
                                  : beneficiary.agenciaDigito.trimmed();
    const QString contaDv =
        beneficiary.contaDigito.trimmed().isEmpty() ? digitOf(conta) : beneficiary.contaDigito.trimmed();
    return agencia + u'-' + agenciaDv + QStringLiteral(" / ") + conta + u'-' + contaDv;
}

} // namespace varnelo::boleto
