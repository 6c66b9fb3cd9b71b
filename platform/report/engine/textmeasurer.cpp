/*
 * Works out how many lines a text wraps into, how high those lines stand and how wide its widest
 * paragraph is. Font measurements go through metrics(), which builds each font's QFontMetricsF
 * once and keeps it in the cache the methods share. Those metrics are kMagnification times larger
 * than report units, so a width coming in is multiplied by it and a size going out is divided by
 * it.
 */
#include "platform/report/engine/textmeasurer.h"

#include "platform/report/fonts/fontmapper.h"
#include "platform/report/template/reporterror.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <cmath>

namespace varnelo::report {

namespace {

// Measured at the magnification the renderer paints with, on the very same font.
constexpr double kMagnification = FontMapper::Magnification;

// Underline and strikeout are not in the key, so fonts differing only in those share the entry
// built first.
QString cacheKey(const ReportFont& f) {
    return f.family + u'|' + QString::number(f.pointSize) + (f.bold ? u'b' : u'-') + (f.italic ? u'i' : u'-');
}

} // namespace

TextMeasurer::TextMeasurer() = default;
TextMeasurer::~TextMeasurer() = default;

// The returned reference stays valid as long as the measurer lives: entries are never removed, and
// the unique_ptr keeps the object in place when the map rehashes.
QFontMetricsF& TextMeasurer::metrics(const ReportFont& f) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Fonts need the GUI layer; without it Qt would fault instead of measuring.
        throw ReportError(QStringLiteral("Não é possível medir textos do relatório sem uma QGuiApplication"));
    }
    QString key = cacheKey(f);
    auto it = m_cache.find(key);
    if (it != m_cache.end()) {
        return *it->second;
    }
    auto m = std::make_unique<QFontMetricsF>(
        FontMapper::font(PreparedFont{f.family, f.pointSize, f.bold, f.italic, f.underline, f.strikeOut}));
    QFontMetricsF& ref = *m;
    m_cache.emplace(key, std::move(m));
    return ref;
}

int TextMeasurer::lineCount(const QString& text, const ReportFont& font, double width, bool wordWrap) {
    const QStringList paragraphs = text.split(u'\n');
    if (!wordWrap) {
        return int(paragraphs.size());
    }
    QFontMetricsF& fm = metrics(font);
    double avail = std::max(1.0, width) * kMagnification;
    int lines = 0;
    for (const QString& para : paragraphs) {
        if (para.isEmpty()) {
            ++lines;
            continue;
        }
        double lineWidth = 0;
        int paraLines = 1;
        // Repeated blanks yield empty words of width 0, so a run of blanks keeps its full width.
        const QStringList words = para.split(u' ');
        double space = fm.horizontalAdvance(u' ');
        bool first = true;
        for (const QString& w : words) {
            double ww = fm.horizontalAdvance(w);
            double need = first ? ww : lineWidth + space + ww;
            if (need <= avail || first) {
                if (ww > avail && first) {
                    // A word wider than the box breaks between characters.
                    double cur = 0;
                    for (QChar c : w) {
                        double cw = fm.horizontalAdvance(c);
                        // Without cur > 0, a character wider than the box would count an empty
                        // line before itself.
                        if (cur + cw > avail && cur > 0) {
                            ++paraLines;
                            cur = 0;
                        }
                        cur += cw;
                    }
                    lineWidth = cur;
                } else {
                    lineWidth = need;
                }
                first = false;
                continue;
            }
            ++paraLines;
            lineWidth = 0;
            if (ww > avail) {
                double cur = 0;
                for (QChar c : w) {
                    double cw = fm.horizontalAdvance(c);
                    if (cur + cw > avail && cur > 0) {
                        ++paraLines;
                        cur = 0;
                    }
                    cur += cw;
                }
                lineWidth = cur;
            } else {
                lineWidth = ww;
            }
        }
        lines += paraLines;
    }
    return lines;
}

// Spacing goes between lines only: 3 lines of height 16 with spacing 2 give 48 + 4 = 52.
double TextMeasurer::linesHeight(int lines, const ReportFont& font, double lineSpacing) {
    if (lines <= 0) {
        return 0;
    }
    double h = metrics(font).height() / kMagnification;
    return lines * h + (lines - 1) * lineSpacing;
}

double TextMeasurer::textWidth(const QString& text, const ReportFont& font) {
    QFontMetricsF& fm = metrics(font);
    double best = 0;
    for (const QString& para : text.split(u'\n')) {
        best = std::max(best, fm.horizontalAdvance(para));
    }
    return best / kMagnification;
}

} // namespace varnelo::report
