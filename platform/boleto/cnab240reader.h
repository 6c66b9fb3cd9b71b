#pragma once
// Cnab240Reader: a bank's CNAB 240 return file (arquivo de retorno de cobrança) read into title
// events, one per segment T and its segment U, in file order.
//
// The common FEBRABAN positions are read, with the departures of Santander and Itaú, whose manuals
// place the segment T fields otherwise. The whole file is checked: records of 240 characters (CR LF
// or LF), a return file header first, the bank code on every record, each T followed by its U,
// the batch and file trailer counts, a file trailer last; digits and dates where the layout has
// them. Anything else throws BoletoError naming the line — a truncated or damaged file is refused
// whole rather than read in part. Static functions, no state; thread-safe.

#include "platform/boleto/returnevent.h"

#include <QByteArray>
#include <QList>

namespace varnelo::boleto {

class Cnab240Reader {
public:
    static QList<ReturnEvent> read(const QByteArray& content);

    // The meaning of a movement code of the return (FEBRABAN table; Itaú's own), or "Movimento XX".
    static QString movementText(const QString& bankNumber, const QString& code);
    // The meaning of a rejection reason (FEBRABAN table), or a text saying it is not known.
    static QString reasonText(const QString& bankNumber, const QString& code);
};

} // namespace varnelo::boleto
