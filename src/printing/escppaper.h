#pragma once
// EscpPaper: the bytes sent to a dot-matrix printer read back as the printer would put them on
// continuous paper: pages split at form feeds, lines at line feeds, and each run of text with the
// pitch and weight in force (normal 10 characters an inch, condensed 17.14, expanded twice as
// wide, bold). Positions are in inches from the top-left corner, six lines an inch.
//
// Codes understood: ESC @ (reset), SI and ESC SI (condensed), DC2 (condensed off), ESC E / ESC F
// (bold), SO and ESC SO (expanded for the line), DC4 (expanded off), ESC W n, ESC ( B (a bar
// code, kept as its data), CR, LF, FF. Other ESC sequences are skipped with one parameter byte.
// Characters from 128 up are read in the printer's character table, 1252 or 437 (box drawing).
//
// Errors: none; bytes it does not know are left out.

#include "platform/text/codepage.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace varnelo::printing {

class EscpPaper {
public:
    struct Run {
        int line = 0; // from 0 on its page
        double x = 0; // inches from the left edge
        double width = 0;
        QString text;
        bool bold = false;
        bool condensed = false;
        bool expanded = false;
        bool barcode = false;
    };
    struct Page {
        std::vector<Run> runs;
        int lines = 0; // lines fed on the page
    };

    static constexpr double LinesPerInch = 6.0;

    static EscpPaper read(const QByteArray& bytes,
                          text::CodePage::Id table = text::CodePage::Id::Windows1252);

    const std::vector<Page>& pages() const { return m_pages; }
    // The page's lines as plain text, runs placed by their column at normal pitch.
    QStringList lines(int page) const;

private:
    std::vector<Page> m_pages;
};

} // namespace varnelo::printing
