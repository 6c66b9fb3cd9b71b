#pragma once
// BankLayout: one bank's rules for a boleto — the nosso número as printed and its check digit, the
// 25-digit free field of the bar code, the beneficiary box, which carteiras it takes and what an
// account must hold. The bar code around the free field is the same for every bank (barcode.h).
//
// One immutable instance per kind, reached through of(); they hold no state and are thread-safe.
// Every refusal throws BoletoError with a Portuguese message.

#include "platform/boleto/bankkind.h"
#include "platform/boleto/beneficiary.h"
#include "platform/boleto/title.h"

#include <QString>
#include <QStringList>

namespace varnelo::boleto {

class BankLayout {
public:
    virtual ~BankLayout() = default;

    // The layout of a kind; cobNenhum throws "Banco não informado".
    static const BankLayout& of(BankKind kind);

    virtual BankKind kind() const = 0;
    // Three-digit clearing number ("001") and the printed code with its digit ("001-9").
    virtual QString bankNumber() const = 0;
    virtual QString bankNumberWithDigit() const = 0;
    virtual QString bankName() const = 0;
    // Where a payer updates an overdue slip; ends the payment-place text.
    virtual QString webSite() const = 0;
    // The carteiras the layout builds, as the account's CARTEIRA holds them; empty when the
    // carteira is not part of the bar code and any is taken.
    virtual QStringList carteiras() const = 0;
    // The most digits the beneficiary's own sequence may have for this account.
    virtual int nossoNumeroMaxLength(const Beneficiary& beneficiary, const Title& title) const = 0;

    // Refuse an account that lacks what the layout needs; the base checks name, document and
    // agência, each bank the codes its bar code takes.
    virtual void checkBeneficiary(const Beneficiary& beneficiary) const;
    // Refuse a title the layout cannot number: an empty, non-numeric or too long nosso número
    // (leading zeros do not count), an unknown carteira. The base checks the number against
    // nossoNumeroMaxLength and the carteira against carteiras().
    virtual void checkTitle(const Beneficiary& beneficiary, const Title& title) const;

    // The nosso número as printed, without its check digit (checked title and account).
    virtual QString nossoNumero(const Beneficiary& beneficiary, const Title& title) const = 0;
    // Its check digit(s).
    virtual QString nossoNumeroDigit(const Beneficiary& beneficiary, const Title& title) const = 0;
    // False where the bank prints the number without its digit.
    virtual bool printsNossoNumeroDigit(const Beneficiary&, const Title&) const { return true; }
    // The 25 digits of bar-code positions 20 to 44.
    virtual QString freeField(const Beneficiary& beneficiary, const Title& title) const = 0;
    // The "Agência / Código do Beneficiário" box.
    virtual QString beneficiaryBox(const Beneficiary& beneficiary) const = 0;
};

} // namespace varnelo::boleto
