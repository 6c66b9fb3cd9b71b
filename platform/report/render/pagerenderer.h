#pragma once
// Paints prepared pages through QPainter. The painter must already map 1/96 inch to one unit
// (see unitsTransform); the renderer then draws the page's primitives in their order.

#include "platform/report/prepared/preparedpage.h"

#include <QImage>
#include <QTransform>

class QPainter;
class QPaintDevice;

namespace varnelo::report {

class PageRenderer {
public:
    // The scale from 1/96 inch to the device's logical resolution.
    static QTransform unitsTransform(const QPaintDevice& device);

    // Paints the page's primitives; the paper itself (white) is the caller's business.
    static void paint(QPainter& painter, const PreparedPage& page);
    static void paintItem(QPainter& painter, const PreparedItem& item);
    static void paintText(QPainter& painter, const PreparedText& text);

    // The page on white paper at `dpi` dots per inch.
    static QImage toImage(const PreparedPage& page, double dpi, QImage::Format format = QImage::Format_RGB32);
};

} // namespace varnelo::report
