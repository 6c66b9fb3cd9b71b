#pragma once
// TextMeasurer: the size a memo's text takes in report units (1/96 inch) — its wrapped lines and
// their height, or its widest line — measured on the font the renderer paints with (FontMapper).
// Needs a QGuiApplication (without one, measuring throws ReportError).
// Caches font metrics; one thread at a time.

#include "platform/report/template/reportfont.h"

#include <QFont>
#include <QString>
#include <memory>
#include <unordered_map>

class QFontMetricsF;

namespace varnelo::report {

class TextMeasurer {
public:
    TextMeasurer();
    ~TextMeasurer();

    // Lines the text breaks into inside `width` (word wrap at blanks; words longer than the width
    // are broken between characters). Without word wrap, one line per paragraph.
    int lineCount(const QString& text, const ReportFont& font, double width, bool wordWrap);
    // Height of `lines` lines with `lineSpacing` between them.
    double linesHeight(int lines, const ReportFont& font, double lineSpacing);
    // Width of the widest paragraph.
    double textWidth(const QString& text, const ReportFont& font);

private:
    QFontMetricsF& metrics(const ReportFont& font);
    std::unordered_map<QString, std::unique_ptr<QFontMetricsF>> m_cache;
};

} // namespace varnelo::report
