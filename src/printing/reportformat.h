#pragma once
// Field forms shared by the text reports: padded numbers and texts, the report categories of a
// product, the tax-included marker. Internal to the printing layer.

#include "platform/text/decimal.h"
#include "platform/text/numberformat.h"
#include "src/plugin/conversions.h"

#include <QString>

namespace varnelo::printing::fmt {

inline QString rightIn(const QString& text, int width) {
    return PadText(u' ', u'A', text, width);
}
inline QString leftIn(const QString& text, int width) {
    return PadText(u' ', u'D', text, width);
}
inline QString zeroPad(qint64 value, int width) {
    return PadText(u'0', u'A', QString::number(value), width);
}
inline QString amountIn(double value, int width) {
    return rightIn(text::formatAmount(value), width);
}
inline QString weightIn(double value, int width) {
    return rightIn(text::formatWeight(value), width);
}
inline QString fixed2In(double value, int width) {
    return rightIn(text::formatFixed2(value), width);
}
inline QString amountIn(const text::Decimal& value, int width) {
    return rightIn(text::formatAmount(value), width);
}
inline QString fixed2In(const text::Decimal& value, int width) {
    return rightIn(text::formatFloat(text::kFixed2Mask, value), width);
}
// An amount read from the database as a double, back as the decimal it was stored as (its
// shortest form), so sums and products of the reports are exact.
inline text::Decimal money(double value) {
    return text::Decimal::fromDouble(value);
}

// Families of produtos.filo.
inline bool isBicycleFamily(const QString& filo) {
    return filo == u"B" || filo == u"K";
}
inline bool isMotorcycleFamily(const QString& filo) {
    return filo == u"M" || filo == u"O";
}

// The marker of a tax-included order in its observations. Letter case is ignored on purpose: the
// order list's "I.E." filter compares the upper-cased observations with the upper-cased marker, so
// an order that filter shows as tax-included prints " - IMPOSTO PAGO", and no other does.
inline bool taxIncluded(const QString& obs) {
    return obs.contains(u"PS: Imposto Incluso", Qt::CaseInsensitive);
}
inline QString paymentLine(const QString& pgto, const QString& obs) {
    return QStringLiteral("Forma de Pgto : ") + pgto +
           (taxIncluded(obs) ? QStringLiteral(" - IMPOSTO PAGO") : QString());
}

} // namespace varnelo::printing::fmt
