#pragma once
// A linear bar code filling a box of a prepared page; the renderer encodes `data` when painting.

#include "platform/report/prepared/preparedfont.h"

#include <QColor>
#include <QRectF>
#include <QString>

namespace varnelo::report {

struct PreparedBarcode {
    enum class Kind {
        Code128Auto, // subsets chosen by the encoder
        Code128A,
        Code128B,
        Code128C,        // digits in pairs
        Interleaved2of5, // digits only; an odd count gets a leading zero (the boleto bar code)
        Ean13,
        Ean8,
        Code39,
    };

    Kind kind = Kind::Code128Auto;
    QRectF rect; // the whole symbol, human-readable text included, in 1/96 inch from the paper's corner
    QString data;
    bool showText = true;
    bool checksum = false; // add the optional check digit (Code 39, Interleaved 2 of 5)
    double rotation = 0;   // 0, 90, 180 or 270 degrees, counter-clockwise
    QColor color = Qt::black;
    PreparedFont font = {QStringLiteral("Arial"), 8.0};

    bool operator==(const PreparedBarcode&) const = default;
};

} // namespace varnelo::report
