#pragma once
// Cnab240Writer: the CNAB 240 remittance (arquivo de remessa) of a BoletoSet — file header, one
// batch of service 01 (cobrança) with segments P and Q per title and R where the title carries a
// fine, a second discount or messages, the batch trailer and the file trailer with their counts.
//
// The common FEBRABAN layout is written with each bank's departures as its own CNAB 240 manual
// gives them: layout versions, the convênio and account fields, where the nosso número goes, code
// tables, what the trailers hold. Banco Mercantil publishes no CNAB 240 manual for cobrança, so it
// gets the plain FEBRABAN layout. The old Caixa SICOB layout is refused.
//
// The writer reads the set it was given (which must outlive it) and keeps no state of its own.
// Every refusal throws BoletoError with a Portuguese message: no bank, missing account data, an
// empty list, a title the bank layout refuses, a value that does not fit its field.

#include "platform/boleto/boletoset.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

namespace varnelo::boleto {

class Cnab240Writer {
public:
    explicit Cnab240Writer(const BoletoSet& set) : m_set(set) {}

    // The records, 240 characters each, of remittance number `remessaNumber` made at `generatedAt`.
    QStringList records(int remessaNumber, const QDateTime& generatedAt) const;
    // The file: every record followed by CR LF, plain ASCII.
    QByteArray content(int remessaNumber, const QDateTime& generatedAt) const;

    // The layout versions written in the file header (164-166) and the batch header (14-16).
    static QString fileVersion(BankKind kind);
    static QString batchVersion(BankKind kind);

private:
    const BoletoSet& m_set;
};

} // namespace varnelo::boleto
