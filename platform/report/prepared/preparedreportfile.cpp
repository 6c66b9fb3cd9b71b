/*
 * Turns a prepared report into a binary stream and back. Writer and Reader mirror each other field
 * by field; the stream carries no field names, so a change in the order on one side must be made
 * on the other. write() encodes in memory, decodes the result as a trial and only then hands the
 * bytes to the device. read() gathers the bytes up to a size limit and decodes them. save() and
 * load() wrap those two around a file path, and failures surface as PreparedReportError.
 */
#include "platform/report/prepared/preparedreportfile.h"

#include "platform/report/prepared/preparedreporterror.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace varnelo::report {

namespace {

constexpr char Magic[8] = {'V', 'R', 'N', 'L', 'P', 'R', 'E', 'P'};
constexpr char EndMark[4] = {'E', 'N', 'D', '.'};
// Far beyond any real report, small enough that a forged count cannot exhaust memory.
constexpr qint64 MaxFileBytes = qint64(1) << 30;
// 16 MiB, counted in UTF-8 bytes rather than characters. Writer does not check it; a longer string
// is caught by the trial decode in write().
constexpr quint32 MaxStringBytes = 16u << 20;
// Also bounds rotations, text gaps and line spacing, which are read through coordinate().
constexpr double MaxCoordinate = 1e7;
constexpr int MaxImageSide = 30000;
constexpr int MaxOutlineLevel = 1000;

// These numbers are stored in files, so existing ones must keep their meaning. Barcode is passed
// as the upper bound in Reader::item(), so a new last tag has to replace it there.
enum class Tag : quint8 { Text = 1, Line = 2, Shape = 3, Picture = 4, Barcode = 5 };

// Appends values to a growing buffer, multi-byte numbers in big-endian order so that files do not
// depend on the machine. It checks no ranges; encode() checks the outline and the trial decode in
// write() covers the values Reader refuses.
class Writer {
public:
    void u8(quint8 v) { m_out.append(char(v)); }
    void u32(quint32 v) {
        char b[4];
        qToBigEndian(v, b);
        m_out.append(b, 4);
    }
    void i64(qint64 v) {
        char b[8];
        qToBigEndian(v, b);
        m_out.append(b, 8);
    }
    // Stores the bit pattern of the double, so finite values come back exactly. NaN and infinity
    // are written too, and Reader::f64() refuses them.
    void f64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        i64(qint64(bits));
    }
    void boolean(bool v) { u8(v ? 1 : 0); }
    // The 32-bit length in front is what lets Reader::bytes() find the end of the block; strings
    // and PNG data both use this form.
    void bytes(const QByteArray& v) {
        u32(quint32(v.size()));
        m_out.append(v);
    }
    void string(const QString& v) { bytes(v.toUtf8()); }
    // Takes five bytes whether or not the colour is valid, so an invalid colour stays distinct
    // from transparent black. Channels are stored with 8 bits each.
    void color(const QColor& c) {
        boolean(c.isValid());
        u32(c.isValid() ? quint32(c.rgba()) : 0);
    }
    void rect(const QRectF& r) {
        f64(r.x());
        f64(r.y());
        f64(r.width());
        f64(r.height());
    }
    void point(const QPointF& p) {
        f64(p.x());
        f64(p.y());
    }
    void raw(const char* data, int size) { m_out.append(data, size); }

    void pen(const PreparedPen& p) {
        f64(p.width);
        color(p.color);
        u8(quint8(p.style));
    }
    void frame(const PreparedFrame& f) {
        // The side order must match Reader::frame(). An absent side costs one byte and a present
        // one 15 (flag 1, width 8, colour 5, style 1), so a frame takes 4 to 60 bytes.
        for (const auto* side : {&f.left, &f.top, &f.right, &f.bottom}) {
            boolean(side->has_value());
            if (*side)
                pen(**side);
        }
    }
    void font(const PreparedFont& f) {
        string(f.family);
        f64(f.pointSize);
        // One bit per style: bold and underline together give 1 + 4 = 5, and all four give 15, the
        // highest value Reader::font() accepts.
        u8(quint8((f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0) | (f.strikeOut ? 8 : 0)));
    }

    // The item() overloads are chosen by std::visit in encode(). Each starts with its tag, which
    // Reader::item() consumes before it calls the matching read method.
    void item(const PreparedText& t) {
        u8(quint8(Tag::Text));
        rect(t.rect);
        string(t.text);
        font(t.font);
        color(t.color);
        u8(quint8(t.hAlign));
        u8(quint8(t.vAlign));
        boolean(t.wordWrap);
        boolean(t.clipped);
        f64(t.rotation);
        f64(t.gapX);
        f64(t.gapY);
        f64(t.lineSpacing);
        color(t.fill);
        frame(t.frame);
        string(t.name);
    }
    void item(const PreparedLine& l) {
        u8(quint8(Tag::Line));
        point(l.from);
        point(l.to);
        pen(l.pen);
    }
    void item(const PreparedShape& s) {
        u8(quint8(Tag::Shape));
        u8(quint8(s.kind));
        rect(s.rect);
        pen(s.pen);
        color(s.brush);
        f64(s.curve);
    }
    void item(const PreparedPicture& p) {
        u8(quint8(Tag::Picture));
        rect(p.rect);
        QByteArray png;
        // A null image becomes a block of length zero, which Reader::picture() turns back into a
        // null image.
        if (!p.image.isNull()) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            p.image.save(&buffer, "PNG");
        }
        bytes(png);
        boolean(p.stretched);
        boolean(p.keepAspectRatio);
        boolean(p.center);
        color(p.fill);
        frame(p.frame);
    }
    void item(const PreparedBarcode& b) {
        u8(quint8(Tag::Barcode));
        u8(quint8(b.kind));
        rect(b.rect);
        string(b.data);
        boolean(b.showText);
        boolean(b.checksum);
        f64(b.rotation);
        color(b.color);
        font(b.font);
    }

    const QByteArray& data() const { return m_out; }

private:
    QByteArray m_out;
};

// A cursor over the encoded bytes. Reads go through take(), which checks the bounds, and a value
// that fails a check ends the decode with an exception, so callers need no error codes.
class Reader {
public:
    Reader(const QByteArray& data, QString name) : m_data(data), m_name(std::move(name)) {}

    // Being noreturn lets checks end here without a dummy result, as at the end of item(). The
    // reported byte is the cursor position: after a bad value it is the byte following that value,
    // after truncation it is where the failed read began.
    [[noreturn]] void fail(const QString& what) const {
        throw PreparedReportError(
            QStringLiteral("%1: %2 (no byte %3)").arg(label(), what, QString::number(m_pos)),
            QStringLiteral("load prepared report"));
    }
    QString label() const {
        return m_name.isEmpty() ? QStringLiteral("Relatório preparado")
                                : QStringLiteral("Relatório preparado %1").arg(m_name);
    }

    qsizetype remaining() const { return m_data.size() - m_pos; }
    const char* take(qsizetype n) {
        // Comparing with the bytes left, instead of adding n to the position, cannot overflow. The
        // cursor moves only when the whole piece is there.
        if (n < 0 || n > remaining())
            fail(QStringLiteral("o arquivo está truncado"));
        const char* p = m_data.constData() + m_pos;
        m_pos += n;
        return p;
    }
    quint8 u8() { return quint8(*take(1)); }
    quint32 u32() { return qFromBigEndian<quint32>(take(4)); }
    qint64 i64() { return qFromBigEndian<qint64>(take(8)); }
    double f64() {
        const quint64 bits = quint64(i64());
        double v;
        std::memcpy(&v, &bits, 8);
        // Must come before the range checks of the callers: comparisons with NaN are false, so a
        // NaN would pass tests such as v > max.
        if (!std::isfinite(v))
            fail(QStringLiteral("um número não é finito"));
        return v;
    }
    // Negative values are accepted, since only the magnitude is limited.
    double coordinate() {
        const double v = f64();
        if (std::abs(v) > MaxCoordinate)
            fail(QStringLiteral("uma posição ou tamanho está fora do intervalo"));
        return v;
    }
    // Accepts zero as well, and max itself. A caller that needs a value above zero has to test for
    // it, as decode() does for the paper size.
    double positive(const char* what, double max) {
        const double v = f64();
        if (v < 0 || v > max)
            fail(QStringLiteral("%1 fora do intervalo: %2").arg(QString::fromUtf8(what)).arg(v));
        return v;
    }
    bool boolean() {
        const quint8 v = u8();
        if (v > 1)
            fail(QStringLiteral("um indicador não é 0 nem 1"));
        return v == 1;
    }
    // Works for enums numbered from zero without gaps, with `last` as the highest enumerator.
    // Adding an enumerator at the end means updating the call that passes the old last one.
    template <typename E> E enumeration(E last, const char* what) {
        const quint8 v = u8();
        if (v > quint8(last))
            fail(QStringLiteral("%1 desconhecido: %2").arg(QString::fromUtf8(what)).arg(v));
        return E(v);
    }
    // Checks a count against the bytes left, given the smallest encoding of one element.
    quint32 count(qsizetype minBytesEach, const char* what) {
        const quint32 n = u32();
        // The product is computed in 64 bits, so the largest 32-bit count cannot wrap around. With
        // 100 bytes left and 53 per page, a count of 1 passes and 2 fails, as it needs 106. This
        // ties the later reserve() to the size of the data.
        if (qint64(n) * minBytesEach > remaining())
            fail(QStringLiteral("a contagem de %1 (%2) excede o tamanho do arquivo")
                     .arg(QString::fromUtf8(what))
                     .arg(n));
        return n;
    }
    QByteArray bytes(quint32 max) {
        const quint32 n = u32();
        // The limit is tested before the bytes are taken, so an oversized block gets its own
        // message rather than the truncation one.
        if (n > max)
            fail(QStringLiteral("um bloco de %1 bytes excede o limite").arg(n));
        const char* p = take(n);
        // Copies the piece, so the result does not depend on the buffer being decoded.
        return QByteArray(p, n);
    }
    QString string() { return QString::fromUtf8(bytes(MaxStringBytes)); }
    QColor color() {
        const bool valid = boolean();
        // Read even for an invalid colour, because the writer always stores these four bytes;
        // skipping them would shift everything that follows.
        const quint32 rgba = u32();
        return valid ? QColor::fromRgba(rgba) : QColor();
    }
    QRectF rect() {
        // Declared one after another because the reads must happen in stream order; the order of
        // evaluation of function arguments would not guarantee that. Width and height may be
        // negative here.
        const double x = coordinate(), y = coordinate(), w = coordinate(), h = coordinate();
        return {x, y, w, h};
    }
    QPointF point() {
        const double x = coordinate(), y = coordinate();
        return {x, y};
    }

    PreparedPen pen() {
        PreparedPen p;
        p.width = positive("largura do traço", 1000);
        p.color = color();
        p.style = enumeration(PreparedPen::Style::Double, "estilo de traço");
        return p;
    }
    PreparedFrame frame() {
        PreparedFrame f;
        // A side left untouched stays empty, which is how an absent stroke is represented.
        for (auto* side : {&f.left, &f.top, &f.right, &f.bottom}) {
            if (boolean())
                *side = pen();
        }
        return f;
    }
    PreparedFont font() {
        PreparedFont f;
        f.family = string();
        f.pointSize = positive("tamanho da fonte", 2000);
        const quint8 style = u8();
        // Only four style bits are defined, so a value from 16 up is refused instead of having its
        // extra bits dropped.
        if (style > 15)
            fail(QStringLiteral("estilo de fonte desconhecido: %1").arg(style));
        f.bold = style & 1;
        f.italic = style & 2;
        f.underline = style & 4;
        f.strikeOut = style & 8;
        return f;
    }

    // Reads the fields in the order Writer::item() stores them; the tag has already been consumed
    // by item().
    PreparedText text() {
        PreparedText t;
        t.rect = rect();
        t.text = string();
        t.font = font();
        t.color = color();
        t.hAlign = enumeration(PreparedText::HAlign::Justify, "alinhamento horizontal");
        t.vAlign = enumeration(PreparedText::VAlign::Bottom, "alinhamento vertical");
        t.wordWrap = boolean();
        t.clipped = boolean();
        // This and the next three numbers are checked only for being finite and within
        // MaxCoordinate; negative values pass.
        t.rotation = coordinate();
        t.gapX = coordinate();
        t.gapY = coordinate();
        t.lineSpacing = coordinate();
        t.fill = color();
        t.frame = frame();
        t.name = string();
        return t;
    }
    PreparedLine line() {
        PreparedLine l;
        l.from = point();
        l.to = point();
        l.pen = pen();
        return l;
    }
    PreparedShape shape() {
        PreparedShape s;
        s.kind = enumeration(PreparedShape::Kind::Diagonal2, "tipo de forma");
        s.rect = rect();
        s.pen = pen();
        s.brush = color();
        // Zero must remain valid, since it asks for a radius fit for the box.
        s.curve = positive("raio do canto", MaxCoordinate);
        return s;
    }
    PreparedPicture picture() {
        PreparedPicture p;
        p.rect = rect();
        // The block may be as large as a whole file, so in practice the bytes left in the data are
        // the limit, enforced by take().
        const QByteArray png = bytes(quint32(MaxFileBytes));
        if (!png.isEmpty()) {
            QBuffer buffer;
            buffer.setData(png);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "PNG");
            const QSize size = reader.size();
            // The dimensions come from the image header, before read() decodes any pixels, so an
            // image with a side over 30000 is refused without allocating its bitmap.
            if (!size.isValid() || size.width() > MaxImageSide || size.height() > MaxImageSide)
                fail(QStringLiteral("uma figura tem imagem ilegível ou grande demais"));
            if (!reader.read(&p.image))
                fail(QStringLiteral("não foi possível decodificar uma figura: %1").arg(reader.errorString()));
        }
        p.stretched = boolean();
        p.keepAspectRatio = boolean();
        p.center = boolean();
        p.fill = color();
        p.frame = frame();
        return p;
    }
    PreparedBarcode barcode() {
        PreparedBarcode b;
        b.kind = enumeration(PreparedBarcode::Kind::Code39, "tipo de código de barras");
        b.rect = rect();
        b.data = string();
        b.showText = boolean();
        b.checksum = boolean();
        b.rotation = coordinate();
        b.color = color();
        b.font = font();
        return b;
    }
    PreparedItem item() {
        // The range check lets 0 through although no tag has that value; it matches no case and
        // ends in the fail() after the switch.
        switch (enumeration(Tag::Barcode, "tipo de primitiva")) {
        case Tag::Text:
            return text();
        case Tag::Line:
            return line();
        case Tag::Shape:
            return shape();
        case Tag::Picture:
            return picture();
        case Tag::Barcode:
            return barcode();
        }
        fail(QStringLiteral("primitiva desconhecida"));
    }

private:
    // A reference, not a copy: the byte array must outlive the Reader. In decode() it is the
    // caller's parameter, which does.
    const QByteArray& m_data;
    QString m_name;
    qsizetype m_pos = 0;
};

// Stream order: magic, version, document info, pages with their primitives, outline, end mark.
// decode() follows the same order, so a change to this layout needs a change there and a decision
// about Version.
QByteArray encode(const PreparedReport& report) {
    Writer w;
    w.raw(Magic, sizeof Magic);
    w.u32(PreparedReportFile::Version);
    const PreparedDocumentInfo& info = report.info;
    for (const QString* s : {&info.title, &info.author, &info.subject, &info.keywords, &info.creator})
        w.string(*s);
    w.boolean(info.created.isValid());
    // Milliseconds since the epoch in UTC, so the instant survives but the original time zone does
    // not. Without a date a zero fills the place, keeping the field at a fixed size.
    w.i64(info.created.isValid() ? info.created.toMSecsSinceEpoch() : 0);

    w.u32(quint32(report.pages.size()));
    for (const PreparedPage& page : report.pages) {
        w.f64(page.widthMm);
        w.f64(page.heightMm);
        w.u8(quint8(page.orientation));
        w.f64(page.marginsMm.left());
        w.f64(page.marginsMm.top());
        w.f64(page.marginsMm.right());
        w.f64(page.marginsMm.bottom());
        w.u32(quint32(page.items.size()));
        for (const PreparedItem& item : page.items)
            std::visit([&w](const auto& primitive) { w.item(primitive); }, item);
    }
    w.u32(quint32(report.outline.size()));
    for (const PreparedOutlineEntry& entry : report.outline) {
        // Refused here rather than written into a file that would not load again.
        if (entry.page < 0 || entry.page >= report.pageCount() || entry.level < 0 ||
            entry.level > MaxOutlineLevel)
            throw PreparedReportError(
                QStringLiteral(
                    "A entrada do índice \"%1\" aponta para fora do relatório (página %2 de %3, nível %4)")
                    .arg(entry.title, QString::number(entry.page + 1), QString::number(report.pageCount()),
                         QString::number(entry.level)),
                QStringLiteral("save prepared report"));
        w.string(entry.title);
        // The cast relies on the check above: a level of -1 would otherwise be stored as
        // 4294967295.
        w.u32(quint32(entry.level));
        w.u32(quint32(entry.page));
        w.f64(entry.y);
    }
    w.raw(EndMark, sizeof EndMark);
    return w.data();
}

// Rebuilds a report or throws; no partial report is returned. It serves both loading and the trial
// run in write(), so a limit tightened here also restricts what can be saved.
PreparedReport decode(const QByteArray& data, const QString& name) {
    Reader r(data, name);
    // Tested before the Reader takes anything, so an empty or foreign file is reported as not
    // being a prepared report instead of as truncated.
    if (data.size() < qsizetype(sizeof Magic) || std::memcmp(data.constData(), Magic, sizeof Magic) != 0)
        throw PreparedReportError(
            QStringLiteral("%1: não é um arquivo de relatório preparado").arg(r.label()),
            QStringLiteral("load prepared report"));
    r.take(sizeof Magic);
    const quint32 version = r.u32();
    // Accepts versions from 1 up to the current one. Once Version is raised, the code below has to
    // read the older layouts as well.
    if (version == 0 || version > PreparedReportFile::Version)
        r.fail(QStringLiteral("a versão de formato %1 não é suportada (este programa lê até a %2)")
                   .arg(version)
                   .arg(PreparedReportFile::Version));

    PreparedReport report;
    PreparedDocumentInfo& info = report.info;
    for (QString* s : {&info.title, &info.author, &info.subject, &info.keywords, &info.creator})
        *s = r.string();
    const bool hasCreated = r.boolean();
    // Taken whether or not a date is present, to keep the cursor in step with encode().
    const qint64 created = r.i64();
    if (hasCreated)
        info.created = QDateTime::fromMSecsSinceEpoch(created, Qt::UTC);

    // 53 bytes is a page without primitives: width and height 16, orientation 1, four margins 32,
    // item count 4.
    const quint32 pages = r.count(53, "páginas");
    report.pages.reserve(pages);
    for (quint32 i = 0; i < pages; ++i) {
        PreparedPage page;
        page.widthMm = r.positive("largura do papel", 10000);
        page.heightMm = r.positive("altura do papel", 10000);
        // positive() lets zero through, so an empty sheet is caught here. The message counts pages
        // from 1.
        if (page.widthMm <= 0 || page.heightMm <= 0)
            r.fail(QStringLiteral("a página %1 não tem área").arg(i + 1));
        page.orientation = r.enumeration(PreparedPage::Orientation::Landscape, "sentido da página");
        // Read in the order left, top, right, bottom, as encode() writes them and as QMarginsF
        // takes them.
        const double l = r.positive("margem", 10000), t = r.positive("margem", 10000),
                     rt = r.positive("margem", 10000), b = r.positive("margem", 10000);
        page.marginsMm = QMarginsF(l, t, rt, b);
        // 34 is a lower bound below the smallest primitive, a line of 47 bytes (tag 1, two points
        // 32, pen 14), so it refuses no genuine count.
        const quint32 items = r.count(34, "primitivas");
        page.items.reserve(items);
        for (quint32 k = 0; k < items; ++k)
            page.items.push_back(r.item());
        report.pages.push_back(std::move(page));
    }
    // 20 bytes is an entry with an empty title: title length 4, level 4, page 4, y 8.
    const quint32 entries = r.count(20, "entradas do índice");
    report.outline.reserve(entries);
    for (quint32 i = 0; i < entries; ++i) {
        PreparedOutlineEntry entry;
        entry.title = r.string();
        entry.level = int(r.u32());
        entry.page = int(r.u32());
        entry.y = r.coordinate();
        // The page index is checked against the number of pages already read, so the outline must
        // follow the pages in the stream. A report without pages cannot have outline entries.
        if (entry.level > MaxOutlineLevel || entry.page < 0 || entry.page >= int(pages))
            r.fail(
                QStringLiteral("a entrada do índice \"%1\" aponta para fora do relatório").arg(entry.title));
        report.outline.push_back(std::move(entry));
    }
    // Needs both the mark and the exact end of the data, so a file with bytes appended is refused
    // too. If fewer than four bytes are left, take() reports truncation first.
    if (std::memcmp(r.take(sizeof EndMark), EndMark, sizeof EndMark) != 0 || r.remaining() != 0)
        r.fail(QStringLiteral("dados inesperados após a última página"));
    return report;
}

} // namespace

// Nothing reaches the device until encoding and the trial decode have both succeeded. The whole
// stream is held in memory meanwhile, and the trial builds a second copy of the report, images
// included.
void PreparedReportFile::write(const PreparedReport& report, QIODevice& device, const QString& name) {
    const QByteArray data = encode(report);
    // What is saved must load again: a value the loader refuses (a position that is not a number,
    // a page without area) stops the save instead of leaving a file that cannot be opened.
    try {
        // The decoded report is discarded; only whether it throws matters.
        decode(data, name);
    } catch (const PreparedReportError& e) {
        // Rethrown with the saving context, keeping the loader's message, which tells which value
        // was refused and at what byte.
        throw PreparedReportError(QStringLiteral("Não é possível gravar: %1").arg(e.message()),
                                  QStringLiteral("save prepared report"));
    }
    // Catches both an error, reported as -1, and a device that took only part of the data.
    if (device.write(data) != data.size())
        throw PreparedReportError(QStringLiteral("Relatório preparado %1: não foi possível gravar: %2")
                                      .arg(name, device.errorString()),
                                  QStringLiteral("save prepared report"));
}

// Reads from the device's current position to its end, so the report has to be the last thing in
// it: decode() refuses trailing bytes.
PreparedReport PreparedReportFile::read(QIODevice& device, const QString& name) {
    // Only builds the exception; both branches below throw it.
    const auto tooLarge = [&name] {
        return PreparedReportError(QStringLiteral("Relatório preparado %1: o arquivo tem mais de %2 bytes")
                                       .arg(name, QString::number(MaxFileBytes)),
                                   QStringLiteral("load prepared report"));
    };
    QByteArray data;
    if (!device.isSequential()) {
        // Counts from the current position: a device of 1000 bytes standing at 100 gives 900.
        const qint64 size = device.size() - device.pos();
        if (size > MaxFileBytes)
            throw tooLarge();
        // A short read is not tested here; the missing bytes make decode() fail.
        data = device.read(size);
    } else {
        // read(n) reserves n bytes up front, so a stream is taken in pieces up to the limit.
        constexpr qint64 Piece = 1 << 20;
        for (;;) {
            // On a stream, atEnd() can just mean that nothing has arrived yet, so it waits up to
            // 30 seconds for more. Running out of time ends the loop like a normal end, and
            // decode() then judges whether the data is complete.
            if (device.atEnd() && !device.waitForReadyRead(30000))
                break;
            const QByteArray piece = device.read(Piece);
            if (piece.isEmpty())
                break;
            data += piece;
            // Checked after each piece, so the buffer exceeds the limit by at most one piece of 1
            // MiB.
            if (data.size() > MaxFileBytes)
                throw tooLarge();
        }
    }
    return decode(data, name);
}

void PreparedReportFile::save(const PreparedReport& report, const QString& path) {
    // Written aside and renamed, so a failed save leaves an older file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PreparedReportError(QStringLiteral("Relatório preparado %1: não foi possível criar: %2")
                                      .arg(path, file.errorString()),
                                  QStringLiteral("save prepared report"));
    // If this throws, commit() is not reached and QSaveFile discards its temporary file on
    // destruction.
    write(report, file, path);
    // The target file is replaced only here, so success of write() alone does not mean that the
    // report is saved.
    if (!file.commit())
        throw PreparedReportError(QStringLiteral("Relatório preparado %1: não foi possível gravar: %2")
                                      .arg(path, file.errorString()),
                                  QStringLiteral("save prepared report"));
}

// The path also serves as the label in the messages of read() and decode().
PreparedReport PreparedReportFile::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PreparedReportError(QStringLiteral("Relatório preparado %1: não foi possível abrir: %2")
                                      .arg(path, file.errorString()),
                                  QStringLiteral("load prepared report"));
    return read(file, path);
}

} // namespace varnelo::report
