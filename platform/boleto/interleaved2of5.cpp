/*
 * Checks the digits, then builds the module string from left to right, one bar or space at a time,
 * with no state kept between calls.
 */
#include "platform/boleto/interleaved2of5.h"

#include "platform/boleto/boletoerror.h"

namespace varnelo::boleto {

namespace {

// Wide elements of each digit, 1 = wide, in element order.
constexpr const char* kPatterns[10] = {"00110", "10001", "01001", "11000", "00101",
                                       "10100", "01100", "00011", "10010", "01010"};
constexpr int kWide = 3;

void element(QString& out, bool bar, bool wide) {
    out.append(QString(wide ? kWide : 1, bar ? u'1' : u'0'));
}

} // namespace

QString interleaved2of5Modules(const QString& digits) {
    // An empty string passes and yields only start and stop, 9 modules. The range check also keeps
    // each digitValue() inside kPatterns.
    bool valid = digits.size() % 2 == 0;
    for (QChar c : digits)
        valid = valid && c >= u'0' && c <= u'9';
    if (!valid)
        throw BoletoError(
            QStringLiteral("Código '%1' não pode ser impresso em 2 de 5 intercalado.").arg(digits));
    QString out = QStringLiteral("1010");
    // For the pair "10", bars follow 10001 and spaces 00110, giving 111 0 1 0 1 000 1 000 111 0.
    // Every pair takes 18 modules.
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const char* bars = kPatterns[digits.at(i).digitValue()];
        const char* spaces = kPatterns[digits.at(i + 1).digitValue()];
        for (int e = 0; e < 5; ++e) {
            element(out, true, bars[e] == '1');
            element(out, false, spaces[e] == '1');
        }
    }
    element(out, true, true);
    element(out, false, false);
    element(out, true, false);
    return out;
}

} // namespace varnelo::boleto
