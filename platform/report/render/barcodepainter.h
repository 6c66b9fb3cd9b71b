#pragma once
// Encodes bar codes with Zint and paints them through QPainter as vector bars, so they stay sharp
// in PDF and at any print resolution. Errors (data the symbology cannot carry) are BarcodeError.

#include "platform/report/prepared/preparedbarcode.h"
#include "platform/report/render/barcodesymbol.h"

class QPainter;

namespace varnelo::report {

class BarcodePainter {
public:
    static BarcodeSymbol encode(PreparedBarcode::Kind kind, const QString& data, bool checksum = false);

    // Paints the symbol filling `barcode.rect` (bars stretched to its width, text below them).
    // Data that cannot be encoded is painted as a crossed box with the encoder's message, so one bad
    // value does not lose the page; `error`, when given, receives that message.
    static void paint(QPainter& painter, const PreparedBarcode& barcode, QString* error = nullptr);
};

} // namespace varnelo::report
