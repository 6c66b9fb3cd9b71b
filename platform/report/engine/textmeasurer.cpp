#include "platform/report/engine/textmeasurer.h"

#include "platform/report/template/reporterror.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <cmath>

namespace varnelo::report {

namespace {

// Fonts are measured this many times larger than a report unit, so that whole-pixel rounding in
// the font engine does not shrink the widths (the renderer paints the same way).
constexpr double kMagnification = 48;

QString cacheKey(const ReportFont& f) {
    return f.family + u'|' + QString::number(f.pointSize) + (f.bold ? u'b' : u'-') + (f.italic ? u'i' : u'-');
}

} // namespace

TextMeasurer::TextMeasurer() = default;
TextMeasurer::~TextMeasurer() = default;

QString TextMeasurer::mappedFamily(const QString& family) {
    // The same faces the renderer paints with (FontMapper), so measured and painted widths agree.
    static const QHash<QString, QString> map = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial mt"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times new roman ps mt"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
    };
    const QString key = family.trimmed().toLower();
    if (auto it = map.constFind(key); it != map.constEnd()) {
        return *it;
    }
    for (const QString& suffix : {QStringLiteral(" bold"), QStringLiteral(" italic"), QStringLiteral(" cyr"),
                                  QStringLiteral(" baltic"), QStringLiteral(" ce")}) {
        if (key.endsWith(suffix)) {
            if (auto base = map.constFind(key.left(key.size() - suffix.size())); base != map.constEnd()) {
                return *base;
            }
        }
    }
    return family.trimmed().isEmpty() ? QStringLiteral("Liberation Sans") : family.trimmed();
}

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
    QFont font(mappedFamily(f.family));
    // Points to units: 96 / 72.
    font.setPixelSize(std::max(1, int(std::lround(f.pointSize * 96.0 / 72.0 * kMagnification))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    font.setKerning(false);
    auto m = std::make_unique<QFontMetricsF>(font);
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
