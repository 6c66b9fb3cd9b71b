/*
 * Filters characters, pads or cuts text to a width, and rounds doubles to 64-bit whole numbers.
 */
#include "src/plugin/conversions.h"

#include <cmath>
#include <limits>

namespace varnelo {

QString DigitsOnly(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out.append(c);
    }
    return out;
}

QString RemoveChar(QStringView text, QChar character) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c != character)
            out.append(c);
    }
    return out;
}

QString PadText(QChar pad, QChar side, QStringView text, qsizetype width) {
    if (width < 0)
        width = 0;
    if (text.size() >= width)
        return text.left(width).toString();
    if (side != u'A' && side != u'D')
        return text.toString();
    QString out;
    out.reserve(width);
    if (side == u'D') {
        out.append(text);
        out.resize(width, pad);
    } else {
        // Pad "0", side "A", text "42", width 5: three zeros first, then the text, giving "00042".
        out.resize(width - text.size(), pad);
        out.append(text);
    }
    return out;
}

qint64 RoundHalfUp(double value) {
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it has no 64-bit whole number.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    // Strictly less, because -2^63 itself still fits in qint64.
    if (value < -limit)
        return std::numeric_limits<qint64>::min();
    const double whole = std::trunc(value);
    // For -2.7 trunc gives -2 and the difference is -0.7, so no step up. The + 1 cannot overflow:
    // doubles that large have no fraction.
    if (value - whole >= 0.5)
        return static_cast<qint64>(whole) + 1;
    return static_cast<qint64>(whole);
}

} // namespace varnelo
