/*
 * Turns a form body into a list of decoded name and value pairs that callers look up by name.
 * parse() cuts the raw body at its separators first and decodes each half afterwards, so an
 * encoded "&" or "=" stays part of the data. Lookups walk the list and compare exact bytes, case
 * included.
 */
#include "platform/net/httpform.h"

#include "platform/core/error.h"

#include <QSet>
#include <QString>

namespace varnelo::net {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QByteArray decode(QByteArrayView part) {
    QByteArray out;
    out.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        const char c = part[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < part.size() && hexValue(part[i + 1]) >= 0 &&
                   hexValue(part[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A; the two digits are then skipped.
            out += char(hexValue(part[i + 1]) * 16 + hexValue(part[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    // Checked after decoding, so a raw NUL and "%00" are both caught.
    if (out.contains('\0'))
        throw Error(QStringLiteral("Formulário inválido: caractere nulo em um campo"),
                    QStringLiteral("form"));
    return out;
}

} // namespace

HttpForm HttpForm::parse(QByteArrayView body) {
    HttpForm form;
    QSet<QByteArray> names; // a body of a million one-letter fields must not cost a million squared
    qsizetype start = 0;
    // With "a=1" the only pass sets start to 4, past the size of 3, which ends the loop.
    while (start <= body.size()) {
        qsizetype end = body.indexOf('&', start);
        if (end < 0)
            end = body.size();
        const QByteArrayView pair = body.sliced(start, end - start);
        start = end + 1;
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        Field f{decode(eq < 0 ? pair : pair.first(eq)), eq < 0 ? QByteArray() : decode(pair.sliced(eq + 1))};
        // Names are compared decoded, so "a" and "%61" count as the same field.
        if (names.contains(f.first))
            throw Error(QStringLiteral("Formulário inválido: o campo '%1' aparece mais de uma vez")
                            .arg(QString::fromLatin1(f.first.left(40))),
                        QStringLiteral("form"));
        names.insert(f.first);
        form.m_fields.append(std::move(f));
    }
    return form;
}

bool HttpForm::contains(QByteArrayView name) const {
    for (const Field& f : m_fields)
        if (f.first == name)
            return true;
    return false;
}

QByteArray HttpForm::value(QByteArrayView name) const {
    for (const Field& f : m_fields)
        if (f.first == name)
            return f.second;
    return {};
}

} // namespace varnelo::net
