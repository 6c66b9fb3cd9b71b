/*
 * Builds Itaú's nosso número, its check digit, the beneficiary text and the 25-digit free field
 * from an account and a title. Numbers are cut to fixed widths by fit, so a missing or oversized
 * one throws BoletoError in whichever method meets it. The carteira chooses the path: one list
 * shortens the digits behind the nosso número's check digit, another switches the free field to
 * its second form. No state is kept between calls.
 */
#include "platform/boleto/itaulayout.h"

#include "platform/boleto/boletoerror.h"
#include "platform/boleto/checkdigit.h"
#include "platform/boleto/layoutfields.h"

namespace varnelo::boleto {

using layoutfields::digitsOnly;
using layoutfields::fit;

namespace {

// Compared as three-digit codes, so "0126" or "126" fall in the same list.
bool among(const QString& carteira, std::initializer_list<const char*> codes) {
    for (const char* code : codes) {
        if (layoutfields::sameCarteira(QString::fromLatin1(code), carteira))
            return true;
    }
    return false;
}

bool shortDac(const QString& carteira) {
    return among(carteira, {"126", "131", "146", "150", "168"});
}

bool special(const QString& carteira) {
    return among(carteira, {"106", "107", "122", "142", "143", "195", "196", "198"});
}

} // namespace

QStringList ItauLayout::carteiras() const {
    return {QStringLiteral("104"), QStringLiteral("108"), QStringLiteral("109"), QStringLiteral("110"),
            QStringLiteral("111"), QStringLiteral("112"), QStringLiteral("115"), QStringLiteral("121"),
            QStringLiteral("157"), QStringLiteral("175"), QStringLiteral("180"), QStringLiteral("126"),
            QStringLiteral("131"), QStringLiteral("146"), QStringLiteral("150"), QStringLiteral("168"),
            QStringLiteral("106"), QStringLiteral("107"), QStringLiteral("122"), QStringLiteral("142"),
            QStringLiteral("143"), QStringLiteral("195"), QStringLiteral("196"), QStringLiteral("198")};
}

void ItauLayout::checkBeneficiary(const Beneficiary& beneficiary) const {
    BankLayout::checkBeneficiary(beneficiary);
    // The padded results are dropped, because these calls matter only for the exceptions they
    // throw. A conta with six significant digits, such as 123456, is refused here.
    fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName());
    fit(beneficiary.conta, 5, QStringLiteral("conta"), bankName());
}

void ItauLayout::checkTitle(const Beneficiary& beneficiary, const Title& title) const {
    BankLayout::checkTitle(beneficiary, title);
    // Only the special free field reads the document number and the convênio, so for other
    // carteiras this step does not require them.
    if (special(title.carteira)) {
        fit(title.numeroDocumento, 7, QStringLiteral("número do documento"), bankName());
        fit(beneficiary.convenio, 5, QStringLiteral("código do cliente (convênio)"), bankName());
    }
}

QString ItauLayout::accountDac(const Beneficiary& beneficiary) const {
    // The stored digit wins over the calculated one and only its first digit is used. Text without
    // digits counts as not stored and leads to the calculation over nine digits, four of agência
    // and five of conta.
    const QString stored = digitsOnly(beneficiary.contaDigito);
    if (!stored.isEmpty())
        return stored.left(1);
    return QString::number(
        checkdigit::mod10(fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName()) +
                          fit(beneficiary.conta, 5, QStringLiteral("conta"), bankName())));
}

// Carteira 109 with number 123 gives "109/00000123". The check digit is not included and comes
// from nossoNumeroDigit.
QString ItauLayout::nossoNumero(const Beneficiary&, const Title& title) const {
    return fit(title.carteira, 3, QStringLiteral("carteira"), bankName()) + u'/' +
           fit(title.nossoNumero, 8, QStringLiteral("nosso número"), bankName());
}

QString ItauLayout::nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const {
    QString digits = fit(title.carteira, 3, QStringLiteral("carteira"), bankName()) +
                     fit(title.nossoNumero, 8, QStringLiteral("nosso número"), bankName());
    // Agência 12, conta 345, carteira 109 and number 123 give the 20 digits 00120034510900000123,
    // while carteira 126 would use just its own 11. Special carteiras are not in the short list,
    // so their digit still covers agência and conta.
    if (!shortDac(title.carteira)) {
        digits.prepend(fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName()) +
                       fit(beneficiary.conta, 5, QStringLiteral("conta"), bankName()));
    }
    return QString::number(checkdigit::mod10(digits));
}

QString ItauLayout::freeField(const Beneficiary& beneficiary, const Title& title) const {
    const QString carteira = fit(title.carteira, 3, QStringLiteral("carteira"), bankName());
    const QString number = fit(title.nossoNumero, 8, QStringLiteral("nosso número"), bankName());
    // The special form is 3 + 8 + 7 + 5 = 23 digits, then a modulo-10 digit over those 23 and a
    // closing zero, 25 in all. It does not use nossoNumeroDigit.
    if (special(title.carteira)) {
        const QString field =
            carteira + number +
            fit(title.numeroDocumento, 7, QStringLiteral("número do documento"), bankName()) +
            fit(beneficiary.convenio, 5, QStringLiteral("código do cliente"), bankName());
        return field + QString::number(checkdigit::mod10(field)) + u'0';
    }
    // The widths 3 + 8 + 1 + 4 + 5 + 1 + 3 also add up to 25, so a change to one field's width
    // must be balanced elsewhere.
    return carteira + number + nossoNumeroDigit(beneficiary, title) +
           fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName()) +
           fit(beneficiary.conta, 5, QStringLiteral("conta"), bankName()) + accountDac(beneficiary) +
           QStringLiteral("000");
}

QString ItauLayout::beneficiaryBox(const Beneficiary& beneficiary) const {
    return fit(beneficiary.agencia, 4, QStringLiteral("agência"), bankName()) + QStringLiteral(" / ") +
           fit(beneficiary.conta, 5, QStringLiteral("conta"), bankName()) + u'-' + accountDac(beneficiary);
}

} // namespace varnelo::boleto
