/*
 * Reduces text to ASCII digits, fits it to a fixed width and compares carteira codes; the last two
 * both rely on digitsOnly.
 */
#include "platform/boleto/layoutfields.h"

#include "platform/boleto/boletoerror.h"

namespace varnelo::boleto::layoutfields {

QString digitsOnly(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out.append(c);
    }
    return out;
}

QString fit(const QString& value, int width, const QString& field, const QString& bank) {
    QString digits = digitsOnly(value);
    if (digits.isEmpty())
        throw BoletoError(QStringLiteral("Dados incompletos (%1): falta %2.").arg(bank, field));
    // Leading zeros go only while the value is too long: at width 4, "000123" becomes "0123" and
    // "12345" throws. A value of only zeros is not empty and is accepted.
    while (digits.size() > width && digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.size() > width) {
        throw BoletoError(QStringLiteral("%1 '%2' tem mais de %3 dígitos (%4).")
                              .arg(field.left(1).toUpper() + field.mid(1), value.trimmed())
                              .arg(width)
                              .arg(bank));
    }
    return digits.rightJustified(width, u'0');
}

bool sameCarteira(const QString& a, const QString& b) {
    QString x = a.trimmed().toUpper();
    QString y = b.trimmed().toUpper();
    const auto strip = [](QString& s) {
        while (s.size() > 1 && s.startsWith(u'0'))
            s.remove(0, 1);
    };
    // Zeros are stripped only when both codes are purely digits, so a code with letters must match
    // zero for zero. The last digit stays, making "00" equal to "0".
    if (digitsOnly(x) == x && digitsOnly(y) == y) {
        strip(x);
        strip(y);
    }
    return x == y;
}

} // namespace varnelo::boleto::layoutfields
