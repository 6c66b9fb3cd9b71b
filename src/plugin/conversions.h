#pragma once
// The small text and number routines every window uses, under the names the rest of the system
// calls them by. Pure functions: no state, no allocation beyond the result, no exceptions.

#include <QChar>
#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace varnelo {

// The text with every character other than "0" to "9" removed ("12.345.678/0001-90" gives
// "12345678000190").
QString DigitsOnly(QStringView text);

// The text with every occurrence of `character` removed.
QString RemoveChar(QStringView text, QChar character);

// Side "A" pads in front, side "D" pads behind, with `pad` up to `width` characters; then any text
// longer than `width` keeps its first `width` characters. Any other side only cuts. A negative
// width counts as 0.
QString PadText(QChar pad, QChar side, QStringView text, qsizetype width);

// A fractional part of at least one half rounds up to the next whole number; anything below,
// and every negative fraction, cuts towards zero: 2.5 gives 3, 2.49 gives 2, -2.5 and -2.7 give -2.
// NaN gives 0; values beyond the 64-bit range give its nearest end.
qint64 RoundHalfUp(double value);

} // namespace varnelo
