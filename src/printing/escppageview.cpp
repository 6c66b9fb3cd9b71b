/*
 * Draws the runs of one EscpPaper page, turning their inches into pixels with the zoom factor
 * m_ppi. setPage and setZoom only store their value and request a repaint; paintEvent does the
 * drawing, and with no page set it shows blank paper. The page is borrowed, so the EscpPaper it
 * belongs to must stay alive and unchanged until setPage replaces it.
 */
#include "src/printing/escppageview.h"

#include <QFontDatabase>
#include <QPainter>

namespace varnelo::printing {

namespace {
constexpr double kPaperWidth = 8.5;
constexpr double kPaperHeight = 11.0;
constexpr double kMargin = 0.25; // the head's first column from the paper's edge
} // namespace

EscpPageView::EscpPageView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    // At the initial 80 pixels an inch this is 680 by 880.
    setMinimumSize(sizeHint());
}

void EscpPageView::setPage(const EscpPaper::Page* page) {
    m_page = page;
    update();
}

void EscpPageView::setZoom(double pixelsPerInch) {
    m_ppi = pixelsPerInch;
    setMinimumSize(sizeHint());
    updateGeometry();
    update();
}

QSize EscpPageView::sizeHint() const {
    return {int(kPaperWidth * m_ppi), int(kPaperHeight * m_ppi)};
}

void EscpPageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF4, 0xF4, 0xEC));
    // The tractor holes of continuous paper.
    p.setPen(QColor(0xC8, 0xC8, 0xC0));
    // Holes sit at 0.25, 0.75 and so on to 10.75 inches, 22 on each side.
    for (double y = 0.25; y < kPaperHeight; y += 0.5) {
        p.drawEllipse(QPointF(0.12 * m_ppi, y * m_ppi), 0.05 * m_ppi, 0.05 * m_ppi);
        p.drawEllipse(QPointF((kPaperWidth - 0.12) * m_ppi, y * m_ppi), 0.05 * m_ppi, 0.05 * m_ppi);
    }
    if (!m_page)
        return;
    const double lineHeight = m_ppi / EscpPaper::LinesPerInch;
    QFont base = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const EscpPaper::Run& r : m_page->runs) {
        const QRectF box((kMargin + r.x) * m_ppi, kMargin * m_ppi + r.line * lineHeight, r.width * m_ppi,
                         lineHeight);
        p.setPen(Qt::black);
        if (r.barcode) {
            p.drawRect(box);
            QFont f = base;
            // Qt rejects a pixel size of zero, which a very small zoom would give.
            f.setPixelSize(std::max(1, int(lineHeight * 0.6)));
            p.setFont(f);
            p.drawText(box, Qt::AlignCenter, r.text);
            continue;
        }
        QFont f = base;
        f.setPixelSize(std::max(1, int(lineHeight * 0.8)));
        f.setBold(r.bold);
        f.setStyleHint(QFont::TypeWriter);
        // Each character stands in its own cell, as the head puts it.
        const double cell = r.text.isEmpty() ? 0 : box.width() / r.text.size();
        p.setFont(f);
        const QFontMetricsF m(f);
        for (int i = 0; i < r.text.size(); ++i) {
            const QString ch = r.text.mid(i, 1);
            // Stretches the glyph sideways to fill its cell, so condensed and expanded print
            // follow from the run's width alone. A glyph without advance keeps scale 1, avoiding a
            // division by zero.
            const double scale = m.horizontalAdvance(ch) > 0 ? cell / m.horizontalAdvance(ch) : 1;
            p.save();
            p.translate(box.left() + i * cell, box.top());
            p.scale(scale, 1);
            // drawText places the baseline, so the ascent brings the glyph's top to the top of the
            // line.
            p.drawText(QPointF(0, m.ascent()), ch);
            p.restore();
        }
    }
}

} // namespace varnelo::printing
