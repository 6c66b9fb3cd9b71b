/*
 * Builds the SIGCB codes of Caixa. The beneficiary code is brought to seven digits, the nosso
 * número to seventeen, and the free field weaves the two together and closes with a check digit
 * over the result.
 */
#include "platform/boleto/caixasigcblayout.h"

#include "platform/boleto/boletoerror.h"
#include "platform/boleto/checkdigit.h"
#include "platform/boleto/layoutfields.h"

namespace varnelo::boleto {

using layoutfields::fit;
using layoutfields::sameCarteira;

namespace {

// A carteira outside this list counts as unregistered in nossoNumero.
bool registered(const QString& carteira) {
    for (const char* c : {"RG", "14", "SIG14", "1"}) {
        if (sameCarteira(QString::fromLatin1(c), carteira))
            return true;
    }
    return false;
}

} // namespace

QStringList CaixaSigcbLayout::carteiras() const {
    return {QStringLiteral("RG"), QStringLiteral("14"), QStringLiteral("SIG14"), QStringLiteral("1"),
            QStringLiteral("SR"), QStringLiteral("24"), QStringLiteral("2")};
}

void CaixaSigcbLayout::checkBeneficiary(const Beneficiary& beneficiary) const {
    BankLayout::checkBeneficiary(beneficiary);
    codeField(beneficiary);
}

// Seven digits come back either way. From 1100001 the code stands alone; from 1000000 to 1100000
// it is refused; below that the last six digits get a modulo-11 digit, so 005507 has the sum 59,
// remainder 4, digit 7, and becomes 0055077.
QString CaixaSigcbLayout::codeField(const Beneficiary& beneficiary) const {
    const QString code =
        fit(beneficiary.convenio, 7, QStringLiteral("código do beneficiário (convênio)"), bankName());
    const qint64 value = code.toLongLong();
    if (value >= 1100001)
        return code;
    if (value >= 1000000) {
        throw BoletoError(
            QStringLiteral("Código do beneficiário %1 fora das faixas da Caixa (até 999999 ou a partir "
                           "de 1100001).")
                .arg(value));
    }
    const QString six = code.right(6);
    return six + QString::number(checkdigit::mod11Zero(six));
}

QString CaixaSigcbLayout::nossoNumero(const Beneficiary&, const Title& title) const {
    // The QString around the first character matters: adding two char16_t values would sum their
    // numbers instead of joining them.
    return QString(registered(title.carteira) ? u'1' : u'2') + u'4' +
           fit(title.nossoNumero, 15, QStringLiteral("nosso número"), bankName());
}

QString CaixaSigcbLayout::nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const {
    return QString::number(checkdigit::mod11Zero(nossoNumero(beneficiary, title)));
}

QString CaixaSigcbLayout::freeField(const Beneficiary& beneficiary, const Title& title) const {
    const QString nn = nossoNumero(beneficiary, title);
    const QString field =
        codeField(beneficiary) + nn.mid(2, 3) + nn.mid(0, 1) + nn.mid(5, 3) + nn.mid(1, 1) + nn.mid(8, 9);
    return field + QString::number(checkdigit::mod11Zero(field));
}

QString CaixaSigcbLayout::beneficiaryBox(const Beneficiary& beneficiary) const {
    const QString code = codeField(beneficiary);
    // The length of codeField cannot tell the two forms apart, so the range is tested again; a
    // dash belongs only before a calculated digit, as in 005507-7.
    const bool sevenDigits =
        fit(beneficiary.convenio, 7, QStringLiteral("código do beneficiário"), bankName()).toLongLong() >=
        1100001;
    return fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName()) + QStringLiteral(" / ") +
           (sevenDigits ? code : code.left(6) + u'-' + code.mid(6));
}

} // namespace varnelo::boleto
