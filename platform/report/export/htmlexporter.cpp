/*
 * Writes the selected pages of a prepared report into a single HTML file that is also well-formed
 * XML. Each page becomes a div of the page's size, and its items are placed inside it at absolute
 * positions: texts as styled divs, lines and shapes as inline SVG, pictures and bar codes as
 * embedded PNG images. The write functions share one QXmlStreamWriter, so each has to close the
 * elements it opens before the next item starts. The output goes through a QSaveFile and reaches
 * the target path only when the final commit succeeds.
 */
#include "platform/report/export/htmlexporter.h"

#include "platform/report/export/exporterror.h"
#include "platform/report/fonts/fontmapper.h"
#include "platform/report/render/barcodepainter.h"

#include <QBuffer>
#include <QPainter>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace varnelo::report {

namespace {

// Report units and CSS pixels are both 1/96 inch, so values pass through unscaled; 12.5 becomes
// "12.50px".
QString px(double v) {
    return QString::number(v, 'f', 2) + QStringLiteral("px");
}

// Family names come from templates; only characters that font names use go into the style sheet,
// so a crafted name cannot add declarations (a remote background, say) to the page.
QString cssFamily(const QString& family) {
    // Quotes and semicolons drop out, so a name like Foo'; bar ends up as Foo bar inside the
    // quotes writeText puts around it.
    QString clean;
    for (const QChar c : family) {
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_'))
            clean += c;
    }
    return clean.trimmed();
}

// An unset colour and a fully transparent one both give "transparent"; others give the #rrggbb
// form, which has no alpha part.
QString cssColor(const QColor& c) {
    return c.isValid() && c.alpha() > 0 ? c.name() : QStringLiteral("transparent");
}

// CSS borders know no dash-dot patterns, so both of those styles fall back to dashed, and a style
// not listed here becomes solid.
QString penCss(const PreparedPen& pen) {
    const QString style = pen.style == PreparedPen::Style::Dash || pen.style == PreparedPen::Style::DashDot ||
                                  pen.style == PreparedPen::Style::DashDotDot
                              ? QStringLiteral("dashed")
                          : pen.style == PreparedPen::Style::Dot    ? QStringLiteral("dotted")
                          : pen.style == PreparedPen::Style::Double ? QStringLiteral("double")
                                                                    : QStringLiteral("solid");
    return QStringLiteral("%1 %2 %3").arg(px(pen.width), style, cssColor(pen.color));
}

QString boxCss(const QRectF& r) {
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(px(r.left()), px(r.top()), px(r.width()), px(r.height()));
}

// A side that is absent or has width 0 gets no border rule. The callers set box-sizing:border-box,
// so borders take their room inside the rectangle and the item keeps its outer size.
QString frameCss(const PreparedFrame& f) {
    QString css;
    const std::pair<const std::optional<PreparedPen>*, const char*> sides[] = {
        {&f.left, "left"}, {&f.top, "top"}, {&f.right, "right"}, {&f.bottom, "bottom"}};
    for (const auto& [pen, side] : sides) {
        if (*pen && (*pen)->width > 0)
            css += QStringLiteral("border-%1:%2;").arg(QLatin1String(side), penCss(**pen));
    }
    return css;
}

// The image travels inside the page as base64 text, which is why the export needs no files beside
// the HTML.
QString pngDataUri(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Collects all styling in one string for the outer div, then puts the whole text into one inner
// span. That span is the single flex item that vertical alignment moves, so the lines shift
// together as one block.
void writeText(QXmlStreamWriter& xml, const PreparedText& t) {
    QString css = QStringLiteral("position:absolute;box-sizing:border-box;") + boxCss(t.rect);
    // CSS reads two padding values as vertical then horizontal, hence gapY before gapX.
    css += QStringLiteral("padding:%1 %2;").arg(px(t.gapY), px(t.gapX));
    // The template's own family comes first and the one FontMapper chooses second, so a browser
    // lacking the first tries the second. The size stays in points, which CSS understands
    // directly.
    css += QStringLiteral("font-family:'%1','%2';font-size:%3pt;")
               .arg(cssFamily(t.font.family), cssFamily(FontMapper::family(t.font.family)))
               .arg(t.font.pointSize);
    if (t.font.bold)
        css += QStringLiteral("font-weight:bold;");
    if (t.font.italic)
        css += QStringLiteral("font-style:italic;");
    if (t.font.underline || t.font.strikeOut)
        css += QStringLiteral("text-decoration:%1;")
                   .arg(t.font.underline ? QStringLiteral("underline") : QStringLiteral("line-through"));
    css += QStringLiteral("color:%1;").arg(cssColor(t.color));
    if (t.fill.isValid())
        css += QStringLiteral("background:%1;").arg(cssColor(t.fill));
    css += QStringLiteral("text-align:%1;")
               .arg(t.hAlign == PreparedText::HAlign::Right     ? QStringLiteral("right")
                    : t.hAlign == PreparedText::HAlign::Center  ? QStringLiteral("center")
                    : t.hAlign == PreparedText::HAlign::Justify ? QStringLiteral("justify")
                                                                : QStringLiteral("left"));
    // Top needs no rule because normal flow already starts there.
    if (t.vAlign != PreparedText::VAlign::Top)
        css += QStringLiteral("display:flex;flex-direction:column;justify-content:%1;")
                   .arg(t.vAlign == PreparedText::VAlign::Center ? QStringLiteral("center")
                                                                 : QStringLiteral("flex-end"));
    // Both values keep runs of blanks; only pre-wrap also breaks lines at the box width.
    css += t.wordWrap ? QStringLiteral("white-space:pre-wrap;") : QStringLiteral("white-space:pre;");
    if (t.clipped)
        css += QStringLiteral("overflow:hidden;");
    // CSS turns clockwise for positive angles, so the sign is flipped: a rotation of 90 becomes
    // rotate(-90deg) and reads upwards. The turn is around the centre of the box, the CSS default.
    if (t.rotation != 0)
        css += QStringLiteral("transform:rotate(%1deg);").arg(-t.rotation);
    css += frameCss(t.frame);
    xml.writeStartElement(QStringLiteral("div"));
    xml.writeAttribute(QStringLiteral("class"), QStringLiteral("t"));
    xml.writeAttribute(QStringLiteral("style"), css);
    xml.writeStartElement(QStringLiteral("span"));
    const QStringList lines = QString(t.text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Breaks go between lines only, so "a\nb" gives a, br, b, and an empty line in the text
        // still shows as a further break.
        if (i > 0)
            xml.writeEmptyElement(QStringLiteral("br"));
        xml.writeCharacters(lines[i]);
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

// Leaves the svg element open; the caller adds its drawing and must call writeEndElement. The
// viewBox starts at the box's own left and top, so children use page coordinates without
// subtracting the position. Visible overflow keeps the half of a stroke that lies outside the box
// from being cut.
void writeSvgStart(QXmlStreamWriter& xml, const QRectF& box) {
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("style"),
                       QStringLiteral("position:absolute;overflow:visible;") + boxCss(box));
    xml.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("%1 %2 %3 %4")
                                                      .arg(box.left())
                                                      .arg(box.top())
                                                      .arg(qMax(1.0, box.width()))
                                                      .arg(qMax(1.0, box.height())));
}

// Must run right after the element to be stroked has been started, while the writer still accepts
// attributes for it. A single dasharray number sets dash and gap alike: a dashed pen of width 2
// draws 8 on and 8 off, a dotted one 2 on and 2 off. Other styles get no dash pattern.
void strokeAttributes(QXmlStreamWriter& xml, const PreparedPen& pen) {
    xml.writeAttribute(QStringLiteral("stroke"),
                       pen.width > 0 ? cssColor(pen.color) : QStringLiteral("none"));
    xml.writeAttribute(QStringLiteral("stroke-width"), QString::number(pen.width));
    if (pen.style == PreparedPen::Style::Dash)
        xml.writeAttribute(QStringLiteral("stroke-dasharray"), QString::number(pen.width * 4));
    else if (pen.style == PreparedPen::Style::Dot)
        xml.writeAttribute(QStringLiteral("stroke-dasharray"), QString::number(pen.width));
}

void writeLine(QXmlStreamWriter& xml, const PreparedLine& l) {
    // A line may run leftwards or upwards, which would give a box of negative size. From (50,10)
    // to (20,40) the normalized box is left 20, top 10, 30 by 30, while the line keeps its own end
    // points.
    writeSvgStart(xml, QRectF(l.from, l.to).normalized());
    xml.writeEmptyElement(QStringLiteral("line"));
    xml.writeAttribute(QStringLiteral("x1"), QString::number(l.from.x()));
    xml.writeAttribute(QStringLiteral("y1"), QString::number(l.from.y()));
    xml.writeAttribute(QStringLiteral("x2"), QString::number(l.to.x()));
    xml.writeAttribute(QStringLiteral("y2"), QString::number(l.to.y()));
    strokeAttributes(xml, l.pen);
    xml.writeEndElement();
}

// Each case writes one empty element, and the fill and stroke attributes after the switch attach
// to it. A new kind needs a case of its own, or those attributes would land on the svg element
// instead.
void writeShape(QXmlStreamWriter& xml, const PreparedShape& s) {
    const QRectF& r = s.rect;
    writeSvgStart(xml, r);
    auto points = [](std::initializer_list<QPointF> list) {
        QStringList parts;
        for (const QPointF& p : list)
            parts << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
        return parts.join(QLatin1Char(' '));
    };
    switch (s.kind) {
    case PreparedShape::Kind::Rectangle:
    case PreparedShape::Kind::RoundRectangle: {
        xml.writeEmptyElement(QStringLiteral("rect"));
        xml.writeAttribute(QStringLiteral("x"), QString::number(r.x()));
        xml.writeAttribute(QStringLiteral("y"), QString::number(r.y()));
        xml.writeAttribute(QStringLiteral("width"), QString::number(r.width()));
        xml.writeAttribute(QStringLiteral("height"), QString::number(r.height()));
        if (s.kind == PreparedShape::Kind::RoundRectangle) {
            // Without a curve the radius is a quarter of the shorter side, so an 80 by 40 box gets
            // 10. SVG uses rx for ry too when ry is absent.
            const double radius = s.curve > 0 ? s.curve : qMin(r.width(), r.height()) / 4.0;
            xml.writeAttribute(QStringLiteral("rx"), QString::number(radius));
        }
        break;
    }
    case PreparedShape::Kind::Ellipse:
        xml.writeEmptyElement(QStringLiteral("ellipse"));
        xml.writeAttribute(QStringLiteral("cx"), QString::number(r.center().x()));
        xml.writeAttribute(QStringLiteral("cy"), QString::number(r.center().y()));
        xml.writeAttribute(QStringLiteral("rx"), QString::number(r.width() / 2));
        xml.writeAttribute(QStringLiteral("ry"), QString::number(r.height() / 2));
        break;
    case PreparedShape::Kind::Triangle:
        xml.writeEmptyElement(QStringLiteral("polygon"));
        // The tip is at the middle of the top edge and the base runs along the bottom.
        xml.writeAttribute(QStringLiteral("points"),
                           points({{r.center().x(), r.top()}, r.bottomRight(), r.bottomLeft()}));
        break;
    case PreparedShape::Kind::Diamond:
        xml.writeEmptyElement(QStringLiteral("polygon"));
        // The corners are the middles of the four sides, clockwise from the top.
        xml.writeAttribute(QStringLiteral("points"), points({{r.center().x(), r.top()},
                                                             {r.right(), r.center().y()},
                                                             {r.center().x(), r.bottom()},
                                                             {r.left(), r.center().y()}}));
        break;
    case PreparedShape::Kind::Diagonal1:
    case PreparedShape::Kind::Diagonal2: {
        // Since y grows downwards, Diagonal1 rises from bottom left to top right and Diagonal2
        // falls from top left to bottom right.
        const bool up = s.kind == PreparedShape::Kind::Diagonal1;
        xml.writeEmptyElement(QStringLiteral("line"));
        xml.writeAttribute(QStringLiteral("x1"), QString::number(r.left()));
        xml.writeAttribute(QStringLiteral("y1"), QString::number(up ? r.bottom() : r.top()));
        xml.writeAttribute(QStringLiteral("x2"), QString::number(r.right()));
        xml.writeAttribute(QStringLiteral("y2"), QString::number(up ? r.top() : r.bottom()));
        break;
    }
    }
    xml.writeAttribute(QStringLiteral("fill"), cssColor(s.brush));
    strokeAttributes(xml, s.pen);
    // Closes the svg element; the shape inside was an empty element and needs no end call.
    xml.writeEndElement();
}

// Shared by pictures and bar codes. The extra rules come after the position, so a caller can add
// fitting, frame and background.
void writeImage(QXmlStreamWriter& xml, const QRectF& box, const QImage& image, const QString& extraCss) {
    xml.writeEmptyElement(QStringLiteral("img"));
    xml.writeAttribute(QStringLiteral("style"),
                       QStringLiteral("position:absolute;box-sizing:border-box;") + boxCss(box) + extraCss);
    xml.writeAttribute(QStringLiteral("alt"), QString());
    xml.writeAttribute(QStringLiteral("src"), pngDataUri(image));
}

void writePicture(QXmlStreamWriter& xml, const PreparedPicture& p) {
    // With no image to embed, an empty div still holds the place and shows the frame.
    if (p.image.isNull()) {
        xml.writeEmptyElement(QStringLiteral("div"));
        xml.writeAttribute(QStringLiteral("style"),
                           QStringLiteral("position:absolute;box-sizing:border-box;") + boxCss(p.rect) +
                               frameCss(p.frame));
        return;
    }
    // Unstretched pictures keep their pixel size and are cut at the box, whatever keepAspectRatio
    // says. Stretched ones either fit inside the box in proportion or are distorted to fill it.
    const QString fit = !p.stretched        ? QStringLiteral("object-fit:none;")
                        : p.keepAspectRatio ? QStringLiteral("object-fit:contain;")
                                            : QStringLiteral("object-fit:fill;");
    const QString position =
        p.center ? QStringLiteral("object-position:center;") : QStringLiteral("object-position:left top;");
    writeImage(xml, p.rect, p.image,
               fit + position + frameCss(p.frame) +
                   (p.fill.isValid() ? QStringLiteral("background:%1;").arg(cssColor(p.fill)) : QString()));
}

void writeBarcode(QXmlStreamWriter& xml, const PreparedBarcode& b) {
    // Painted at four pixels per unit so bars stay crisp when the browser scales the image.
    constexpr int Scale = 4;
    // A 50 by 20 bar code becomes 200 by 80 pixels. The minimum of 1 matters because a QImage with
    // a zero side is null and cannot be painted on.
    const QSize size(qMax(1, qRound(b.rect.width() * Scale)), qMax(1, qRound(b.rect.height() * Scale)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Four pixels per 1/96 inch make 384 dots per inch, or about 15118 per metre.
    image.setDotsPerMeterX(qRound(96.0 * Scale / 0.0254));
    image.setDotsPerMeterY(qRound(96.0 * Scale / 0.0254));
    // A new QImage holds undefined pixels, so it has to be cleared before painting.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter painter(&image);
        painter.scale(Scale, Scale);
        // The image covers only the bar code's own box, so a copy is moved to the origin; painting
        // at the page position would fall outside the image.
        PreparedBarcode local = b;
        local.rect.moveTopLeft(QPointF(0, 0));
        BarcodePainter::paint(painter, local);
    }
    writeImage(xml, b.rect, image, QString());
}

} // namespace

// Returns the one path written, or throws ExportError when the file cannot be created or stored.
QStringList HtmlExporter::write(const PreparedReport& report, const QString& path,
                                const ExportOptions& options) const {
    // Both ends are 0-based page indexes and inclusive, as the loop below uses them.
    const auto [first, last] = pageRange(report, options);
    // QSaveFile writes to a temporary file first, so an existing file at the path stays untouched
    // until commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ExportError(QStringLiteral("HTML %1: não foi possível criar: %2").arg(path, file.errorString()),
                          QStringLiteral("export"));
    // Auto-formatting must stay off, as it is by default: texts are shown with white-space:pre or
    // pre-wrap, and added indentation could become visible.
    QXmlStreamWriter xml(&file);
    xml.writeDTD(QStringLiteral("<!DOCTYPE html>"));
    xml.writeStartElement(QStringLiteral("html"));
    xml.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("http://www.w3.org/1999/xhtml"));
    xml.writeStartElement(QStringLiteral("head"));
    xml.writeEmptyElement(QStringLiteral("meta"));
    xml.writeAttribute(QStringLiteral("charset"), QStringLiteral("utf-8"));
    xml.writeTextElement(QStringLiteral("title"), report.info.title);
    // Relative positioning makes each page the origin for its absolutely placed items, and hidden
    // overflow cuts what sticks out of it. The block span spans the box width, which text-align
    // needs. In print, the grey surround goes away and a break follows each page.
    xml.writeTextElement(
        QStringLiteral("style"),
        QStringLiteral(
            "body{background:#888;margin:0;padding:8px}"
            ".page{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden}"
            ".t span{display:block}"
            "@media print{body{background:none;padding:0}.page{margin:0;page-break-after:always}}"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("body"));
    for (int i = first; i <= last; ++i) {
        const PreparedPage& page = report.pages[size_t(i)];
        const QSizeF size = page.sizeUnits();
        xml.writeStartElement(QStringLiteral("div"));
        xml.writeAttribute(QStringLiteral("class"), QStringLiteral("page"));
        // The id uses the page's number in the whole report, so exporting pages 3 to 5 gives page3
        // to page5.
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("page%1").arg(i + 1));
        xml.writeAttribute(QStringLiteral("style"),
                           QStringLiteral("width:%1;height:%2;").arg(px(size.width()), px(size.height())));
        // Items keep their order because later elements are painted over earlier ones.
        for (const PreparedItem& item : page.items) {
            if (const auto* t = std::get_if<PreparedText>(&item))
                writeText(xml, *t);
            else if (const auto* l = std::get_if<PreparedLine>(&item))
                writeLine(xml, *l);
            else if (const auto* s = std::get_if<PreparedShape>(&item))
                writeShape(xml, *s);
            else if (const auto* p = std::get_if<PreparedPicture>(&item))
                writePicture(xml, *p);
            else if (const auto* b = std::get_if<PreparedBarcode>(&item))
                writeBarcode(xml, *b);
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // commit() is reached only if the writer met no error. If either check fails, the exception
    // leaves the function and QSaveFile discards its temporary file.
    if (xml.hasError() || !file.commit())
        throw ExportError(
            QStringLiteral("HTML %1: não foi possível gravar: %2").arg(path, file.errorString()),
            QStringLiteral("export"));
    return {path};
}

} // namespace varnelo::report
