/*
 * Turns bar code data into scaled vector bars and text on a QPainter. Encoding checks the data
 * against the rules of its kind, lets Zint lay out the symbol and copies the result into Qt types
 * in Zint's own units. Painting calls the encoder first, then stretches those units over the
 * target box in a rotated local coordinate system. Data that is refused travels as a BarcodeError
 * from the encoder to the painter, which draws a crossed box instead.
 */
#include "platform/report/render/barcodepainter.h"

#include "platform/report/fonts/fontmapper.h"
#include "platform/report/render/barcodeerror.h"

#include <QPainter>
#include <memory>
#include <zint.h>

namespace varnelo::report {

namespace {

// Lets unique_ptr release the symbol through Zint's own function, also when reject throws halfway
// through encode.
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// EAN-13 and EAN-8 share one Zint symbology, which tells them apart by the number of digits.
int symbology(PreparedBarcode::Kind kind) {
    using K = PreparedBarcode::Kind;
    switch (kind) {
    case K::Code128B:
        return BARCODE_CODE128B;
    case K::Code128Auto:
    case K::Code128A:
    case K::Code128C:
        return BARCODE_CODE128;
    case K::Interleaved2of5:
        return BARCODE_C25INTER;
    case K::Ean13:
    case K::Ean8:
        return BARCODE_EANX;
    case K::Code39:
        return BARCODE_CODE39;
    }
    return BARCODE_CODE128;
}

[[noreturn]] void reject(const QString& data, const QString& why) {
    throw BarcodeError(QStringLiteral("Código de barras \"%1\": %2").arg(data, why),
                       QStringLiteral("encode bar code"));
}

// The encoder picks Code 128 subsets itself; the fixed-subset kinds keep their character rules so a
// value that the chosen subset could not carry is refused as it would be elsewhere.
void checkSubset(PreparedBarcode::Kind kind, const QString& data) {
    using K = PreparedBarcode::Kind;
    for (const QChar c : data) {
        const ushort u = c.unicode();
        if (kind == K::Code128A && (u > 95))
            reject(data, QStringLiteral("Code 128 A não aceita minúsculas nem caracteres fora do ASCII"));
        if (kind == K::Code128C && (u < '0' || u > '9'))
            reject(data, QStringLiteral("Code 128 C aceita somente dígitos"));
    }
    // Subset C packs two digits into each symbol character, so "123" is refused and "1234" passes.
    if (kind == K::Code128C && data.size() % 2 != 0)
        reject(data, QStringLiteral("Code 128 C exige um número par de dígitos"));
    if ((kind == K::Ean13 && data.size() != 12 && data.size() != 13) ||
        (kind == K::Ean8 && data.size() != 7 && data.size() != 8))
        reject(data, QStringLiteral("número de dígitos errado para EAN"));
}

} // namespace

BarcodeSymbol BarcodePainter::encode(PreparedBarcode::Kind kind, const QString& data, bool checksum) {
    if (data.isEmpty())
        reject(data, QStringLiteral("sem dados"));
    checkSubset(kind, data);
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    symbol->symbology = symbology(kind);
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 1;
    // For these two kinds the check digit is optional and option_2 asks Zint to add it; for the
    // others the checksum flag has no effect.
    if (checksum && (kind == PreparedBarcode::Kind::Code39 || kind == PreparedBarcode::Kind::Interleaved2of5))
        symbol->option_2 = 1;
    QByteArray bytes = data.toUtf8();
    // EAN takes the number without its check digit; a given check digit must be the right one.
    const bool eanWithCheck = (kind == PreparedBarcode::Kind::Ean13 && data.size() == 13) ||
                              (kind == PreparedBarcode::Kind::Ean8 && data.size() == 8);
    if (eanWithCheck)
        symbol->symbology = BARCODE_EANX_CHK;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), 0);
    // Codes below ZINT_ERROR are warnings that still leave a usable symbol, so they pass.
    if (rc >= ZINT_ERROR)
        reject(data, QString::fromLatin1(symbol->errtxt));
    const zint_vector* vector = symbol->vector;
    if (!vector)
        reject(data, QStringLiteral("não foi possível gerar o símbolo"));

    // The vector lists belong to the Zint symbol and are freed on return, so bars and labels are
    // copied out.
    BarcodeSymbol result;
    result.width = vector->width;
    result.text = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
    for (const zint_vector_rect* r = vector->rectangles; r; r = r->next)
        result.bars.emplace_back(r->x, r->y, r->width, r->height);
    for (const zint_vector_string* s = vector->strings; s; s = s->next) {
        result.labels.push_back(
            {QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length), s->x, s->halign});
    }
    return result;
}

void BarcodePainter::paint(QPainter& painter, const PreparedBarcode& barcode, QString* error) {
    const QRectF& rect = barcode.rect;
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    // Rounds to the nearest quarter turn and wraps into 0..3, negative angles included: -90 gives
    // -1, then 3, the same as 270.
    const int quarterTurns = ((qRound(barcode.rotation / 90.0) % 4) + 4) % 4;
    const bool sideways = quarterTurns % 2 == 1;
    const double w = sideways ? rect.height() : rect.width();
    const double h = sideways ? rect.width() : rect.height();
    // Rotates about the box centre, then moves the origin to the corner of the turned box, so the
    // code below draws in 0..w by 0..h. A 100 x 40 box at 90 degrees is drawn as 40 x 100.
    // QPainter turns clockwise, hence the minus sign for counter-clockwise angles.
    painter.translate(rect.center());
    painter.rotate(-90.0 * quarterTurns);
    painter.translate(-w / 2, -h / 2);

    try {
        const BarcodeSymbol symbol = encode(barcode.kind, barcode.data, barcode.checksum);
        constexpr double M = FontMapper::Magnification;
        const QFont font = FontMapper::font(barcode.font);
        const QFontMetricsF metrics(font, painter.device());
        const double textHeight = barcode.showText && !symbol.labels.empty() ? metrics.height() / M : 0;
        // Tall text cannot squeeze the bars out: they keep at least 30% of the height. With h 20
        // and text 16, the bars get 6 rather than 4.
        const double barsBottom = qMax(h * 0.3, h - textHeight);
        double top = 1e30, bottom = -1e30;
        for (const QRectF& bar : symbol.bars) {
            top = qMin(top, bar.top());
            bottom = qMax(bottom, bar.bottom());
        }
        const double sx = w / symbol.width;
        // The bars' full vertical extent maps onto 0..barsBottom, so bars of different lengths
        // keep their proportions. Without bars, top stays above bottom and the scale falls back to
        // 1.
        const double sy = bottom > top ? barsBottom / (bottom - top) : 1;
        painter.setPen(Qt::NoPen);
        painter.setBrush(barcode.color);
        for (const QRectF& bar : symbol.bars)
            painter.drawRect(QRectF(bar.x() * sx, (bar.y() - top) * sy, bar.width() * sx, bar.height() * sy));
        if (textHeight > 0) {
            painter.setFont(font);
            painter.setPen(barcode.color);
            // The font is magnified by M, so the painter shrinks by the same factor and positions
            // from here on are multiplied by M.
            painter.scale(1.0 / M, 1.0 / M);
            for (const BarcodeSymbol::Label& label : symbol.labels) {
                const double x = label.x * sx * M;
                const double tw = metrics.horizontalAdvance(label.text);
                const double left = label.align == 1 ? x : label.align == 2 ? x - tw : x - tw / 2;
                // drawText takes the baseline, so the ascent is added to put the top of the text
                // at the foot of the bars.
                painter.drawText(QPointF(left, barsBottom * M + metrics.ascent()), label.text);
            }
        }
    } catch (const BarcodeError& e) {
        // The local transform is still in force here, so the cross fills the same turned box, and
        // the restore below serves both outcomes.
        if (error)
            *error = e.message();
        painter.setPen(QPen(Qt::red, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(0, 0, w, h));
        painter.drawLine(QPointF(0, 0), QPointF(w, h));
        painter.drawLine(QPointF(w, 0), QPointF(0, h));
    }
    painter.restore();
}

} // namespace varnelo::report
