#pragma once
// The pen of a text report: a TSayPrint seen through the pitch and weight in force, so that a
// report names the pitch it wants and only a change reaches the printer (the reset at the start of
// a page leaves normal pitch, no bold). Also the shared pieces every report prints: the rule,
// the right-aligned user name, the date and time of the header.
//
// Ownership: refers to a printer owned by the caller. Errors: those of TSayPrint.

#include "src/printing/tsayprint.h"

#include <QDateTime>

namespace varnelo::printing {

class TextPage {
public:
    TextPage(TSayPrint& printer, const QDateTime& now);

    void open();   // TSayPrint::Open: printer reset, normal pitch, bold off
    void close();  // TSayPrint::Close
    void normal() { pitch(false); }
    void condensed() { pitch(true); }
    void bold(bool on);
    void say(int row, int col, const QString& text) { m_printer.Say(row, col, text); }
    void say(int row, int col, const QByteArray& bytes) { m_printer.Say(row, col, bytes); }
    // "-" at columns 1 to 79 at the pitch in force.
    void rule(int row);
    // A rule at normal pitch, back to condensed after it.
    void normalRule(int row);
    // Text written so that it ends just before column `endCol` (at endCol minus its length).
    void sayEndingAt(int row, int endCol, const QString& text);
    // "Data  : " + the date at (1, 1), "Hora  : " + the time at (2, 1).
    void sayDate();
    void sayTime();

    TSayPrint& printer() { return m_printer; }

private:
    void pitch(bool condensed);

    TSayPrint& m_printer;
    QDateTime m_now;
    bool m_condensed = false;
    bool m_bold = false;
};

} // namespace varnelo::printing
