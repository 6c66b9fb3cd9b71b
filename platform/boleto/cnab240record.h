#pragma once
// Cnab240Record: one 240-character record of a CNAB 240 file, built field by field at the 1-based,
// inclusive positions the bank manuals give. Starts as blanks, so reserved fields need no call.
//
// Alphanumeric fields are upper case without accents or cedilla, left-aligned and cut to size, as
// the banks ask; numeric fields are right-aligned and zero-filled. A number that does not fit its
// field is refused (BoletoError naming the field) rather than cut, since a cut number is another
// number. A plain value.

#include "platform/text/decimal.h"

#include <QDate>
#include <QString>

namespace varnelo::boleto {

class Cnab240Record {
public:
    static constexpr int kLength = 240;

    Cnab240Record();

    // Upper-cased, accents and symbols outside plain ASCII removed, padded or cut to the field.
    void text(int from, int to, const QString& value);
    // Digits of `digits` (anything else dropped), zero-filled on the left; refuses what is longer.
    void number(int from, int to, const QString& digits, const QString& field);
    void number(int from, int to, qint64 value, const QString& field);
    // Cents (two implied decimals, rounded half up); refuses a negative or too large value.
    void amount(int from, int to, const text::Decimal& value, const QString& field);
    // DDMMAAAA, or zeros for a date that is not set.
    void date(int from, int to, const QDate& value);
    // Zeros over the field.
    void zeros(int from, int to);

    const QString& line() const { return m_line; }

    // Upper case, no accents or cedilla, plain ASCII only (anything else becomes a blank).
    static QString plain(const QString& value);

private:
    void put(int from, int to, const QString& value);

    QString m_line;
};

} // namespace varnelo::boleto
