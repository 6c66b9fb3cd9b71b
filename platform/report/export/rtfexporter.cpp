/*
 * Builds a whole RTF document in memory and then saves it in one go. write() walks the pages and
 * their items, turning each text, picture and bar code into a positioned paragraph, while a shared
 * Tables object collects the fonts and colors they refer to by number. RTF wants those tables
 * ahead of the text, so the body is built first and the header is produced from the filled tables
 * afterwards. The helpers return RTF fragments that write() joins, and their order inside a
 * paragraph matters.
 */
#include "platform/report/export/rtfexporter.h"

#include "platform/report/export/exporterror.h"
#include "platform/report/render/barcodepainter.h"

#include <QBuffer>
#include <QPainter>
#include <QSaveFile>

namespace varnelo::report {

namespace {

// Page units to whole twips, 15 to the unit: 96 units give 1440 twips, and 10.5 units give 157.5,
// rounded to 158.
QByteArray twips(double units) {
    return QByteArray::number(qRound64(units * RtfExporter::TwipsPerUnit));
}

// Fonts and colors in order of first use. An index handed out stays valid because entries are only
// appended, and header() lists them in the same order.
class Tables {
public:
    int font(const QString& rawFamily) {
        // A semicolon ends a font table entry.
        const QString family = QString(rawFamily).remove(QLatin1Char(';'));
        int index = int(m_fonts.indexOf(family));
        if (index < 0) {
            index = int(m_fonts.size());
            m_fonts << family;
        }
        return index;
    }
    // An invalid color counts as black. rgb() drops the alpha, so colors that differ only in
    // transparency share one entry.
    int color(const QColor& c) {
        const QRgb rgb = c.isValid() ? c.rgb() : qRgb(0, 0, 0);
        int index = int(m_colors.indexOf(rgb));
        if (index < 0) {
            index = int(m_colors.size());
            m_colors << rgb;
        }
        return index + 1; // 0 is the "auto" entry
    }
    QByteArray header() const {
        QByteArray out = "{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + RtfExporter::escape(m_fonts[i]) +
                   ";}";
        // The semicolon right after \colortbl closes an empty entry 0, which is why color()
        // numbers its own entries from 1.
        out += "}\n{\\colortbl;";
        for (QRgb rgb : m_colors)
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) +
                   "\\blue" + QByteArray::number(qBlue(rgb)) + ";";
        return out + "}\n";
    }

private:
    QStringList m_fonts;
    QList<QRgb> m_colors;
};

// Opens a paragraph placed relative to the page. It has to come first in its group, since \pard
// and \plain reset the formatting set before them. A negative \absh means an exact height rather
// than a minimum; the lower limit of one unit keeps both sizes from becoming 0, which would mean
// automatic.
QByteArray frame(const QRectF& r) {
    return "\\pard\\plain\\pvpg\\phpg\\posx" + twips(r.left()) + "\\posy" + twips(r.top()) + "\\absw" +
           twips(qMax(1.0, r.width())) + "\\absh-" + twips(qMax(1.0, r.height()));
}

// `side` is the letter that completes the control word, so "t" gives \brdrt. A missing or
// zero-width pen returns nothing and adds no color to the tables. A solid pen of width 1 whose
// color comes first in the table gives \brdrt\brdrs\brdrw15\brdrcf1.
QByteArray border(const std::optional<PreparedPen>& pen, const char* side, Tables& tables) {
    if (!pen || pen->width <= 0)
        return {};
    const char* style = pen->style == PreparedPen::Style::Double  ? "\\brdrdb"
                        : pen->style == PreparedPen::Style::Dot   ? "\\brdrdot"
                        : pen->style == PreparedPen::Style::Solid ? "\\brdrs"
                                                                  : "\\brdrdash";
    return QByteArray("\\brdr") + side + style + "\\brdrw" + twips(pen->width) + "\\brdrcf" +
           QByteArray::number(tables.color(pen->color));
}

QByteArray picture(const QRectF& r, const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // \picw and \pich are the image's own pixels; the goal sizes are the twips it is scaled to on
    // the page. The newline that follows ends the last control word, otherwise leading hex digits
    // would be read as part of its number.
    QByteArray out = "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
                     QByteArray::number(image.height()) + "\\picwgoal" + twips(r.width()) + "\\pichgoal" +
                     twips(r.height()) + "\n";
    const QByteArray hex = png.toHex();
    // 128 hex digits are 64 bytes of PNG per line.
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + '\n';
    return out + "}";
}

// Paints at 4 pixels per unit, so that the bars stay sharp in print: a 100 by 30 bar code becomes
// 400 by 120 pixels at 384 dpi. Each side has at least one pixel, because a painter can't work on
// an empty image.
QImage barcodeImage(const PreparedBarcode& b) {
    constexpr int Scale = 4;
    QImage image(QSize(qMax(1, qRound(b.rect.width() * Scale)), qMax(1, qRound(b.rect.height() * Scale))),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(96.0 * Scale / 0.0254));
    image.setDotsPerMeterY(qRound(96.0 * Scale / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(Scale, Scale);
    PreparedBarcode local = b;
    // The image holds just the bar code, so a copy is moved to its origin and the report's item
    // stays as it is.
    local.rect.moveTopLeft(QPointF(0, 0));
    BarcodePainter::paint(painter, local);
    return image;
}

} // namespace

QByteArray RtfExporter::escape(const QString& text) {
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == '\n') {
            // The space ends the control word and is swallowed by the reader. As \r is dropped
            // below, a \r\n pair gives one line break.
            out += "\\line ";
        } else if (u == '\r') {
            continue;
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x20) {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

QStringList RtfExporter::write(const PreparedReport& report, const QString& path,
                               const ExportOptions& options) const {
    const auto [first, last] = pageRange(report, options);
    Tables tables;
    QByteArray body;
    for (int i = first; i <= last; ++i) {
        const PreparedPage& page = report.pages[size_t(i)];
        const QSizeF size = page.sizeUnits();
        if (i > first)
            body += "\\sect";
        // \sectd resets the section, so the size and orientation of the page before don't carry
        // over.
        body += "\\sectd\\pgwsxn" + twips(size.width()) + "\\pghsxn" + twips(size.height()) +
                "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0";
        if (page.orientation == PreparedPage::Orientation::Landscape)
            body += "\\lndscpsxn";
        body += "\n";
        for (const PreparedItem& item : page.items) {
            if (const auto* t = std::get_if<PreparedText>(&item)) {
                // A text without characters is still written when it has a frame, so that its
                // borders show.
                if (t->text.isEmpty() && t->frame.isEmpty())
                    continue;
                QByteArray par = "{" + frame(t->rect);
                par += border(t->frame.top, "t", tables) + border(t->frame.left, "l", tables) +
                       border(t->frame.bottom, "b", tables) + border(t->frame.right, "r", tables);
                par += t->hAlign == PreparedText::HAlign::Right     ? "\\qr"
                       : t->hAlign == PreparedText::HAlign::Center  ? "\\qc"
                       : t->hAlign == PreparedText::HAlign::Justify ? "\\qj"
                                                                    : "\\ql";
                if (t->fill.isValid())
                    par += "\\cbpat" + QByteArray::number(tables.color(t->fill));
                // \fs counts half points: 10.5 pt is written as 21.
                par += "\\f" + QByteArray::number(tables.font(t->font.family)) + "\\fs" +
                       QByteArray::number(qRound(t->font.pointSize * 2)) + "\\cf" +
                       QByteArray::number(tables.color(t->color));
                if (t->font.bold)
                    par += "\\b";
                if (t->font.italic)
                    par += "\\i";
                if (t->font.underline)
                    par += "\\ul";
                if (t->font.strikeOut)
                    par += "\\strike";
                // The space keeps text that starts with a digit from being read as the last
                // control word's number. The closing brace ends this text's formatting.
                par += " " + escape(t->text) + "\\par}\n";
                body += par;
            } else if (const auto* p = std::get_if<PreparedPicture>(&item)) {
                if (!p->image.isNull())
                    body += "{" + frame(p->rect) + " " + picture(p->rect, p->image) + "\\par}\n";
            } else if (const auto* b = std::get_if<PreparedBarcode>(&item)) {
                body += "{" + frame(b->rect) + " " + picture(b->rect, barcodeImage(*b)) + "\\par}\n";
            }
        }
    }
    // header() may be called only now, after the loop has registered each font and color.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n" + tables.header();
    out +=
        "{\\info{\\title " + escape(report.info.title) + "}{\\author " + escape(report.info.author) + "}}\n";
    out += "\\paperw" + twips(report.pages[size_t(first)].sizeUnits().width()) + "\\paperh" +
           twips(report.pages[size_t(first)].sizeUnits().height()) + "\\margl0\\margr0\\margt0\\margb0\n";
    out += body + "}\n";

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ExportError(QStringLiteral("RTF %1: não foi possível criar: %2").arg(path, file.errorString()),
                          QStringLiteral("export"));
    file.write(out);
    // A write that failed earlier also makes commit() fail. The target is replaced only on
    // success, so an error leaves an existing file untouched.
    if (!file.commit())
        throw ExportError(QStringLiteral("RTF %1: não foi possível gravar: %2").arg(path, file.errorString()),
                          QStringLiteral("export"));
    return {path};
}

} // namespace varnelo::report
