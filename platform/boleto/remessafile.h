#pragma once
// RemessaFile: where a CNAB 240 remittance goes — the bank's default file name in the chosen
// folder — and writing it there.
//
// Names: "cbDDMMss.rem" (ss a sequence from 01) for most banks; Bradesco "CBDDMMss.REM" as its
// transfer software expects; Banrisul the same with its required extension ".240"; Sicredi
// "CCCCCMDD.CRM" (beneficiary code, month 1-9/O/N/D, day), then the extensions RM2 ... RM9, RM0.
// An existing file is never overwritten: the next free name of the rule is taken, and the file is
// created exclusively so that one made meanwhile is not replaced either. When every name of the
// day is taken, or the folder is missing or not writable, BoletoError says so and nothing is
// written. Static functions, no state.

#include "platform/boleto/boletoset.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace varnelo::boleto {

class RemessaFile {
public:
    // The names the bank's rule allows on `day`, in the order they are tried.
    static QStringList candidateNames(const BoletoSet& set, const QDate& day);
    // Writes the remittance of the set, number `remessaNumber`, made at `now`, into `folder`
    // under the first free default name; returns the path written.
    static QString write(const BoletoSet& set, const QString& folder, int remessaNumber,
                         const QDateTime& now);
};

} // namespace varnelo::boleto
