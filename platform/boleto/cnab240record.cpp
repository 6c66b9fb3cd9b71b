/*
 * Writes values into a fixed-width line. Every method first shapes its value to exactly the width
 * of the field and then overwrites those columns in place, so the line keeps its 240 characters
 * and a later call can replace an earlier one. Amounts become cents and go through the number
 * path, which throws on overflow, while text is cut.
 */
#include "platform/boleto/cnab240record.h"

#include "platform/boleto/boletoerror.h"
#include "platform/boleto/title.h"

#include <QtGlobal>

namespace varnelo::boleto {

Cnab240Record::Cnab240Record() : m_line(kLength, u' ') {}

void Cnab240Record::put(int from, int to, const QString& value) {
    Q_ASSERT(from >= 1 && to <= kLength && from <= to && value.size() == to - from + 1);
    m_line.replace(from - 1, value.size(), value);
}

QString Cnab240Record::plain(const QString& value) {
    // Form KD splits "Ç" into "C" and a combining mark; skipping the mark leaves the plain letter,
    // so "São" becomes "SAO".
    const QString decomposed = value.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7f)
            out += QChar(u).toUpper();
        else
            out += u' ';
    }
    return out;
}

void Cnab240Record::text(int from, int to, const QString& value) {
    const int width = to - from + 1;
    // Cleaned before it is cut, because decomposing can change the length.
    put(from, to, plain(value).left(width).leftJustified(width, u' '));
}

void Cnab240Record::number(int from, int to, const QString& digits, const QString& field) {
    const int width = to - from + 1;
    QString only;
    for (QChar c : digits) {
        if (c >= u'0' && c <= u'9')
            only += c;
    }
    // Leading zeros beyond the width change nothing.
    while (only.size() > width && only.startsWith(u'0'))
        only.remove(0, 1);
    if (only.size() > width) {
        throw BoletoError(QStringLiteral("Remessa CNAB 240: %1 '%2' não cabe em %3 posições (%4 a %5).")
                              .arg(field, digits.trimmed())
                              .arg(width)
                              .arg(from)
                              .arg(to));
    }
    // In nine columns "12.345-6" becomes 000123456; no digits at all gives zeros.
    put(from, to, only.rightJustified(width, u'0'));
}

void Cnab240Record::number(int from, int to, qint64 value, const QString& field) {
    // Tested here because the digit filter would drop the minus sign and write -5 as 5.
    if (value < 0) {
        throw BoletoError(QStringLiteral("Remessa CNAB 240: %1 negativo (%2).").arg(field).arg(value));
    }
    number(from, to, QString::number(value), field);
}

void Cnab240Record::amount(int from, int to, const text::Decimal& value, const QString& field) {
    // With two decimals 10.5 becomes 1050.
    qint64 cents = 0;
    if (value.isNegative() || !value.toScaled(2, cents, text::Rounding::HalfUp)) {
        throw BoletoError(
            QStringLiteral("Remessa CNAB 240: %1 %2 não cabe no arquivo.").arg(field, value.toString()));
    }
    number(from, to, cents, field);
}

void Cnab240Record::date(int from, int to, const QDate& value) {
    Q_ASSERT(to - from + 1 == 8);
    if (dateIsSet(value))
        put(from, to, value.toString(QStringLiteral("ddMMyyyy")));
    else
        zeros(from, to);
}

void Cnab240Record::zeros(int from, int to) {
    put(from, to, QString(to - from + 1, u'0'));
}

} // namespace varnelo::boleto
