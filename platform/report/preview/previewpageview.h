#pragma once
// The scrolling page area of the preview: the pages of a prepared report one under the other,
// painted on demand (only those in sight, each cached at the current zoom) so the first page shows
// at once however long the report is. It does not own the report.

#include "platform/report/prepared/preparedreport.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRectF>
#include <map>

namespace varnelo::report {

class PreviewPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode {
        PageWidth, // the widest page fills the width
        WholePage, // the current page fits in the view
        Percent,   // zoomPercent(); 100 % = true size on a 96 dpi screen
    };

    explicit PreviewPageView(QWidget* parent = nullptr);

    // The report must outlive the view or be replaced before it goes.
    void setReport(const PreparedReport* report);

    void setZoomMode(ZoomMode mode);
    void setZoomPercent(double percent);
    ZoomMode zoomMode() const { return m_mode; }
    double zoomPercent() const { return m_zoom * 100.0; }

    int pageCount() const;
    // 0-based: the page last gone to, or after scrolling by hand the page at the upper third of the view.
    int currentPage() const { return m_current; }
    void goToPage(int page, double y = 0);           // y in 1/96 inch from the page's top
    void setHighlight(int page, const QRectF& rect); // rect in 1/96 inch; page -1 clears it

    // Where a page is drawn, in viewport coordinates (for tests and hit testing).
    QRect pageRect(int page) const;

signals:
    void currentPageChanged(int page);
    void zoomChanged(double percent);
    void pagePainted(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout(bool keepPage);
    QImage pageImage(int page, QSize size);
    double unitsToPixels() const;
    int pageAtProbe() const;
    void setCurrent(int page);

    const PreparedReport* m_report = nullptr;
    ZoomMode m_mode = ZoomMode::PageWidth;
    double m_zoom = 1.0;         // view pixels per 1/96 inch, screen resolution included
    std::vector<int> m_pageTops; // content y of each page
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    std::map<int, QImage> m_cache;
    int m_highlightPage = -1;
    QRectF m_highlight;
    int m_current = 0;
    bool m_navigating = false; // scrolling on behalf of goToPage, not by hand

    static constexpr int Gap = 12;
    static constexpr size_t CacheLimit = 12;
    static constexpr qint64 MaxCachedPixels = 4'000'000; // an A4 page at about 200 %
};

} // namespace varnelo::report
