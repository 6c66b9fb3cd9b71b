#pragma once
// BoletoSet: what the boleto window hands to the library — a bank kind, one beneficiary and the
// list of generated titles — and the codes of each title. It owns its titles; a plain value, not
// thread-safe. Every refusal throws BoletoError with the message the window shows.

#include "platform/boleto/bankkind.h"
#include "platform/boleto/banklayout.h"
#include "platform/boleto/beneficiary.h"
#include "platform/boleto/title.h"
#include "platform/boleto/titlecodes.h"

#include <QList>

namespace varnelo::boleto {

class BoletoSet {
public:
    BankKind bankKind() const { return m_kind; }
    void setBankKind(BankKind kind) { m_kind = kind; }
    // The layout of the bank kind; refuses cobNenhum.
    const BankLayout& layout() const;

    const Beneficiary& beneficiary() const { return m_beneficiary; }
    Beneficiary& beneficiary() { return m_beneficiary; }
    void setBeneficiary(const Beneficiary& beneficiary) { m_beneficiary = beneficiary; }

    const QList<Title>& titles() const { return m_titles; }
    // Appends a title and returns it for filling; the reference lasts until the list changes.
    Title& addTitle();
    void addTitle(const Title& title) { m_titles.append(title); }
    void clearTitles() { m_titles.clear(); }

    // The codes of a title of this set's bank and beneficiary, or the refusal.
    TitleCodes codes(const Title& title) const;
    // The stored key of a title: printed nosso número, "-", check digit.
    QString nossoNumeroKey(const Title& title) const { return codes(title).nossoNumeroPrinted; }
    // Refuses what a print or a remittance cannot start with: no bank, missing account data, an
    // empty list.
    void checkReady() const;

private:
    BankKind m_kind = BankKind::cobNenhum;
    Beneficiary m_beneficiary;
    QList<Title> m_titles;
};

} // namespace varnelo::boleto
