/*
 * Converts between QString and the bytes stored in the database, picking UTF-8 or code page 1252
 * from the low byte of the character set field; a character 1252 lacks makes encodeText return
 * false and encodeSql throw.
 */
#include "platform/firebird/detail/textcodec.h"

#include "platform/text/codepage.h"

namespace varnelo::firebird::detail {

using text::CodePage;

unsigned bytesPerChar(unsigned cs) {
    switch (charSetOf(cs)) {
    case CsUtf8:
        // Only the low byte counts: a field of 0x0204 masks to 4 and gives 4 bytes.
        return 4;
    case CsUnicodeFss:
        return 3;
    default:
        return 1;
    }
}

QString decodeText(const char* data, qsizetype length, unsigned cs) {
    if (isUtf8CharSet(cs))
        return QString::fromUtf8(data, length);
    // OCTETS also ends up here, so a caller that wants raw bytes must test isOctets first.
    return CodePage::fromWindows1252(QByteArrayView(data, length));
}

bool encodeText(const QString& text, unsigned cs, QByteArray& out) {
    if (isUtf8CharSet(cs)) {
        out = text.toUtf8();
        return true;
    }
    qsizetype inexact = 0;
    QByteArray bytes = CodePage::toWindows1252(text, &inexact);
    if (inexact != 0)
        return false;
    out = std::move(bytes);
    return true;
}

} // namespace varnelo::firebird::detail

#include "platform/core/error.h"

namespace varnelo::firebird::detail {

QByteArray encodeSql(const QString& sql, const QString& operation) {
    qsizetype inexact = 0;
    QByteArray bytes = CodePage::toWindows1252(sql, &inexact);
    if (inexact != 0)
        throw Error(
            QStringLiteral("O comando SQL contém caracteres que não existem na página de código 1252."),
            operation, sql);
    return bytes;
}

} // namespace varnelo::firebird::detail
