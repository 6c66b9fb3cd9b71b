/*
 * Builds Sicredi's numbers from two shared digit strings: accountField() for the account and
 * numberDigits() for the title. nossoNumeroDigit() covers both joined, and freeField() adds that
 * digit and then a second one over its own contents. checkTitle() has to pass before a number is
 * asked for, because the year in it comes from the title's dates.
 */
#include "platform/boleto/sicredilayout.h"

#include "platform/boleto/barcode.h"
#include "platform/boleto/boletoerror.h"
#include "platform/boleto/checkdigit.h"
#include "platform/boleto/layoutfields.h"

namespace varnelo::boleto {

using layoutfields::fit;

namespace {

// The year of issue: the processing date, or the document date when that is missing.
QDate issueDate(const Title& title) {
    return dateIsSet(title.dataProcessamento) ? title.dataProcessamento : title.dataDocumento;
}

} // namespace

void SicrediLayout::checkBeneficiary(const Beneficiary& beneficiary) const {
    BankLayout::checkBeneficiary(beneficiary);
    accountField(beneficiary);
}

void SicrediLayout::checkTitle(const Beneficiary& beneficiary, const Title& title) const {
    BankLayout::checkTitle(beneficiary, title);
    // numberDigits() does not test the date itself and would put a meaningless year into the
    // number.
    if (!dateIsSet(issueDate(title)))
        throw BoletoError(
            QStringLiteral("Data de processamento não informada: o nosso número do Sicredi leva o ano."));
}

QString SicrediLayout::accountField(const Beneficiary& beneficiary) const {
    // Eleven digits, 4 + 2 + 5; beneficiaryBox() cuts them at these fixed positions.
    return fit(beneficiary.agencia, 4, QStringLiteral("cooperativa (agência)"), bankName()) +
           fit(beneficiary.agenciaDigito, 2, QStringLiteral("posto (dígito da agência)"), bankName()) +
           fit(beneficiary.convenio, 5, QStringLiteral("código do beneficiário (convênio)"), bankName());
}

QString SicrediLayout::numberDigits(const Title& title) const {
    // Issued in 2024 with sequence 00123, this gives 24200123, which nossoNumero() shows as
    // 24/200123.
    return QString::number(issueDate(title).year() % 100).rightJustified(2, u'0') + u'2' +
           fit(title.nossoNumero, 5, QStringLiteral("nosso número"), bankName());
}

QString SicrediLayout::nossoNumero(const Beneficiary&, const Title& title) const {
    const QString digits = numberDigits(title);
    return digits.left(2) + u'/' + digits.mid(2);
}

QString SicrediLayout::nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const {
    // Uses numberDigits(), not nossoNumero(), so the slash stays out of the sum.
    return QString::number(checkdigit::mod11Zero(accountField(beneficiary) + numberDigits(title)));
}

QString SicrediLayout::freeField(const Beneficiary& beneficiary, const Title& title) const {
    const QString kind = fit(title.carteira, 1, QStringLiteral("carteira"), bankName());
    // The flag follows the ten-digit amount field rather than the decimal, so both agree on
    // whether there is an amount.
    const bool withAmount = amountField(title.valorDocumento) != u"0000000000";
    // 24 digits: 1 + 1 + 8 + 1 + 11 + 1 + 1. The check digit over them makes 25, so it must come
    // last.
    const QString field = kind + u'1' + numberDigits(title) + nossoNumeroDigit(beneficiary, title) +
                          accountField(beneficiary) + (withAmount ? u'1' : u'0') + u'0';
    return field + QString::number(checkdigit::mod11Zero(field));
}

QString SicrediLayout::beneficiaryBox(const Beneficiary& beneficiary) const {
    const QString account = accountField(beneficiary);
    return account.left(4) + u'.' + account.mid(4, 2) + u'.' + account.mid(6);
}

} // namespace varnelo::boleto
