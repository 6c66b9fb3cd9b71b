/*
 * Stacks the report's pages in one column and draws the ones in sight. relayout turns zoom and
 * page sizes into page tops and scroll ranges; pageRect, pageAtProbe, goToPage and the painting
 * read those, so a change of report, zoom or view size has to pass through it first. Three
 * coordinate systems meet here: report units inside a page, content pixels in m_pageTops, and
 * viewport pixels, which are content pixels less the scroll position. While m_navigating is set,
 * scrolling does not choose the current page.
 */
#include "platform/report/preview/previewpageview.h"

#include "platform/report/render/pagerenderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace varnelo::report {

PreviewPageView::PreviewPageView(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

// Also the way to refresh after the pages of the same report were changed in place, since images,
// tops and highlight belong to the old pages. The scroll to 0 is marked as navigation, and page 0
// is then made current explicitly.
void PreviewPageView::setReport(const PreparedReport* report) {
    m_report = report;
    m_cache.clear();
    m_highlightPage = -1;
    relayout(false);
    m_navigating = true;
    verticalScrollBar()->setValue(0);
    m_navigating = false;
    setCurrent(0);
    viewport()->update();
}

int PreviewPageView::pageCount() const {
    return m_report ? m_report->pageCount() : 0;
}

double PreviewPageView::unitsToPixels() const {
    // The screen resolution enters here, so m_zoom is a plain factor: zoom 1.5 on a 96 dpi screen
    // draws 1.5 pixels per unit.
    return m_zoom * logicalDpiX() / PreparedPage::UnitsPerInch;
}

void PreviewPageView::setZoomMode(ZoomMode mode) {
    m_mode = mode;
    relayout(true);
}

void PreviewPageView::setZoomPercent(double percent) {
    m_mode = ZoomMode::Percent;
    // Held between 5 % and 800 %; 250 becomes 2.5.
    m_zoom = qBound(0.05, percent / 100.0, 8.0);
    relayout(true);
}

void PreviewPageView::relayout(bool keepPage) {
    const int keep = keepPage ? currentPage() : 0;
    const double before = m_zoom;
    if (m_report && !m_report->isEmpty()) {
        const double dpiScale = logicalDpiX() / PreparedPage::UnitsPerInch;
        const QSize area = viewport()->size() - QSize(2 * Gap, 2 * Gap);
        if (m_mode == ZoomMode::PageWidth) {
            double widest = 1;
            for (const PreparedPage& p : m_report->pages)
                widest = qMax(widest, p.sizeUnits().width());
            // The gaps on both sides come off first: a view 1024 wide leaves 1000, and an A4 page
            // of about 794 units gets zoom 1.26 at 96 dpi. The lower bound also covers a view
            // narrower than its gaps, where the area is negative.
            m_zoom = qMax(0.05, area.width() / (widest * dpiScale));
        } else if (m_mode == ZoomMode::WholePage) {
            const QSizeF size =
                m_report->pages[size_t(qBound(0, keep, m_report->pageCount() - 1))].sizeUnits();
            m_zoom = qMax(0.05, qMin(area.width() / (size.width() * dpiScale),
                                     area.height() / (size.height() * dpiScale)));
        }
    }
    if (m_zoom != before)
        m_cache.clear();

    m_pageTops.clear();
    int y = Gap;
    m_contentWidth = 0;
    const double scale = unitsToPixels();
    // Heights are rounded up so that a page cannot run into the gap below it. Two A4 pages at
    // scale 1, each 1123 pixels high, start at 12 and at 12 + 1123 + 12 = 1147.
    for (int i = 0; i < pageCount(); ++i) {
        const QSizeF size = m_report->pages[size_t(i)].sizeUnits() * scale;
        m_pageTops.push_back(y);
        y += int(std::ceil(size.height())) + Gap;
        m_contentWidth = qMax(m_contentWidth, int(std::ceil(size.width())) + 2 * Gap);
    }
    m_contentHeight = y;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, qMax(0, m_contentHeight - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, qMax(0, m_contentWidth - viewport()->width()));
    if (keepPage && keep < int(m_pageTops.size())) {
        m_navigating = true;
        verticalScrollBar()->setValue(m_pageTops[size_t(keep)] - Gap);
        m_navigating = false;
    }
    if (m_zoom != before)
        emit zoomChanged(zoomPercent());
    viewport()->update();
}

QRect PreviewPageView::pageRect(int page) const {
    if (page < 0 || page >= int(m_pageTops.size()))
        return {};
    const QSizeF size = m_report->pages[size_t(page)].sizeUnits() * unitsToPixels();
    const int width = int(std::ceil(size.width()));
    // Centred in the wider of view and content: a 600 pixel page in a 1000 pixel view starts at
    // 200, before the horizontal scroll is taken off.
    const int x =
        qMax(Gap, (qMax(viewport()->width(), m_contentWidth) - width) / 2) - horizontalScrollBar()->value();
    return QRect(x, m_pageTops[size_t(page)] - verticalScrollBar()->value(), width,
                 int(std::ceil(size.height())));
}

int PreviewPageView::pageAtProbe() const {
    if (m_pageTops.empty())
        return 0;
    const int probe = verticalScrollBar()->value() + viewport()->height() / 3;
    // upper_bound gives the first page starting below the probe, so the one before it is the page
    // wanted. With tops 12 and 1147, a probe at 1200 gives page 1; a probe above the first top
    // would give -1 and is raised to 0.
    const auto it = std::upper_bound(m_pageTops.begin(), m_pageTops.end(), probe);
    return qMax(0, int(it - m_pageTops.begin()) - 1);
}

void PreviewPageView::setCurrent(int page) {
    if (page != m_current) {
        m_current = page;
        emit currentPageChanged(page);
    }
}

void PreviewPageView::goToPage(int page, double y) {
    if (m_pageTops.empty())
        return;
    page = qBound(0, page, int(m_pageTops.size()) - 1);
    // A place inside the page shows a quarter down the view; a page alone shows from its top.
    const int offset = y > 0 ? int(y * unitsToPixels()) - viewport()->height() / 4 : -Gap;
    m_navigating = true;
    verticalScrollBar()->setValue(m_pageTops[size_t(page)] + qMax(-Gap, offset));
    m_navigating = false;
    // Set explicitly because the scroll bar stops at the end of its range: a short last page may
    // not reach the probe.
    setCurrent(page);
}

void PreviewPageView::setHighlight(int page, const QRectF& rect) {
    m_highlightPage = page;
    m_highlight = rect;
    viewport()->update();
}

void PreviewPageView::scrollContentsBy(int, int) {
    viewport()->update();
    if (!m_navigating)
        setCurrent(pageAtProbe());
}

void PreviewPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout(true);
}

QImage PreviewPageView::pageImage(int page, QSize size) {
    auto it = m_cache.find(page);
    // An image made at another zoom or pixel ratio has a different size in device pixels and is
    // painted anew.
    if (it != m_cache.end() && it->second.size() == size * devicePixelRatioF())
        return it->second;
    const qreal ratio = devicePixelRatioF();
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is copied into the cache.
        QPainter painter(&image);
        painter.scale(unitsToPixels(), unitsToPixels());
        PageRenderer::paint(painter, m_report->pages[size_t(page)]);
    }
    // Keep the pages nearest to this one when the cache is full.
    while (m_cache.size() >= CacheLimit) {
        // With pages 0 to 11 cached, painting page 12 drops page 0.
        auto far = std::max_element(m_cache.begin(), m_cache.end(), [page](const auto& a, const auto& b) {
            return std::abs(a.first - page) < std::abs(b.first - page);
        });
        m_cache.erase(far);
    }
    m_cache[page] = image;
    return image;
}

void PreviewPageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    for (int i = 0; i < pageCount(); ++i) {
        const QRect r = pageRect(i);
        if (r.bottom() < 0)
            continue;
        // Pages run downwards, so the later ones are out of sight too.
        if (r.top() > viewport()->height())
            break;
        painter.fillRect(r.translated(3, 3), QColor(0, 0, 0, 60));
        // Counted in view pixels: at 96 dpi, A4 at 200 % is about 3.6 million and goes through the
        // cache, while at 250 % it is about 5.6 million and is painted directly. The product is
        // 64-bit because an int could overflow for huge pages.
        if (qint64(r.width()) * r.height() <= MaxCachedPixels) {
            painter.drawImage(r.topLeft(), pageImage(i, r.size()));
        } else {
            // Zoomed far in, a whole page would take hundreds of megabytes: paint the part in sight.
            painter.save();
            painter.setClipRect(r.intersected(viewport()->rect()));
            painter.fillRect(r, Qt::white);
            painter.translate(r.topLeft());
            painter.scale(unitsToPixels(), unitsToPixels());
            PageRenderer::paint(painter, m_report->pages[size_t(i)]);
            painter.restore();
        }
        // Drawn over the page and not into its cached image, so moving the highlight needs only a
        // repaint.
        if (i == m_highlightPage) {
            const double s = unitsToPixels();
            const QRectF mark(r.left() + m_highlight.left() * s, r.top() + m_highlight.top() * s,
                              m_highlight.width() * s, m_highlight.height() * s);
            painter.fillRect(mark, QColor(255, 210, 0, 110));
            painter.setPen(QPen(QColor(230, 120, 0), 1));
            painter.drawRect(mark);
        }
        emit pagePainted(i);
    }
}

} // namespace varnelo::report
