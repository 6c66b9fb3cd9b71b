/*
 * Replays printer bytes in one pass, moving a simulated head and collecting runs of equally styled
 * text. Printable bytes go into the open run through put, while a style change or a head movement
 * first closes that run, which decodes its text. lines() then lays the finished runs out again as
 * plain text, relying on read having made each page's line count cover its runs.
 */
#include "src/printing/escppaper.h"

#include <QStringList>
#include <cmath>

namespace varnelo::printing {

namespace {

constexpr char ESC = 0x1B;

// The style flags outlive a page: a form feed resets the position and expandedLine, but leaves
// bold, condensed and expanded as they were.
struct State {
    bool bold = false;
    bool condensed = false;
    bool expanded = false;     // ESC W 1: until turned off
    bool expandedLine = false; // SO: until the end of the line
    double x = 0;
    int line = 0;
};

double pitchOf(const State& s) {
    // Width of one character in inches: 0.1 normal, about 0.058 condensed. Expansion doubles it
    // once, even with both expansion flags set.
    const double base = s.condensed ? 1.0 / 17.14 : 0.1;
    return (s.expanded || s.expandedLine) ? base * 2 : base;
}

} // namespace

EscpPaper EscpPaper::read(const QByteArray& bytes, text::CodePage::Id table) {
    EscpPaper paper;
    paper.m_pages.emplace_back();
    State s;
    // Points into the current page's run vector, so it must be cleared by close before another run
    // or page is added; growth could move the elements.
    Run* open = nullptr;
    QByteArray pending; // characters of the open run, decoded when it closes

    auto close = [&] {
        if (open && !pending.isEmpty())
            open->text = text::CodePage::decode(table, pending);
        // The open run is the last one on the page, so pop_back removes exactly that run when
        // decoding left no text.
        if (open && open->text.isEmpty())
            paper.m_pages.back().runs.pop_back();
        open = nullptr;
        pending.clear();
    };
    // A run takes its position and style from its first character; a later style change reaches
    // the paper only if the run is closed first.
    auto put = [&](char c) {
        if (!open) {
            Run r;
            r.line = s.line;
            r.x = s.x;
            r.bold = s.bold;
            r.condensed = s.condensed;
            r.expanded = s.expanded || s.expandedLine;
            paper.m_pages.back().runs.push_back(r);
            open = &paper.m_pages.back().runs.back();
        }
        pending.append(c);
        const double w = pitchOf(s);
        open->width += w;
        s.x += w;
    };
    auto styleChange = [&] { close(); };

    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        switch (c) {
        case '\r':
            // Returns the head without feeding, so text that follows becomes a new run over the
            // same line.
            close();
            s.x = 0;
            break;
        case '\n':
            close();
            s.x = 0;
            s.expandedLine = false;
            ++s.line;
            // The line number is already advanced here, so blank lines count too: three feeds on
            // an empty page give 3.
            paper.m_pages.back().lines = std::max(paper.m_pages.back().lines, s.line);
            break;
        case '\f':
            close();
            paper.m_pages.emplace_back();
            s.line = 0;
            s.x = 0;
            s.expandedLine = false;
            break;
        case 0x0F:
            styleChange();
            s.condensed = true;
            break;
        case 0x12:
            styleChange();
            s.condensed = false;
            break;
        case 0x0E:
            styleChange();
            s.expandedLine = true;
            break;
        case 0x14:
            styleChange();
            s.expandedLine = false;
            s.expanded = false;
            break;
        case ESC: {
            if (i + 1 >= bytes.size())
                break;
            const char code = bytes.at(++i);
            styleChange();
            // Resets the style only; the head stays at its line and column.
            if (code == '@') {
                s.bold = s.condensed = s.expanded = s.expandedLine = false;
            } else if (code == 0x0F) {
                s.condensed = true;
            } else if (code == 0x0E) {
                s.expandedLine = true;
            } else if (code == 'E') {
                s.bold = true;
            } else if (code == 'F') {
                s.bold = false;
            } else if (code == 'W') {
                // The lowest bit decides, so the byte 1 and the character "1" (0x31) both turn
                // expansion on, and 0 and "0" both turn it off.
                if (i + 1 < bytes.size())
                    s.expanded = (bytes.at(++i) & 1) != 0;
            } else if (code == '(' && i + 3 < bytes.size()) {
                // ESC ( x nL nH parameters; for the bar code the data follows up to the next
                // control character.
                const char kind = bytes.at(++i);
                // The parameter count is low byte first: 6 and 0 mean 6, 0 and 1 mean 256.
                const int n = quint8(bytes.at(i + 1)) | (quint8(bytes.at(i + 2)) << 8);
                // Leaves i on the last parameter, as the loop's own step moves past it. A count
                // reaching beyond the input just ends the loop.
                i += 2 + n;
                if (kind == 'B') {
                    QByteArray data;
                    while (i + 1 < bytes.size() && quint8(bytes.at(i + 1)) >= 0x20)
                        data.append(bytes.at(++i));
                    Run r;
                    r.line = s.line;
                    r.x = s.x;
                    r.text = QString::fromLatin1(data);
                    // A tenth of an inch per data character: 13 digits make a box 1.3 inches wide.
                    r.width = 0.1 * data.size();
                    r.barcode = true;
                    paper.m_pages.back().runs.push_back(r);
                }
            } else if (i + 1 < bytes.size()) {
                ++i; // an unknown code's parameter
            }
            break;
        }
        default:
            // The cast matters where char is signed: bytes from 0x80 up would compare as negative
            // and be lost.
            if (quint8(c) >= 0x20)
                put(c);
            break;
        }
    }
    close();
    // A form feed at the very end leaves no page behind it.
    if (paper.m_pages.size() > 1 && paper.m_pages.back().runs.empty())
        paper.m_pages.pop_back();
    for (Page& p : paper.m_pages)
        for (const Run& r : p.runs)
            p.lines = std::max(p.lines, r.line + 1);
    return paper;
}

// A page number out of range gives an empty list.
QStringList EscpPaper::lines(int page) const {
    QStringList out;
    if (page < 0 || page >= int(m_pages.size()))
        return out;
    const Page& p = m_pages[std::size_t(page)];
    for (int i = 0; i < p.lines; ++i)
        out << QString();
    for (const Run& r : p.runs) {
        QString& line = out[r.line];
        // Ten columns an inch: a condensed run starting at 0.583 inch lands in column 6.
        const int col = int(std::lround(r.x * 10));
        if (line.size() < col)
            line += QString(col - line.size(), u' ');
        // Runs are laid in print order, and each one cuts the line at its column, replacing
        // whatever stood from there on.
        line = line.left(col) + r.text;
    }
    return out;
}

} // namespace varnelo::printing
