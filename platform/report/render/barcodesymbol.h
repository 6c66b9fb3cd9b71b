#pragma once
// A linear bar code as the encoder laid it out, in the encoder's own units; BarcodePainter maps it
// onto the box of a PreparedBarcode.

#include <QRectF>
#include <QString>
#include <vector>

namespace varnelo::report {

struct BarcodeSymbol {
    struct Label {
        QString text;
        double x = 0;  // anchor, in symbol units
        int align = 0; // 0 centred on x, 1 starting at x, 2 ending at x
    };

    double width = 0;          // the whole symbol, quiet zones the encoder added included
    std::vector<QRectF> bars;  // dark bars
    std::vector<Label> labels; // human-readable text
    QString text;              // the data as encoded (with a padding zero or check digits)
};

} // namespace varnelo::report
