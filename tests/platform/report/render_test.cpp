/*
 * Checks rendered reports by what comes out: PDFs are read back with pdftotext and pdfinfo,
 * barcodes are decoded with zbarimg, and page images are sampled pixel by pixel. A typical test
 * builds a PreparedPage with positions in units of 1/96 inch, exports it through exportPdf(), gets
 * the words and their boxes from pdfWords(), and compares them with positions converted by
 * PointsPerUnit. Because the expected values come from arithmetic on the page description, an
 * error in the renderer cannot hide in a stored reference. Every test calls guiApp() before it
 * touches fonts, painting or printers. The numbers depend on the Liberation fonts being installed.
 */
#include "platform/report/export/pdfexporter.h"
#include "platform/report/fonts/fontmapper.h"
#include "platform/report/render/barcodeerror.h"
#include "platform/report/render/barcodepainter.h"
#include "platform/report/render/pagerenderer.h"
#include "platform/report/render/printerror.h"
#include "platform/report/render/reportprinter.h"
#include "reporttestsupport.h"

#include <QFontInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

using namespace varnelo::report;
using namespace varnelo::report::test;

namespace {

// Page positions count 96 to the inch and PDF points 72, so 100 units are 75 points.
constexpr double PointsPerUnit = 72.0 / 96.0;

struct Word {
    QString text;
    QRectF box; // points
};

// The words of one page as pdftotext places them (points from the page's top-left corner).
std::vector<Word> pdfWords(const QString& pdf, int page) {
    // The -bbox output holds one element per word with its corners in points; the final "-" sends
    // it to standard output. The same number for -f and -l limits it to one page, counted from 1.
    const ToolResult r = runTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                  QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failure the words found, possibly none, are still returned.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Static, so the pattern is compiled once for all calls. The captures are left, top, right,
    // bottom and text; the text is taken as it stands, with no XML entities decoded.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<Word> words;
    for (auto it = word.globalMatch(QString::fromUtf8(r.out)); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                               QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// Returns the first word with exactly this text. The pointer goes into the caller's vector and is
// valid only while that vector lives unchanged. A missing word is recorded as a failure and gives
// null, so callers test the pointer and go on with their other checks.
const Word* findWord(const std::vector<Word>& words, const QString& text) {
    for (const Word& w : words) {
        if (w.text == text)
            return &w;
    }
    ADD_FAILURE() << "word " << text.toStdString() << " not in the PDF";
    return nullptr;
}

// The PDF lives in the caller's temporary folder and disappears with it, so dir must outlive every
// use of the returned path.
QString exportPdf(const PreparedReport& report, const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    PdfExporter().write(report, path);
    return path;
}

} // namespace

// Checks the mapping in two steps, first the family name and then the face Qt really picks. Case
// does not matter, a style word such as Bold is dropped, and a family without a mapping passes
// through unchanged.
TEST(FontMapper, WindowsFamiliesMapToLiberation) {
    guiApp();
    const struct {
        const char* requested;
        const char* expected;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"Arial Bold", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"TIMES NEW ROMAN", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"DejaVu Sans", "DejaVu Sans"},
    };
    for (const auto& c : cases) {
        const QString requested = QString::fromLatin1(c.requested);
        EXPECT_EQ(FontMapper::family(requested), QString::fromLatin1(c.expected)) << c.requested;
        // The face that fontconfig hands out must really be the mapped one.
        const QFont font = FontMapper::font(PreparedFont{requested, 10});
        // QFontInfo describes the font that was matched, while QFont::family() would only repeat
        // the name asked for.
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.expected)) << c.requested;
    }
    // Widths at report sizes are not rounded to whole pixels: Arial's digit is 0.556 em, and
    // 10 pt is 13.33 units, at 7.5 pt exactly 10.
    for (const double pt : {10.0, 7.5, 8.25}) {
        const QFontMetricsF metrics(FontMapper::font(PreparedFont{QStringLiteral("Arial"), pt}));
        // The mapped font is enlarged by Magnification, so the advance is divided back to page
        // units. At 10 pt a digit is 0.556 * 13.33 = 7.41 units and ten are 74.13; digits rounded
        // to whole units would give 70, far outside the 0.05 allowed.
        EXPECT_NEAR(metrics.horizontalAdvance(QStringLiteral("0000000000")) / FontMapper::Magnification,
                    10 * 0.556 * pt * 96 / 72, 0.05)
            << pt;
    }
}

// Places one word per alignment case on the page and checks the edge that the alignment fixes. A
// second, landscape page shows that size and positions follow each page and not the first one.
TEST(PdfRendering, TextLandsWhereThePrimitivesSay) {
    guiApp();
    PreparedReport report;
    PreparedPage page;
    page.items.push_back(text(100, 100, 300, 20, QStringLiteral("ESQUERDA")));
    page.items.push_back(text(100, 140, 300, 20, QStringLiteral("DIREITA"), PreparedText::HAlign::Right));
    page.items.push_back(text(100, 180, 300, 20, QStringLiteral("CENTRO"), PreparedText::HAlign::Center));
    // The trailing letter marks where the digits and the space end, so the distance between the
    // two words measures their advances without depending on glyph edges.
    page.items.push_back(text(100, 220, 300, 20, QStringLiteral("0000000000 X")));
    PreparedText serif = text(100, 250, 300, 20, QStringLiteral("1111111111 Y"));
    serif.font.family = QStringLiteral("Times New Roman");
    page.items.push_back(serif);
    PreparedText bottom = text(100, 300, 300, 60, QStringLiteral("EMBAIXO"));
    bottom.vAlign = PreparedText::VAlign::Bottom;
    page.items.push_back(bottom);
    page.items.push_back(text(100, 400, 300, 60, QStringLiteral("PRIMEIRA\nSEGUNDA")));
    PreparedPage landscape;
    landscape.widthMm = 297;
    landscape.heightMm = 210;
    landscape.orientation = PreparedPage::Orientation::Landscape;
    landscape.items.push_back(text(900, 600, 150, 20, QStringLiteral("DEITADA")));
    report.pages = {page, landscape};

    QTemporaryDir dir;
    const QString pdf = exportPdf(report, dir, QStringLiteral("positions.pdf"));
    const auto words = pdfWords(pdf, 1);
    // Text is inset from its box by 2 units at the sides and 1 at top and bottom. The tolerance is
    // in points, like the boxes it is applied to.
    const double gapX = 2, gapY = 1, tolerance = 1.0;
    // Liberation Sans 10 pt: ascent 0.905 em, descent 0.212 em of 13.33 units.
    const double em = 10.0 * 96 / 72;
    const double lineHeight = (0.905 + 0.212) * em;

    if (const Word* w = findWord(words, QStringLiteral("ESQUERDA"))) {
        // (100 + 2) * 0.75 = 76.5 points from the left, and (100 + 1) * 0.75 = 75.75 from the top.
        EXPECT_NEAR(w->box.left(), (100 + gapX) * PointsPerUnit, tolerance);
        EXPECT_NEAR(w->box.top(), (100 + gapY) * PointsPerUnit, tolerance);
    }
    if (const Word* w = findWord(words, QStringLiteral("DIREITA"))) {
        EXPECT_NEAR(w->box.right(), (400 - gapX) * PointsPerUnit, tolerance);
    }
    if (const Word* w = findWord(words, QStringLiteral("CENTRO"))) {
        // The box runs from 100 to 400, so its middle is at 250 units, or 187.5 points; the side
        // gaps cancel out.
        EXPECT_NEAR(w->box.center().x(), 250 * PointsPerUnit, tolerance);
    }
    // Advances as in the fonts the templates were drawn with: Arial's digits 0.556 em and space
    // 0.278 em, Times' digits 0.5 em and space 0.25 em, at 10 pt.
    const Word* digits = findWord(words, QStringLiteral("0000000000"));
    const Word* x = findWord(words, QStringLiteral("X"));
    if (digits && x) {
        // Ten digits and a space at 10 pt come to (5.56 + 0.278) * 10 = 58.38 points. The factor
        // is the font size in points, so no unit conversion is needed.
        EXPECT_NEAR(x->box.left() - digits->box.left(), (10 * 0.556 + 0.278) * 10, 0.3);
    }
    const Word* serifDigits = findWord(words, QStringLiteral("1111111111"));
    const Word* y = findWord(words, QStringLiteral("Y"));
    if (serifDigits && y) {
        EXPECT_NEAR(y->box.left() - serifDigits->box.left(), (10 * 0.5 + 0.25) * 10, 0.3);
    }
    if (const Word* w = findWord(words, QStringLiteral("EMBAIXO"))) {
        // Bottom alignment is measured from the lower edge: 300 + 60 - 1 = 359 units, or 269.25
        // points.
        EXPECT_NEAR(w->box.bottom(), (360 - gapY) * PointsPerUnit, tolerance);
    }
    if (const Word* w = findWord(words, QStringLiteral("SEGUNDA"))) {
        // The second line starts one line height plus 2 units below the first: 400 + 1 + 14.89 + 2
        // = 417.89 units, about 313.4 points.
        EXPECT_NEAR(w->box.top(), (400 + gapY + lineHeight + 2) * PointsPerUnit, tolerance);
    }

    const auto turned = pdfWords(pdf, 2);
    if (const Word* w = findWord(turned, QStringLiteral("DEITADA"))) {
        EXPECT_NEAR(w->box.left(), (900 + gapX) * PointsPerUnit, tolerance);
        EXPECT_NEAR(w->box.top(), (600 + gapY) * PointsPerUnit, tolerance);
    }
    const ToolResult info =
        runTool(QStringLiteral("pdfinfo"),
                {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"), pdf});
    const QString out = QString::fromUtf8(info.out);
    // A4 is 595.3 by 841.9 points; the pattern accepts 841 or 842 so that rounding in either
    // direction passes. The first page sets no size and so also covers the defaults of
    // PreparedPage.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+595(\\.\\d+)? x 84[12]"))))
        << info.out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+84[12](\\.\\d+)? x 595"))))
        << info.out.toStdString();
}

// Wraps a justified text over several lines and looks at where each line ends, then checks one
// vertically centred word in a second box.
TEST(PdfRendering, JustifiedAndCentredVertically) {
    guiApp();
    PreparedReport report;
    PreparedPage page;
    PreparedText justified =
        text(100, 100, 200, 60, QStringLiteral("aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll"),
             PreparedText::HAlign::Justify);
    page.items.push_back(justified);
    PreparedText middle = text(100, 300, 200, 100, QStringLiteral("MEIO"));
    middle.vAlign = PreparedText::VAlign::Center;
    page.items.push_back(middle);
    report.pages = {page};
    QTemporaryDir dir;
    const auto words = pdfWords(exportPdf(report, dir, QStringLiteral("justified.pdf")), 1);
    // Every full line ends at the box's right edge less the gap; the last line does not.
    std::map<int, double> lineRight;
    double lastTop = 0;
    for (const Word& w : words) {
        // This word belongs to the other box and would otherwise be counted as the last line.
        if (w.text == QStringLiteral("MEIO"))
            continue;
        // Words of one line share a top, so the rounded top serves as the line's key. A new key
        // starts at 0, and qMax then keeps the rightmost edge seen.
        const int line = qRound(w.box.top());
        lineRight[line] = qMax(lineRight[line], w.box.right());
        lastTop = qMax(lastTop, w.box.top());
    }
    // With a single line there would be no full line to check and the loop below would prove
    // nothing about justification.
    ASSERT_GE(lineRight.size(), 2u);
    for (const auto& [top, right] : lineRight) {
        // Rounded in the same way as the keys, so the last line matches its own entry. Full lines
        // end near 223.5 points, and the last must stop more than 5 points short of that.
        if (top != qRound(lastTop))
            EXPECT_NEAR(right, (300 - 2) * PointsPerUnit, 1.0) << "line at " << top;
        else
            EXPECT_LT(right, (300 - 2) * PointsPerUnit - 5);
    }
    // One line of 10 pt Liberation Sans (1.117 em) centred in the box.
    const double lineHeight = 1.117 * 10 * 96 / 72;
    if (const Word* w = findWord(words, QStringLiteral("MEIO"))) {
        // The free height is split evenly: (100 - 14.89) / 2 = 42.55, so the line starts at 342.55
        // units, about 256.9 points.
        EXPECT_NEAR(w->box.top(), (300 + (100 - lineHeight) / 2) * PointsPerUnit, 1.0);
    }
}

// Samples single pixels of known shapes. The box has an empty text, so its fill and frame must be
// drawn even when there is nothing to write.
TEST(Raster, FramesFillsAndShapesWhereTheNumbersSay) {
    guiApp();
    PreparedPage page;
    PreparedText boxed = text(100, 100, 200, 100, QString());
    boxed.fill = QColor(0, 0, 255);
    // Only two sides are set. A pen is centred on its edge, so the left side, 4 units wide, covers
    // x from 98 to 102.
    boxed.frame.left = PreparedPen{4, Qt::red};
    boxed.frame.bottom = PreparedPen{4, Qt::green};
    page.items.push_back(boxed);
    page.items.push_back(PreparedShape{
        PreparedShape::Kind::Ellipse, {400, 100, 200, 100}, {0, Qt::black}, QColor(Qt::black), 0});
    page.items.push_back(PreparedLine{{100, 300}, {600, 300}, {6, Qt::black}});
    // At 96 dpi one unit is one pixel, so page positions can be used directly as pixel positions.
    const QImage image = PageRenderer::toImage(page, 96);
    const auto at = [&](double x, double y) { return image.pixelColor(qRound(x), qRound(y)); };
    EXPECT_EQ(at(200, 150), QColor(0, 0, 255)); // fill
    EXPECT_EQ(at(100, 150), QColor(Qt::red));   // left side, centred on the edge
    EXPECT_EQ(at(200, 200), QColor(Qt::green)); // bottom side
    EXPECT_EQ(at(299, 150), QColor(0, 0, 255)); // no right side
    EXPECT_EQ(at(500, 150), QColor(Qt::black)); // inside the ellipse
    // The ellipse is centred at (500, 150) with radii 100 and 50. This point gives 0.95² + 0.9² =
    // 1.71, which is more than 1 and therefore outside.
    EXPECT_EQ(at(405, 105), QColor(Qt::white)); // the box's corner is outside it
    EXPECT_EQ(at(350, 300), QColor(Qt::black)); // the line
    // The line is 6 wide around y = 300 and ends at 303, so 305 is already background.
    EXPECT_EQ(at(350, 305), QColor(Qt::white)); // three units either side
}

TEST(PdfRendering, RotatedTextStaysInItsBox) {
    guiApp();
    PreparedReport report;
    PreparedPage page;
    PreparedText up = text(300, 300, 20, 200, QStringLiteral("VERTICAL"));
    // Degrees counter-clockwise: 90 makes the text read from bottom to top along the long side of
    // the box.
    up.rotation = 90;
    page.items.push_back(up);
    report.pages = {page};
    QTemporaryDir dir;
    const auto words = pdfWords(exportPdf(report, dir, QStringLiteral("rotated.pdf")), 1);
    if (const Word* w = findWord(words, QStringLiteral("VERTICAL"))) {
        // Read upwards: taller than wide, inside the box, starting near its bottom.
        EXPECT_GT(w->box.height(), w->box.width());
        // The word's box is converted from points back to units before the comparison, and the
        // rectangle is widened by 1 unit on each side for glyph edges and rounding.
        EXPECT_TRUE(QRectF(300, 300, 20, 200)
                        .adjusted(-1, -1, 1, 1)
                        .contains(QRectF(w->box.topLeft() / PointsPerUnit, w->box.size() / PointsPerUnit)));
        // The 2-unit side gap turns with the text and now lies at the bottom, where the text
        // begins.
        EXPECT_NEAR(w->box.bottom(), (500 - 2) * PointsPerUnit, 1.0);
    }
}

// Prints each symbology to a PDF, turns that into an image and lets an independent reader decode
// it. This covers the encoding as well as the bar widths and the position on the page.
TEST(Barcodes, PrintedSymbolsDecode) {
    guiApp();
    const QString digits44 = QStringLiteral("23793381286000782713695000063305975520000370000");
    // The literal is longer than 44 digits, so it is cut here. An even count matters for
    // Interleaved 2 of 5, which encodes digits in pairs and would otherwise get a leading zero, as
    // "12345" does below.
    const QString boleto = digits44.left(44);
    struct Case {
        PreparedBarcode::Kind kind;
        QString data;
        QString decoded;
    };
    // The expected text is what zbarimg prints, the symbology's name and then the data. For EAN-13
    // twelve digits go in and the check digit is added: 36 + 3 * 33 = 135, and 5 more reach the
    // next multiple of ten.
    const std::vector<Case> cases = {
        {PreparedBarcode::Kind::Code128B, QStringLiteral("VARNELO-128"),
         QStringLiteral("CODE-128:VARNELO-128")},
        {PreparedBarcode::Kind::Code128A, QStringLiteral("PEDIDO 444444"),
         QStringLiteral("CODE-128:PEDIDO 444444")},
        {PreparedBarcode::Kind::Code128C, QStringLiteral("12345678"), QStringLiteral("CODE-128:12345678")},
        {PreparedBarcode::Kind::Interleaved2of5, boleto, QStringLiteral("I2/5:") + boleto},
        {PreparedBarcode::Kind::Interleaved2of5, QStringLiteral("12345"), QStringLiteral("I2/5:012345")},
        {PreparedBarcode::Kind::Ean13, QStringLiteral("789123456789"),
         QStringLiteral("EAN-13:7891234567895")},
        {PreparedBarcode::Kind::Code39, QStringLiteral("VRN39"), QStringLiteral("CODE-39:VRN39")},
    };
    QTemporaryDir dir;
    for (size_t i = 0; i < cases.size(); ++i) {
        PreparedReport report;
        PreparedPage page;
        PreparedBarcode barcode;
        barcode.kind = cases[i].kind;
        barcode.data = cases[i].data;
        barcode.rect = QRectF(60, 100, 660, 80);
        page.items.push_back(barcode);
        report.pages = {page};
        // The index keeps the file names apart, since all the cases share one folder.
        const QString pdf = exportPdf(report, dir, QStringLiteral("code%1.pdf").arg(i));
        const QString prefix = dir.filePath(QStringLiteral("code%1").arg(i));
        // With -singlefile the image is named prefix.png without a page number, which is the name
        // the reader is given next. ASSERT stops the test here because without the image there is
        // nothing to decode.
        ASSERT_EQ(runTool(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), pdf, prefix})
                      .exitCode,
                  0);
        const ToolResult z =
            runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), prefix + QStringLiteral(".png")});
        // The reader ends its output with a line break, which trimmed() removes.
        EXPECT_EQ(QString::fromUtf8(z.out).trimmed(), cases[i].decoded) << cases[i].data.toStdString();
    }
}

// Renders straight to an image, without a PDF in between, and turns the symbol so that its length
// runs along the 500-unit side of the box.
TEST(Barcodes, RotatedSymbolDecodes) {
    guiApp();
    PreparedPage page;
    PreparedBarcode barcode;
    barcode.kind = PreparedBarcode::Kind::Code128Auto;
    barcode.data = QStringLiteral("ROT-90");
    barcode.rect = QRectF(100, 100, 80, 500);
    barcode.rotation = 90;
    page.items.push_back(barcode);
    const QImage image = PageRenderer::toImage(page, 200);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("rot.png"));
    ASSERT_TRUE(image.save(png));
    // The bars run across the box's short side, so the dark area sits inside the box.
    const double s = 200.0 / 96;
    EXPECT_EQ(image.pixelColor(int(50 * s), int(300 * s)), QColor(Qt::white));
    const ToolResult z = runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
    EXPECT_EQ(QString::fromUtf8(z.out).trimmed(), QStringLiteral("CODE-128:ROT-90"));
}

// The same bad data goes through both entry points: encode() must throw BarcodeError, while
// paint() must not throw and has to report the problem through its error string.
TEST(Barcodes, DataTheSymbologyCannotCarryIsRefused) {
    guiApp();
    const struct {
        PreparedBarcode::Kind kind;
        const char* data;
    } cases[] = {
        {PreparedBarcode::Kind::Interleaved2of5, "12A45"}, {PreparedBarcode::Kind::Code128C, "12345"},
        {PreparedBarcode::Kind::Code128C, "12AB"},         {PreparedBarcode::Kind::Code128A, "lower"},
        {PreparedBarcode::Kind::Ean13, "12345"},           {PreparedBarcode::Kind::Ean13, "7891234567890"},
        {PreparedBarcode::Kind::Code128Auto, ""},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(BarcodePainter::encode(c.kind, QString::fromLatin1(c.data)), BarcodeError) << c.data;
        PreparedBarcode barcode;
        barcode.kind = c.kind;
        barcode.data = QString::fromLatin1(c.data);
        barcode.rect = QRectF(0, 0, 100, 40);
        QImage image(100, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QString error;
        BarcodePainter::paint(painter, barcode, &error);
        EXPECT_FALSE(error.isEmpty()) << c.data;
    }
    // An odd count of digits gets the leading zero the symbology needs.
    EXPECT_EQ(BarcodePainter::encode(PreparedBarcode::Kind::Interleaved2of5, QStringLiteral("12345")).text,
              QStringLiteral("012345"));
}

// The result for the default printer depends on the machine, so the test asks Qt for the default
// first and accepts either that name or a PrintError when there is none. An unknown name must
// never fall back to the default.
TEST(Printing, QueuesAreCheckedByName) {
    guiApp();
    try {
        ReportPrinter::resolvePrinter(QStringLiteral("no-such-queue-4711"));
        ADD_FAILURE() << "an unknown queue was accepted";
    } catch (const PrintError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Impressora não encontrada: no-such-queue-4711"));
    }
    // "Padrão" is whatever the system calls its default, or a clear error when it has none.
    const QString fallback = QPrinterInfo::defaultPrinterName();
    // An empty name means the same as "Padrão".
    for (const QString& alias : {QStringLiteral("Padrão"), QStringLiteral("")}) {
        if (fallback.isEmpty())
            EXPECT_THROW(ReportPrinter::resolvePrinter(alias), PrintError);
        else
            EXPECT_EQ(ReportPrinter::resolvePrinter(alias), fallback);
    }
}

TEST(Printing, PrinterGetsEveryPageInItsOrientation) {
    guiApp();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    // Writing to a PDF file exercises the printing path without needing a real queue, and lets the
    // result be examined with the same tools as an export.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const PreparedReport report = sampleReport();
    ReportPrinter::print(report, printer);
    const ToolResult info =
        runTool(QStringLiteral("pdfinfo"),
                {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"), pdf});
    const QString out = QString::fromUtf8(info.out);
    // The word boundary keeps a count such as 20 from passing as 2.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+84[12](\\.\\d+)? x 595"))))
        << info.out.toStdString();
    // Full-page printing: positions count from the paper's edge, not the printer's margins.
    const auto words = pdfWords(pdf, 2);
    if (const Word* w = findWord(words, QStringLiteral("Segunda"))) {
        // 42 units from the paper's edge are 31.5 points; an added printer margin would move the
        // word to the right by more than the 1 point allowed.
        EXPECT_NEAR(w->box.left(), 42 * PointsPerUnit, 1.0);
    }
    // A range wholly beyond the two pages is an error, not an empty print job. It comes last
    // because it uses the same printer and output file that the checks above have read.
    EXPECT_THROW(ReportPrinter::print(report, printer, 5, 6), PrintError);
}
