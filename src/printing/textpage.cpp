/*
 * Prints the pieces the text reports share, all through the borrowed printer, with one moment
 * fixed at construction so that date and time agree.
 */
#include "src/printing/textpage.h"

#include "platform/text/dateformat.h"
#include "src/printing/textreports.h"

namespace varnelo::printing {

TextPage::TextPage(TSayPrint& printer, const QDateTime& now)
    : m_printer(printer), m_now(now.isValid() ? now : QDateTime::currentDateTime()) {}

void TextPage::rule(int row) {
    PrintRule(m_printer, row);
}

void TextPage::normalRule(int row) {
    normal();
    rule(row);
    condensed();
}

// The last character lands on endCol - 1: five characters with endCol 80 start at column 75.
void TextPage::sayEndingAt(int row, int endCol, const QString& text) {
    say(row, endCol - static_cast<int>(text.size()), text);
}

void TextPage::sayDate() {
    say(1, 1, QStringLiteral("Data  : ") + text::shortDate(m_now.date()));
}

void TextPage::sayTime() {
    say(2, 1, QStringLiteral("Hora  : ") + text::longTime(m_now.time()));
}

} // namespace varnelo::printing
