/*
 * Exports a small two-page sample report in each registered format and reads the files back with
 * something other than the exporter: an XML reader, a small RTF reader, Python's openpyxl, the PDF
 * command-line tools or Qt's image reader. The formats share one path: exportTo() finds the
 * exporter by name, writes into a temporary folder and returns the file to read. The tests then
 * look for the same six texts, placed as the format allows. Single reports built on the spot cover
 * wrapping and odd font names.
 */
#include "platform/report/export/exporterregistry.h"
#include "platform/report/export/exporterror.h"
#include "platform/report/export/imageexporter.h"
#include "platform/report/export/rtfexporter.h"
#include "reporttestsupport.h"

#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>

using namespace varnelo::report;
using namespace varnelo::report::test;

namespace {

// A file that cannot be opened is recorded as a failure and read as empty, so the test goes on to
// its own checks.
QByteArray readAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QString exportTo(const QString& format, const QTemporaryDir& dir,
                 const PreparedReport& report = sampleReport(), const ExportOptions& options = {}) {
    const ExporterRegistry registry = ExporterRegistry::standard();
    // Refers to an exporter reached through the local registry, so the registry has to live until
    // write() is done.
    const ReportExporter& exporter = registry.get(format);
    const QString path = dir.filePath(QStringLiteral("report.") + exporter.suffix());
    const QStringList files = exporter.write(report, path, options);
    EXPECT_FALSE(files.isEmpty());
    return path;
}

// The sample report's texts as a spreadsheet holds them: left edges 40, 100 and 300 are columns
// A to C; the tops of page 1 (40, 100, 130) and page 2 (40, 60) are rows 1 to 5.
const std::map<QString, QString> ExpectedCells = {
    {QStringLiteral("B1"), QStringLiteral("PEDIDO DE VENDA")},
    {QStringLiteral("A2"), QStringLiteral("Cliente: João & Filhos <Ltda>")},
    {QStringLiteral("C2"), QStringLiteral("1234.56")},
    {QStringLiteral("A3"), QStringLiteral("Linha um\nLinha dois")},
    {QStringLiteral("A4"), QStringLiteral("Segunda página")},
    {QStringLiteral("A5"), QStringLiteral("Total 99,90")},
};

// Zero-based indexes to a spreadsheet name: row 1, column 2 is "C2". One letter is enough up to
// column Z.
QString cellName(int row, int column) {
    return QString(QChar(u'A' + column)) + QString::number(row + 1);
}

} // namespace

TEST(ExporterRegistry, OffersTheNineFormatsByName) {
    const ExporterRegistry registry = ExporterRegistry::standard();
    EXPECT_EQ(registry.names(),
              (QStringList{"text", "html", "xlsx", "pdf", "tiff", "jpeg", "bmp", "rtf", "xml"}));
    // Names are found whatever their case: the list has "pdf".
    EXPECT_NE(registry.find(QStringLiteral("PDF")), nullptr);
    try {
        registry.get(QStringLiteral("doc"));
        FAIL() << "an unknown format was found";
    } catch (const ExportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("doc")));
    }
    QTemporaryDir dir;
    ExportOptions beyond;
    // The sample has two pages, so a range starting at 3 holds none. That is an error, not an
    // empty file.
    beyond.fromPage = 3;
    EXPECT_THROW(registry.get(QStringLiteral("text")).write(sampleReport(), dir.filePath("x.txt"), beyond),
                 ExportError);
    // Missing folders are not created; the export fails instead.
    EXPECT_THROW(registry.get(QStringLiteral("pdf")).write(sampleReport(), dir.filePath("no/such/dir/x.pdf")),
                 ExportError);
}

TEST(TextExport, MemosSitOnTheCharacterGrid) {
    guiApp();
    QTemporaryDir dir;
    const QString text = QString::fromUtf8(readAll(exportTo(QStringLiteral("text"), dir)));
    // Cells of 7.2 x 16 units: the title (100, 40, width 400) centred in columns 14..69, the client at
    // column 6 of row 6, the amount right-aligned to end at column 63, a two-line memo on rows 8 and 9.
    const QString expected =
        QStringLiteral("\n\n\n") + QString(34, ' ') + "PEDIDO DE VENDA\n\n\n" +
        "      Cliente: João & Filhos <Ltda>" + QString(55 - 35, ' ') + "1.234,56\n\n" +
        "      Linha um\n      Linha dois\n\f\n\n\n      Segunda página\n      Total 99,90\n";
    // The title has 15 characters in 56 columns: (56 - 15) / 2 gives 20 spaces, and with the 14
    // before them 34. The client text ends at column 6 + 29 = 35, so 20 spaces take the amount to
    // 55, where its 8 characters end at 63. Its top of 40 / 16 = 2.5 puts the title on row 3,
    // counting from zero. A form feed separates the pages.
    EXPECT_EQ(text.toStdString(), expected.toStdString());
}

TEST(TextExport, PageRangeAndWrapping) {
    guiApp();
    PreparedReport report;
    PreparedPage page;
    // 72 units at 7.2 each make ten columns. "um dois" takes 7 and "tres" would make it 12; "tres
    // quatro" would take 11. So three lines come out, although a height of 40 holds only two and a
    // half rows: the text is not cut.
    page.items.push_back(text(0, 0, 72, 40, QStringLiteral("um dois tres quatro")));
    report.pages = {page, page, page};
    QTemporaryDir dir;
    ExportOptions second;
    // All three pages are alike, so a wrong range would show as repeated text or a form feed.
    second.fromPage = 2;
    second.toPage = 2;
    // Ten columns wide: broken at the spaces.
    EXPECT_EQ(QString::fromUtf8(readAll(exportTo(QStringLiteral("text"), dir, report, second))).toStdString(),
              "um dois\ntres\nquatro\n");
}

TEST(HtmlExport, WellFormedWithTheTextsInPlace) {
    guiApp();
    QTemporaryDir dir;
    // An XML reader is stricter than a browser: an unclosed tag or a bare "&" stops it with an
    // error.
    QXmlStreamReader xml(readAll(exportTo(QStringLiteral("html"), dir)));
    QStringList texts, styles;
    int pages = 0, images = 0, drawings = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QString cls = xml.attributes().value(QStringLiteral("class")).toString();
        if (xml.name() == QStringLiteral("div") && cls == QStringLiteral("page"))
            ++pages;
        else if (xml.name() == QStringLiteral("img"))
            ++images;
        else if (xml.name() == QStringLiteral("svg"))
            ++drawings;
        else if (xml.name() == QStringLiteral("div") && cls == QStringLiteral("t")) {
            styles << xml.attributes().value(QStringLiteral("style")).toString();
            QString value;
            // Reads on to the end tag of this text's div, counting nested elements. A "br" turns
            // into a line break, and its own end tag brings the depth back to where it was.
            int depth = 1;
            while (depth > 0 && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    ++depth;
                    if (xml.name() == QStringLiteral("br"))
                        value += '\n';
                } else if (xml.isEndElement()) {
                    --depth;
                } else if (xml.isCharacters()) {
                    value += xml.text();
                }
            }
            texts << value;
        }
    }
    // An error ends the loop just as the end of the document does, so it has to be ruled out
    // before the counts mean anything.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(images, 2);   // the picture and the bar code
    EXPECT_EQ(drawings, 3); // the line and two shapes
    EXPECT_EQ(texts, (QStringList{"PEDIDO DE VENDA", "Cliente: João & Filhos <Ltda>", "1.234,56",
                                  "Linha um\nLinha dois", "Segunda página", "Total 99,90"}));
    // The checks below index into the list. Styles were collected together with the texts, so
    // style 0 belongs to the title and style 2 to the amount.
    ASSERT_EQ(styles.size(), 6);
    EXPECT_TRUE(
        styles[0].contains(QStringLiteral("left:100.00px;top:40.00px;width:400.00px;height:24.00px;")))
        << styles[0].toStdString();
    EXPECT_TRUE(styles[0].contains(QStringLiteral("font-weight:bold"))) << styles[0].toStdString();
    EXPECT_TRUE(styles[2].contains(QStringLiteral("text-align:right"))) << styles[2].toStdString();
}

TEST(HtmlExport, FontNamesCannotAddStyles) {
    guiApp();
    PreparedReport report;
    PreparedPage page;
    PreparedText hostile = text(10, 10, 100, 20, QStringLiteral("x"));
    // The quote would close the family name in the style, and what follows would count as further
    // properties.
    hostile.font.family = QStringLiteral("Arial';background:url(http://example.invalid/x.png);'");
    page.items.push_back(hostile);
    report.pages = {page};
    QTemporaryDir dir;
    const QByteArray html = readAll(exportTo(QStringLiteral("html"), dir, report));
    EXPECT_FALSE(html.contains("url(")) << html.toStdString();
    // Quotes, colons, semicolons, brackets, slashes and dots are gone, and what is left is one
    // harmless quoted name.
    EXPECT_TRUE(html.contains("font-family:'Arialbackgroundurlhttpexampleinvalidxpng'"))
        << html.toStdString();
}

TEST(XlsxExport, SpreadsheetReaderFindsTheCells) {
    guiApp();
    QTemporaryDir dir;
    const QString path = exportTo(QStringLiteral("xlsx"), dir);
    // Prints a JSON object with one entry per filled cell: its value as text, openpyxl's type
    // letter and whether its font is bold. The indexes 0, 1 and 2 below follow that order.
    const QString script = QStringLiteral("import json, sys, openpyxl\n"
                                          "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                          "cells = {c.coordinate: [str(c.value), c.data_type, "
                                          "bool(c.font.b)] for row in ws.iter_rows() for c in row "
                                          "if c.value is not None}\n"
                                          "print(json.dumps(cells))\n");
    const ToolResult r = runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject cells = QJsonDocument::fromJson(r.out).object();
    // Comparing the counts catches extra cells, which the loop over the expected ones would miss.
    EXPECT_EQ(cells.size(), qsizetype(ExpectedCells.size())) << r.out.toStdString();
    for (const auto& [name, value] : ExpectedCells)
        EXPECT_EQ(cells.value(name)[0].toString().toStdString(), value.toStdString()) << name.toStdString();
    // "1.234,56" is stored as the number 1234.56, while "Total 99,90" stays a string because it is
    // more than a number.
    EXPECT_EQ(cells.value(QStringLiteral("C2"))[1].toString(), QStringLiteral("n"));
    EXPECT_EQ(cells.value(QStringLiteral("A5"))[1].toString(), QStringLiteral("s"));
    EXPECT_TRUE(cells.value(QStringLiteral("B1"))[2].toBool());
}

TEST(SpreadsheetXmlExport, CellsAtTheirRowsAndColumns) {
    guiApp();
    QTemporaryDir dir;
    const QByteArray data = readAll(exportTo(QStringLiteral("xml"), dir));
    // This instruction makes Windows open the .xml file with Excel.
    EXPECT_TRUE(data.contains("<?mso-application progid=\"Excel.Sheet\"?>"));
    const QString ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    QXmlStreamReader xml(data);
    std::map<QString, QString> cells, types;
    // Starts one before the first, so that a Row without an Index becomes row 0.
    int row = -1, column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.namespaceUri() != ss)
            continue;
        // ss:Index is one-based and optional; without it an element follows the one before. A Row
        // with Index 3 and then a plain Row are rows 2 and 3 counted from zero.
        const auto index = xml.attributes().value(ss, QStringLiteral("Index"));
        if (xml.name() == QStringLiteral("Row")) {
            row = index.isEmpty() ? row + 1 : index.toInt() - 1;
            column = -1;
        } else if (xml.name() == QStringLiteral("Cell")) {
            column = index.isEmpty() ? column + 1 : index.toInt() - 1;
        } else if (xml.name() == QStringLiteral("Data")) {
            // Taken before readElementText(), which moves the reader to the end tag, where the
            // attributes are no longer available.
            const QString type = xml.attributes().value(ss, QStringLiteral("Type")).toString();
            cells[cellName(row, column)] = xml.readElementText();
            types[cellName(row, column)] = type;
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Compares the whole maps, so an extra or misplaced cell fails as well as a missing one.
    EXPECT_EQ(cells, ExpectedCells);
    EXPECT_EQ(types[QStringLiteral("C2")], QStringLiteral("Number"));
    EXPECT_EQ(types[QStringLiteral("A2")], QStringLiteral("String"));
}

TEST(RtfExport, FramesAtTheirPositionsWithTheTexts) {
    guiApp();
    QTemporaryDir dir;
    const QByteArray rtf = readAll(exportTo(QStringLiteral("rtf"), dir));
    ASSERT_TRUE(rtf.startsWith("{\\rtf1"));
    // A small reader: control words, groups and text; each frame is a group of the document.
    struct Frame {
        // -1 means that no position was seen. Other groups at the same depth, such as the
        // document's tables, keep it and are not counted as frames.
        int posx = -1, posy = -1;
        QString text;
        bool picture = false;
        QByteArray hex;
    };
    std::vector<Frame> frames;
    int depth = 0, sections = 0, pictDepth = 0;
    Frame current;
    for (qsizetype i = 0; i < rtf.size();) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
            ++i;
            // Depth 1 is the document itself, so a group opening at depth 2 may be a frame and
            // starts with clean values.
            if (depth == 2)
                current = Frame();
        } else if (c == '}') {
            // Compared before the depth drops, so the picture ends with the very group that held
            // its "pict" word.
            if (pictDepth == depth)
                pictDepth = 0;
            if (depth == 2 && current.posx >= 0)
                frames.push_back(current);
            --depth;
            ++i;
            ASSERT_GE(depth, 0) << "unbalanced braces at " << i;
        } else if (c == '\\') {
            ++i;
            // A backslash before something other than a letter is a control symbol. An escaped
            // brace or backslash in the text is taken as the character itself.
            if (i < rtf.size() && !std::isalpha(uchar(rtf[i]))) {
                if (depth == 2 && !pictDepth)
                    current.text += QLatin1Char(rtf[i]);
                ++i;
                continue;
            }
            qsizetype start = i;
            while (i < rtf.size() && std::isalpha(uchar(rtf[i])))
                ++i;
            const QByteArray word = rtf.mid(start, i - start);
            start = i;
            while (i < rtf.size() && (rtf[i] == '-' || std::isdigit(uchar(rtf[i]))))
                ++i;
            // The number directly follows the word and may be negative; a word without one gives
            // 0.
            const int number = rtf.mid(start, i - start).toInt();
            // One space after a control word only ends it and is not text. A second space would
            // be.
            if (i < rtf.size() && rtf[i] == ' ')
                ++i;
            if (word == "sect")
                ++sections;
            else if (word == "posx")
                current.posx = number;
            else if (word == "posy")
                current.posy = number;
            else if (word == "pict") {
                current.picture = true;
                pictDepth = depth;
            } else if (word == "line")
                current.text += '\n';
            else if (word == "u") {
                current.text += QChar(char16_t(number));
                if (i < rtf.size() && rtf[i] == '?')
                    ++i;
            }
        } else {
            // Inside a picture only the hex digits are data; the line breaks between them are
            // layout.
            if (pictDepth) {
                if (std::isxdigit(uchar(c)))
                    current.hex += c;
            } else if (depth == 2 && c != '\n' && c != '\r') {
                current.text += QLatin1Char(c);
            }
            ++i;
        }
    }
    EXPECT_EQ(depth, 0);
    // Two pages need a single section break between them.
    EXPECT_EQ(sections, 1);
    QStringList texts;
    for (const Frame& f : frames) {
        if (!f.picture)
            texts << f.text;
    }
    EXPECT_EQ(texts, (QStringList{"PEDIDO DE VENDA", "Cliente: João & Filhos <Ltda>", "1.234,56",
                                  "Linha um\nLinha dois", "Segunda página", "Total 99,90"}));
    ASSERT_FALSE(frames.empty());
    // Positions are in twips, counted from the report's own units: the title lies at 100, 40.
    EXPECT_EQ(frames[0].posx, qRound(100 * RtfExporter::TwipsPerUnit));
    EXPECT_EQ(frames[0].posy, qRound(40 * RtfExporter::TwipsPerUnit));
    int pictures = 0;
    for (const Frame& f : frames) {
        if (f.picture) {
            ++pictures;
            // Decodes the picture to show that the hex digits form a complete PNG.
            EXPECT_FALSE(QImage::fromData(QByteArray::fromHex(f.hex), "PNG").isNull());
        }
    }
    EXPECT_EQ(pictures, 2);
}

TEST(PdfExport, ReaderSeesPagesTitleAndText) {
    guiApp();
    QTemporaryDir dir;
    const QString path = exportTo(QStringLiteral("pdf"), dir);
    const ToolResult info = runTool(QStringLiteral("pdfinfo"), {path});
    // The spaces are pdfinfo's own column padding and have to match exactly.
    EXPECT_TRUE(info.out.contains("Pages:           2")) << info.out.toStdString();
    EXPECT_TRUE(QString::fromUtf8(info.out).contains(QStringLiteral("Relação de pedidos")))
        << info.out.toStdString();
    const ToolResult text =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(QStringLiteral("Cliente: João & Filhos <Ltda>")))
        << text.out.toStdString();
}

// The page index is zero-based, while file names count from one: index 0 keeps the given name and
// index 2 adds "_3" before the suffix, or at the end if there is none.
TEST(ImageExport, PageFileNamesKeepTheGivenName) {
    // Names holding placeholders of their own are taken as written.
    EXPECT_EQ(ImageExporter::pagePath(QStringLiteral("/out/lista%2%1.tiff"), 0),
              QStringLiteral("/out/lista%2%1.tiff"));
    EXPECT_EQ(ImageExporter::pagePath(QStringLiteral("/out/lista%2%1.tiff"), 2),
              QStringLiteral("/out/lista%2%1_3.tiff"));
    EXPECT_EQ(ImageExporter::pagePath(QStringLiteral("/out/pagina"), 1), QStringLiteral("/out/pagina_2"));
}

TEST(ImageExport, EachPageInItsOwnFile) {
    guiApp();
    for (const char* format : {"tiff", "jpeg", "bmp"}) {
        SCOPED_TRACE(format);
        QTemporaryDir dir;
        const ExporterRegistry registry = ExporterRegistry::standard();
        const ReportExporter& exporter = registry.get(QString::fromLatin1(format));
        const QString path = dir.filePath(QStringLiteral("pages.") + exporter.suffix());
        ExportOptions options;
        options.dpi = 150;
        const QStringList files = exporter.write(sampleReport(), path, options);
        ASSERT_EQ(files, (QStringList{path, ImageExporter::pagePath(path, 1)}));
        EXPECT_TRUE(files[1].endsWith(QStringLiteral("pages_2.") + exporter.suffix()));
        // Report units are 1/96 inch, so at 150 dpi each is 1.5625 pixels.
        const double scale = 150.0 / 96;
        // A4 at 150 dpi is 210 / 25.4 * 150 = 1240 by 1754 pixels. The second page lies on its
        // side, so each file takes its size from its own page.
        const QSize sizes[] = {{qRound(210 / 25.4 * 150), qRound(297 / 25.4 * 150)},
                               {qRound(297 / 25.4 * 150), qRound(210 / 25.4 * 150)}};
        for (int i = 0; i < 2; ++i) {
            QImageReader reader(files[i]);
            EXPECT_EQ(reader.format(), QByteArray(format == QByteArray("tiff") ? "tiff" : format));
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
            EXPECT_EQ(image.size(), sizes[i]);
            if (i == 0) {
                // The filled black rectangle at (40, 200, 100, 50) and blank paper below everything.
                EXPECT_LT(qGray(image.pixel(int(90 * scale), int(225 * scale))), 40);
                EXPECT_GT(qGray(image.pixel(int(400 * scale), int(900 * scale))), 230);
            }
        }
    }
}
