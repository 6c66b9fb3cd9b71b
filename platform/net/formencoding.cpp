/*
 * Encodes and decodes form data byte by byte, without regard to any character set; formBody()
 * joins the encoded pairs.
 */
#include "platform/net/formencoding.h"

namespace varnelo::net {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QByteArray formEncode(const QByteArray& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out;
    // Worst case: each byte becomes a three-character escape.
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        // Plain char may be signed; unsigned keeps the shift below within 0 to 15. Byte 0xE7 gives
        // digits 14 and 7, so "%E7".
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out.append(ch);
        } else if (c == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(digits[c >> 4]);
            out.append(digits[c & 0x0F]);
        }
    }
    return out;
}

QByteArray formDecode(const QByteArray& encoded) {
    QByteArray out;
    out.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '+') {
            out.append(' ');
        } else if (c == '%' && i + 2 < encoded.size() && hexValue(encoded[i + 1]) >= 0 &&
                   hexValue(encoded[i + 2]) >= 0) {
            // "%C3" gives 12 * 16 + 3 = 195. A cut-off or non-hex escape such as "%4" or "%zz"
            // falls through, and its "%" is copied literally.
            out.append(static_cast<char>(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2])));
            i += 2;
        } else {
            out.append(c);
        }
    }
    return out;
}

QByteArray formBody(const FormFields& fields) {
    QByteArray body;
    for (const auto& [name, value] : fields) {
        // Even an empty first field leaves "=" in body, so the separator before the second is not
        // lost.
        if (!body.isEmpty())
            body.append('&');
        body.append(formEncode(name));
        body.append('=');
        body.append(formEncode(value));
    }
    return body;
}

} // namespace varnelo::net
