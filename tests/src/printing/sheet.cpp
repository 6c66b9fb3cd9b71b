/*
 * Builds the byte stream a test expects from the text printer and tells where two streams part.
 * Each drawing call appends to one buffer and returns the sheet, so a layout reads as a chain.
 * Positioned text ends up in the byte-array form of at, which tracks the head; page and formFeed
 * set the head back to row 0, column 0, while pitch and bold codes leave it alone.
 */
#include "sheet.h"

#include "platform/text/codepage.h"

#include <QFile>
#include <sstream>

namespace varnelo::printing::test {

Sheet& Sheet::page() {
    m_bytes += QByteArray("\x1B\x40");
    m_row = m_col = 0;
    return *this;
}

Sheet& Sheet::formFeed() {
    m_bytes += '\x0C';
    m_row = m_col = 0;
    return *this;
}

Sheet& Sheet::condensed() {
    m_bytes += QByteArray("\x1B\x0F");
    return *this;
}

Sheet& Sheet::normal() {
    m_bytes += '\x12';
    return *this;
}

Sheet& Sheet::boldOn() {
    m_bytes += QByteArray("\x1B\x45");
    return *this;
}

Sheet& Sheet::boldOff() {
    m_bytes += QByteArray("\x1B\x46");
    return *this;
}

Sheet& Sheet::at(int row, int col, const QByteArray& text) {
    while (m_row < row) {
        m_bytes += "\r\n";
        ++m_row;
        m_col = 0;
    }
    // The count restarts but nothing is written, so ABCD at column 3 and then EF at column 0 print
    // as ABCDEF and leave the count at 2.
    if (col <= 0)
        m_col = 0;
    while (col > 0 && m_col < col) {
        m_bytes += ' ';
        ++m_col;
    }
    m_bytes += text;
    m_col += static_cast<int>(text.size());
    return *this;
}

Sheet& Sheet::at(int row, int col, const QString& text) {
    return at(row, col, text::CodePage::toWindows1252(text));
}

Sheet& Sheet::rule(int row) {
    return at(row, 1, QByteArray(79, '-'));
}

static std::string visible(const QByteArray& b) {
    std::string out;
    for (char c : b) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F) {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<%02X>", u);
            out += buf;
        }
    }
    return out;
}

std::string firstDifference(const QByteArray& actual, const QByteArray& expected) {
    qsizetype i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    if (i == actual.size() && i == expected.size())
        return "identical";
    // Step back up to 40 bytes for context: a difference at byte 50 shows from 10, one at byte 12
    // from 0.
    const qsizetype from = std::max<qsizetype>(0, i - 40);
    std::ostringstream s;
    s << "first difference at byte " << i << " (sizes " << actual.size() << " / " << expected.size() << ")\n"
      << "  actual:   ..." << visible(actual.mid(from, 100)) << "\n"
      << "  expected: ..." << visible(expected.mid(from, 100));
    return s.str();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace varnelo::printing::test
