/*
 * Draws the primitives of a prepared page with QPainter, in units of 1/96 inch. A page is painted
 * item by item, each dispatched on its variant type to a painting function between a save and a
 * restore, so later items cover earlier ones and inherit none of their state. Text and pictures
 * paint their fill first, then their content, then their frame. Rendering to an image sets up the
 * bitmap and its resolution, then goes through the same painting path as any other device.
 */
#include "platform/report/render/pagerenderer.h"

#include "platform/report/fonts/fontmapper.h"
#include "platform/report/render/barcodepainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

namespace varnelo::report {

namespace {

// Double maps to a solid line because strokeLine builds the double effect itself from two solid
// strokes.
Qt::PenStyle qtStyle(PreparedPen::Style style) {
    switch (style) {
    case PreparedPen::Style::Dash:
        return Qt::DashLine;
    case PreparedPen::Style::Dot:
        return Qt::DotLine;
    case PreparedPen::Style::DashDot:
        return Qt::DashDotLine;
    case PreparedPen::Style::DashDotDot:
        return Qt::DashDotDotLine;
    case PreparedPen::Style::Solid:
    case PreparedPen::Style::Double:
        break;
    }
    return Qt::SolidLine;
}

// The pen is not cosmetic, so its width scales with the page: 1 unit is about 3 pixels at 300 dpi.
// The width is a separate argument because double strokes pass a third of the pen's own.
QPen qtPen(const PreparedPen& pen, double width) {
    QPen result(pen.color, width, qtStyle(pen.style), Qt::FlatCap, Qt::MiterJoin);
    result.setCosmetic(false);
    return result;
}

// A stroke from a to b; a double stroke is two thin ones a third of the width apart on each side.
void strokeLine(QPainter& painter, const PreparedPen& pen, QPointF a, QPointF b) {
    // Zero width has to stop here, since Qt would draw such a pen as a one-pixel hairline.
    if (pen.width <= 0 || !pen.color.isValid())
        return;
    if (pen.style != PreparedPen::Style::Double) {
        painter.setPen(qtPen(pen, pen.width));
        painter.drawLine(a, b);
        return;
    }
    const QLineF line(a, b);
    // A line without length has no direction, so no normal to offset along.
    if (line.length() <= 0)
        return;
    const QLineF normal = line.normalVector().unitVector();
    // With width 3 the offset is 1 and each stroke is 1 wide, covering 0.5 to 1.5 on either side
    // of the line: 3 overall with a gap of 1.
    const QPointF offset = (normal.p2() - normal.p1()) * (pen.width / 3.0);
    painter.setPen(qtPen(pen, pen.width / 3.0));
    painter.drawLine(a + offset, b + offset);
    painter.drawLine(a - offset, b - offset);
}

// Strokes are centred on the edges, so half of each width falls outside the rectangle. Sides that
// are not set are skipped.
void paintFrame(QPainter& painter, const QRectF& r, const PreparedFrame& frame) {
    if (frame.left)
        strokeLine(painter, *frame.left, r.topLeft(), r.bottomLeft());
    if (frame.top)
        strokeLine(painter, *frame.top, r.topLeft(), r.topRight());
    if (frame.right)
        strokeLine(painter, *frame.right, r.topRight(), r.bottomRight());
    if (frame.bottom)
        strokeLine(painter, *frame.bottom, r.bottomLeft(), r.bottomRight());
}

void paintLine(QPainter& painter, const PreparedLine& line) {
    strokeLine(painter, line.pen, line.from, line.to);
}

void paintShape(QPainter& painter, const PreparedShape& shape) {
    const QRectF& r = shape.rect;
    const bool stroked = shape.pen.width > 0 && shape.pen.color.isValid();
    painter.setPen(stroked ? qtPen(shape.pen, shape.pen.width) : QPen(Qt::NoPen));
    painter.setBrush(shape.brush.isValid() ? QBrush(shape.brush) : QBrush(Qt::NoBrush));
    switch (shape.kind) {
    case PreparedShape::Kind::Rectangle:
        painter.drawRect(r);
        break;
    case PreparedShape::Kind::RoundRectangle: {
        // Without a curve the radius is a quarter of the shorter side: 10 for an 80 x 40 box.
        const double radius = shape.curve > 0 ? shape.curve : qMin(r.width(), r.height()) / 4.0;
        painter.drawRoundedRect(r, radius, radius);
        break;
    }
    case PreparedShape::Kind::Ellipse:
        painter.drawEllipse(r);
        break;
    case PreparedShape::Kind::Triangle: {
        const QPointF points[] = {{r.center().x(), r.top()}, r.bottomRight(), r.bottomLeft()};
        painter.drawPolygon(points, 3);
        break;
    }
    case PreparedShape::Kind::Diamond: {
        const QPointF points[] = {{r.center().x(), r.top()},
                                  {r.right(), r.center().y()},
                                  {r.center().x(), r.bottom()},
                                  {r.left(), r.center().y()}};
        painter.drawPolygon(points, 4);
        break;
    }
    case PreparedShape::Kind::Diagonal1:
        painter.drawLine(r.bottomLeft(), r.topRight());
        break;
    case PreparedShape::Kind::Diagonal2:
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
    }
}

void paintPicture(QPainter& painter, const PreparedPicture& picture) {
    const QRectF& r = picture.rect;
    if (picture.fill.isValid())
        painter.fillRect(r, picture.fill);
    if (!picture.image.isNull()) {
        // An unstretched image takes one unit per pixel. Stretched with its ratio kept, a 200 x
        // 100 image in a 100 x 100 box becomes 100 x 50.
        QSizeF size = picture.image.size();
        if (picture.stretched)
            size = picture.keepAspectRatio ? size.scaled(r.size(), Qt::KeepAspectRatio) : r.size();
        QPointF origin = r.topLeft();
        if (picture.center)
            origin = r.center() - QPointF(size.width() / 2, size.height() / 2);
        // The clip cuts an image larger than its box. It is undone before the frame is drawn,
        // because the outer half of the frame's strokes would be lost to it.
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(origin, size), picture.image);
        painter.restore();
    }
    paintFrame(painter, r, picture.frame);
}

} // namespace

// At 600 dpi the factor is 600 / 96 = 6.25 device pixels per unit. The two axes are scaled
// separately, as a device's resolutions may differ.
QTransform PageRenderer::unitsTransform(const QPaintDevice& device) {
    return QTransform::fromScale(device.logicalDpiX() / PreparedPage::UnitsPerInch,
                                 device.logicalDpiY() / PreparedPage::UnitsPerInch);
}

void PageRenderer::paintText(QPainter& painter, const PreparedText& text) {
    const QRectF& r = text.rect;
    if (text.fill.isValid())
        painter.fillRect(r, text.fill);
    if (!text.text.isEmpty() && r.width() > 0 && r.height() > 0) {
        painter.save();
        if (text.clipped)
            painter.setClipRect(r, Qt::IntersectClip);
        // The double fmod brings any angle into 0..360: -90 becomes 270 and 450 becomes 90. Unlike
        // bar codes, text keeps its exact angle.
        const double turns = std::fmod(std::fmod(text.rotation, 360.0) + 360.0, 360.0);
        // Within 45 degrees of a quarter turn the text runs along the box's height, so width and
        // height swap for the layout: 60 degrees swaps, 30 does not.
        const bool sideways = std::abs(turns - 90) < 45 || std::abs(turns - 270) < 45;
        const double w = sideways ? r.height() : r.width();
        const double h = sideways ? r.width() : r.height();
        painter.translate(r.center());
        painter.rotate(-turns);
        painter.translate(-w / 2, -h / 2);

        // Laid out magnified, see FontMapper.
        constexpr double M = FontMapper::Magnification;
        // Applied after the rotation and before the shrinking, so the gaps follow the text's own
        // axes and stay in page units.
        painter.translate(text.gapX, text.gapY);
        painter.scale(1.0 / M, 1.0 / M);
        const QFont font = FontMapper::font(text.font);
        // Gaps wider than the box would give a negative line width; at least one unit remains.
        const double innerWidth = qMax(1.0, w - 2 * text.gapX) * M;
        QTextOption option;
        option.setWrapMode(text.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        switch (text.hAlign) {
        case PreparedText::HAlign::Left:
            option.setAlignment(Qt::AlignLeft);
            break;
        case PreparedText::HAlign::Right:
            option.setAlignment(Qt::AlignRight);
            break;
        case PreparedText::HAlign::Center:
            option.setAlignment(Qt::AlignHCenter);
            break;
        case PreparedText::HAlign::Justify:
            option.setAlignment(Qt::AlignJustify);
            break;
        }
        option.setUseDesignMetrics(true);

        // Each paragraph gets its own layout so that justification leaves its last line alone.
        std::vector<std::unique_ptr<QTextLayout>> layouts;
        // Both variables run across paragraphs, so y ends as the height of the whole text and line
        // spacing goes between lines, not before the first. Three lines of height 20 with a
        // magnified spacing of 5 give 70.
        double y = 0;
        bool first = true;
        for (const QString& paragraph : text.text.split(QLatin1Char('\n'))) {
            auto layout = std::make_unique<QTextLayout>(QString(paragraph).remove(QLatin1Char('\r')), font,
                                                        painter.device());
            layout->setTextOption(option);
            layout->beginLayout();
            for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
                if (!first)
                    y += text.lineSpacing * M;
                first = false;
                // The width must be set before the height is read and the next line is created,
                // because it decides how much text this line takes.
                line.setLineWidth(innerWidth);
                line.setPosition(QPointF(0, y));
                y += line.height();
            }
            layout->endLayout();
            layouts.push_back(std::move(layout));
        }
        // Drawing waits for the total height. With an inner height of 100 and text of 60, top is
        // 20 when centred and 40 at the bottom. Text taller than the box gives a negative top and
        // runs out above it.
        const double innerHeight = (h - 2 * text.gapY) * M;
        double top = 0;
        if (text.vAlign == PreparedText::VAlign::Center)
            top = (innerHeight - y) / 2;
        else if (text.vAlign == PreparedText::VAlign::Bottom)
            top = innerHeight - y;
        painter.setPen(text.color);
        for (const auto& layout : layouts)
            layout->draw(&painter, QPointF(0, top));
        painter.restore();
    }
    // Drawn after the restore, so the frame stays upright and unclipped whatever the text's
    // rotation.
    paintFrame(painter, r, text.frame);
}

void PageRenderer::paintItem(QPainter& painter, const PreparedItem& item) {
    painter.save();
    if (const auto* t = std::get_if<PreparedText>(&item))
        paintText(painter, *t);
    else if (const auto* l = std::get_if<PreparedLine>(&item))
        paintLine(painter, *l);
    else if (const auto* s = std::get_if<PreparedShape>(&item))
        paintShape(painter, *s);
    else if (const auto* p = std::get_if<PreparedPicture>(&item))
        paintPicture(painter, *p);
    else if (const auto* b = std::get_if<PreparedBarcode>(&item))
        BarcodePainter::paint(painter, *b);
    painter.restore();
}

void PageRenderer::paint(QPainter& painter, const PreparedPage& page) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PreparedItem& item : page.items)
        paintItem(painter, item);
}

QImage PageRenderer::toImage(const PreparedPage& page, double dpi, QImage::Format format) {
    const QSizeF units = page.sizeUnits();
    // A page of 816 x 1056 units at 300 dpi gives 2550 x 3300 pixels. At least one pixel each way
    // keeps the image from being null.
    const QSize pixels(qMax(1, qRound(units.width() * dpi / PreparedPage::UnitsPerInch)),
                       qMax(1, qRound(units.height() * dpi / PreparedPage::UnitsPerInch)));
    QImage image(pixels, format);
    // QImage stores resolution per metre, and an inch is 0.0254 m: 96 dpi becomes 3780. It must be
    // set before unitsTransform reads the image's logical dpi.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage has undefined contents, and paint leaves the paper to its caller.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setTransform(unitsTransform(image));
    paint(painter, page);
    return image;
}

} // namespace varnelo::report
