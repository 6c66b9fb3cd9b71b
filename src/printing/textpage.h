#pragma once
// The pen of a text report: a TSayPrint with the shared pieces every report prints (the rule, the
// right-aligned user name, the date and time of the header). Every pitch and bold call reaches the
// printer as it is made, even when it repeats the state in force: after a reset a printer falls
// back to its panel setting, so the output must not rest on what the pen believes is set.
//
// Ownership: refers to a printer owned by the caller. Errors: those of TSayPrint.

#include "src/printing/tsayprint.h"

#include <QDateTime>

namespace varnelo::printing {

class TextPage {
public:
    TextPage(TSayPrint& printer, const QDateTime& now);

    void open() { m_printer.Open(); }
    void close() { m_printer.Close(); }
    void normal() { m_printer.Condensed(false); }
    void condensed() { m_printer.Condensed(true); }
    void bold(bool on) { m_printer.Bold(on); }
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
    TSayPrint& m_printer;
    QDateTime m_now;
};

} // namespace varnelo::printing
