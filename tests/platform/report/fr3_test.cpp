// Templates read, changed and written back: the two sample files, the older and mixed-encoding
// forms real files have, pictures, unknown parts kept verbatim, and damaged or hostile files.

#include "platform/report/template/fr3reader.h"
#include "platform/report/template/fr3writer.h"
#include "platform/report/template/memoview.h"
#include "platform/report/template/pictureview.h"
#include "platform/report/template/report.h"
#include "platform/report/template/reportband.h"
#include "platform/report/template/reporterror.h"
#include "platform/report/template/reportpage.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnelo::report;

namespace {

// VARNELO_REPORT_SAMPLES has to be defined by the build as a string literal without a trailing
// slash, because it is joined to "/" at compile time.
QString samplePath(const char* name) {
    return QStringLiteral(VARNELO_REPORT_SAMPLES "/") + QLatin1String(name);
}

// The name given here ends up in error messages; BadInputGivesAClearError looks for it there.
std::unique_ptr<Report> readText(const QByteArray& xml) {
    return Fr3Reader::read(xml, QStringLiteral("test.fr3"));
}

// The order matters: the content tests pick their file by index, 0 for the groups report and 1 for
// the master-detail one.
const char* const kSamples[] = {"frdemo-24-groups-summary-v4.fr3", "bogdanpolak-02-master-detail-v6.fr3"};

} // namespace

TEST(Fr3Samples, LoadAndSaveBackToTheSameTree) {
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        // Fatal, so a missing sample is reported by its path before readFile is tried on it.
        ASSERT_TRUE(QFile::exists(samplePath(name))) << "sample missing: " << samplePath(name).toStdString();
        auto report = Fr3Reader::readFile(samplePath(name));
        QByteArray saved = Fr3Writer::write(*report);
        auto again = Fr3Reader::read(saved);
        // Compares the models and not the bytes, since the writer may spell the same content
        // differently from the sample.
        EXPECT_TRUE(report->sameTree(*again));
        // Writing what was read back gives the same bytes: nothing drifts from save to save.
        EXPECT_EQ(Fr3Writer::write(*again), saved);
        // The fixed start of each saved file, including the CRLF after the declaration.
        EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"));
    }
}

TEST(Fr3Samples, GroupsSummaryContent) {
    auto r = Fr3Reader::readFile(samplePath(kSamples[0]));
    ASSERT_EQ(r->pages().size(), 4u); // data page and three report pages
    // The index counts the data page as 0, so 3 is the last of the three report pages.
    ReportPage* list = r->page(3);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->name(), u"CountryList");
    EXPECT_EQ(list->paperSize(), 1);
    EXPECT_DOUBLE_EQ(list->paperWidthMm(), 215.9);
    // In units of 1/96 inch: 740.41 is 195.9 mm, which is the 215.9 mm of paper less 20 mm for the
    // two side margins together.
    EXPECT_NEAR(list->printableWidth(), 740.41, 0.01);
    ReportBand& group = r->requireBand(u"GroupHeader1");
    EXPECT_EQ(group.bandKind(), ReportBand::BandKind::GroupHeader);
    // The condition is a bare expression, without the square brackets that memo text needs.
    EXPECT_EQ(group.condition(), u"Country.\"Continent\"");
    EXPECT_DOUBLE_EQ(group.height(), 22.67718);
    MemoView& sum = r->requireMemo(u"Memo14");
    EXPECT_EQ(sum.text(), u"[SUM(<Country.\"Area\">,MasterData1)]");
    EXPECT_EQ(sum.formatKind(), MemoView::FormatKind::Numeric);
    EXPECT_EQ(sum.formatString(), u"%2.0n");
    EXPECT_EQ(sum.hAlign(), MemoView::HAlign::Right);
    ReportFont f = sum.font();
    EXPECT_TRUE(f.bold);
    // The size is fractional, as 11 pixels at 96 dpi make 8.25 points; rounding it to whole points
    // would change the font on save.
    EXPECT_DOUBLE_EQ(f.pointSize, 8.25);
    // A bit mask with one bit per side: 4 is a single side, while 15 in the master-detail sample
    // is all four.
    EXPECT_EQ(sum.frame().sides, 4u);
    EXPECT_EQ(r->requireMemo(u"Memo20").text(), u"Page [Page#] of [TotalPages#]");
    // The chart is not interpreted but kept with its blob.
    ReportComponent& chart = r->requireObject(u"Chart1");
    EXPECT_EQ(chart.kind(), ReportComponent::Kind::Other);
    EXPECT_TRUE(chart.attribute(u"PropData").startsWith(u"0543686172740A"));
}

TEST(Fr3Samples, MasterDetailContent) {
    auto r = Fr3Reader::readFile(samplePath(kSamples[1]));
    // The order of the datasets is part of the check, not just their names.
    EXPECT_EQ(r->dataSetNames(), (QStringList{"Customers", "Orders", "OrderDetails"}));
    auto vars = r->variables();
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_EQ(vars[0].first, u"UserName");
    // The inner quotes belong to the value: it is kept as the text of an expression, not as its
    // result.
    EXPECT_EQ(vars[0].second, u"'Nancy Davolio'");
    ReportBand& customer = r->requireBand(u"CustomerBand");
    EXPECT_EQ(customer.bandKind(), ReportBand::BandKind::MasterData);
    EXPECT_EQ(customer.childName(), u"Child1");
    EXPECT_TRUE(customer.startNewPage());
    EXPECT_EQ(customer.filter(), u"<Customers.\"COUNTRY\"> = 'Canada'");
    // The band name is spelled as in the sample, and the lookup needs it exactly so.
    EXPECT_EQ(r->requireBand(u"OrderDetilBand").dataLevel(), 3);
    ReportFrame fr = r->requireMemo(u"CustomersCOMPANYNAME").frame();
    EXPECT_EQ(fr.sides, 15u);
    // The stored number has red in its lowest byte and blue in its highest, the reverse of the
    // QColor arguments: 0x46DAFF gives red FF, green DA, blue 46.
    EXPECT_EQ(fr.lines[ReportFrame::Left].color, QColor(0xFF, 0xDA, 0x46)); // 4643583 = 0x46DAFF
    EXPECT_EQ(fr.lines[ReportFrame::Left].style, ReportFrame::Style::Solid);
    // The bottom side has no line of its own: the frame's common dotted style.
    EXPECT_EQ(fr.lines[ReportFrame::Bottom].style, ReportFrame::Style::Dot);
    EXPECT_TRUE(r->duplicateNames().isEmpty());
}

TEST(Fr3Reader, DecimalSeparatorsLineEndsAndOlderText) {
    // Mixes comma and dot decimals in one file and puts spaces around 3,5; numbers have to read
    // the same whichever form they take.
    const QByteArray comma = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport>\r\n"
                             "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" LeftMargin=\"6,35\">\r\n"
                             "<TfrxMasterData Name=\"MasterData1\" Height=\"18,89765\" Top=\"1.5\">\r\n"
                             "<TfrxMemoView Name=\"Memo1\" Left=\" 3,5 \" Memo.Text=\"a&#13;&#10;b\"/>\r\n"
                             "</TfrxMasterData></TfrxReportPage></TfrxReport>\r\n";
    QByteArray lf = comma;
    // Changes just the line ends between tags. The break inside the memo is written as &#13;&#10;,
    // so both variants must give the same text.
    lf.replace("\r\n", "\n");
    for (const QByteArray& xml : {comma, lf}) {
        auto r = readText(xml);
        EXPECT_DOUBLE_EQ(r->reportPages().at(0)->leftMarginMm(), 6.35);
        EXPECT_DOUBLE_EQ(r->requireBand(u"MasterData1").height(), 18.89765);
        EXPECT_DOUBLE_EQ(r->requireBand(u"MasterData1").top(), 1.5);
        MemoView& m = r->requireMemo(u"Memo1");
        EXPECT_DOUBLE_EQ(m.left(), 3.5);
        EXPECT_EQ(m.text(), u"a\r\nb");
        // text() keeps the stored CRLF, while plainText() reduces it to a single line feed.
        EXPECT_EQ(m.plainText(), u"a\nb");
        // setText takes plain line feeds and stores them as CRLF, as the next check shows.
        m.setText(QStringLiteral("x\ny"));
        // The older attribute stays the one the file uses.
        EXPECT_EQ(m.attribute(u"Memo.Text"), u"x\r\ny");
        EXPECT_FALSE(m.hasAttribute(u"Text"));
        QByteArray out = Fr3Writer::write(*r);
        // Breaks in an attribute have to be written as character references, because an XML parser
        // turns raw ones into spaces.
        EXPECT_TRUE(out.contains("Memo.Text=\"x&#13;&#10;y\""));
    }
}

// The memo literal is split after \x95 because a hex escape swallows every hex digit that follows,
// and the E of ES is one. The text before the declaration has to be skipped as well.
TEST(Fr3Reader, MixedEncodingIsRepaired) {
    // Printer name in Windows-1252 (0xE3 = ã), memo text in UTF-8: a strict parser refuses this.
    QByteArray xml = "junk before the declaration\n<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<TfrxReport PrintOptions.Printer=\"Padr\xE3o\">"
                     "<TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"T\" Height=\"20\">"
                     "<TfrxMemoView Name=\"Memo1\" Text=\"COMISS\xC3\x95"
                     "ES\"/>"
                     "</TfrxReportTitle></TfrxReportPage></TfrxReport>";
    qsizetype repaired = 0;
    Fr3Reader::repairEncoding(xml, &repaired);
    // One byte is repaired, the lone 0xE3. The pair 0xC3 0x95 is already valid UTF-8 and must be
    // neither changed nor counted.
    EXPECT_EQ(repaired, 1);
    auto r = readText(xml);
    EXPECT_EQ(r->attribute(u"PrintOptions.Printer"), QStringLiteral("Padrão"));
    EXPECT_EQ(r->requireMemo(u"Memo1").text(), QStringLiteral("COMISSÕES"));
    // Saved as plain UTF-8, it reads back the same.
    auto again = readText(Fr3Writer::write(*r));
    EXPECT_TRUE(r->sameTree(*again));
}

TEST(Fr3Reader, UnknownPartsSurviveVerbatim) {
    // Holds an attribute, an element class and a nested list that the model has no special
    // handling to show for, plus escapes and a raw tab inside a value.
    QByteArray xml = "<?xml version=\"1.0\"?><TfrxReport Custom.Thing=\"1\">"
                     "<TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"MasterData1\" Height=\"20\">"
                     "<TfrxMemoView Name=\"Memo1\" Odd=\"&#60;x&#62; &amp; tab\there\" "
                     "Text=\"t\"><Formats><item/><item Kind=\"2\"/></Formats></TfrxMemoView>"
                     "<TfrxRichView Name=\"Rich1\" PropData=\"0102FF\"/>"
                     "<Note>free text</Note>"
                     "</TfrxMasterData></TfrxReportPage></TfrxReport>";
    auto r = readText(xml);
    QByteArray out = Fr3Writer::write(*r);
    EXPECT_TRUE(out.contains("Custom.Thing=\"1\""));
    // The value survives, not its spelling: &amp; comes back as the numeric &#38;, and the tab
    // stays a raw tab.
    EXPECT_TRUE(out.contains("Odd=\"&#60;x&#62; &#38; tab\there\""));
    EXPECT_TRUE(out.contains("<TfrxRichView Name=\"Rich1\" PropData=\"0102FF\"/>"));
    EXPECT_TRUE(out.contains("<item Kind=\"2\"/>"));
    EXPECT_TRUE(out.contains("<Note>free text</Note>"));
    // Name first, the memo's text last.
    EXPECT_TRUE(out.contains("<TfrxMemoView Name=\"Memo1\" Odd=\"&#60;x&#62; &#38; tab\there\" Text=\"t\">"));
    auto again = readText(out);
    EXPECT_TRUE(r->sameTree(*again));
}

TEST(Fr3Reader, TextBetweenTagsAndChildrenReadsBackTheSame) {
    // Found by the fuzz target: text beside child elements used to gain the indentation on save.
    auto r = readText("<TfrxReport><Datasets>stray<item DataSetName=\"A\"/></Datasets></TfrxReport>");
    auto again = readText(Fr3Writer::write(*r));
    EXPECT_TRUE(r->sameTree(*again));
    // The content is the bare text, with no indentation picked up from the save.
    EXPECT_EQ(r->childByClass(u"Datasets")->content(), u"stray");
    // Also found by it: a value beginning with U+FEFF lost that character when read again.
    auto bom =
        readText("<TfrxReport A=\"\xEF\xBB\xBFx\"><Datasets><item/>\n \xEF\xBB\xBF </Datasets></TfrxReport>");
    // The bytes EF BB BF are U+FEFF in UTF-8. At the start of a decoded string they are easily
    // taken for a byte order mark and dropped, so the value is checked with the character in
    // place.
    EXPECT_EQ(bom->attribute(u"A"), QStringLiteral("\uFEFFx"));
    // The same character also stands between whitespace after a child element, where trimming or
    // re-indenting could lose it.
    EXPECT_TRUE(bom->sameTree(*readText(Fr3Writer::write(*bom))));
}

TEST(Fr3Reader, PictureFromPropDataAndFromFile) {
    // Width and height differ, so swapping them anywhere would show up in the size check.
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // A bitmap stored the way the picture property writes it: class name, size, BMP file.
    QByteArray bmp;
    QBuffer bbuf(&bmp);
    bbuf.open(QIODevice::WriteOnly);
    img.save(&bbuf, "BMP");
    QByteArray blob = PictureView::propDataForImage(bmp);
    // The literal is split after \x04 because D and a are hex digits and would be read as part of
    // the escape.
    EXPECT_EQ(blob.mid(0, 6), QByteArray("\x04"
                                         "Data\x0A",
                                         6));
    // The two functions must be exact inverses: the image file comes back byte for byte.
    EXPECT_EQ(PictureView::imageFromPropData(blob), bmp);

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("logo.png"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png);
    // Closing flushes the bytes to disk; loadFromFile below opens the same path on its own.
    f.close();

    auto r = Report::createEmpty();
    auto band = ReportBand::make(ReportBand::BandKind::ReportTitle, QStringLiteral("ReportTitle1"));
    auto pic = std::make_unique<PictureView>();
    pic->setName(QStringLiteral("Picture1"));
    pic->loadFromFile(path);
    // Ownership moves into the band, and with the next line the band moves into the page, so pic
    // and band are empty afterwards and the picture is reached by name through the report.
    band->add(std::move(pic));
    r->reportPages().at(0)->add(std::move(band));
    auto again = readText(Fr3Writer::write(*r));
    QImage back;
    // Decodes the bytes from the re-read report, so this covers loading the file, saving and
    // reading back together.
    ASSERT_TRUE(back.loadFromData(again->requirePicture(u"Picture1").imageData()));
    EXPECT_EQ(back.size(), QSize(4, 3));
    EXPECT_EQ(back.pixelColor(1, 1), QColor(Qt::red));
    // A file that cannot be read has to throw instead of leaving the picture silently unchanged.
    EXPECT_THROW(r->requirePicture(u"Picture1").loadFromFile(dir.filePath(QStringLiteral("missing.png"))),
                 ReportError);
}

TEST(ReportModel, BuildInCodeFindChangeAndOrientation) {
    auto r = Report::createEmpty();
    ReportPage* page = r->reportPages().at(0);
    EXPECT_EQ(r->page(1), page); // the data page comes first
    auto header = ReportBand::make(ReportBand::BandKind::PageHeader, QStringLiteral("PageHeader1"));
    auto memo = std::make_unique<MemoView>();
    // The report has no memo yet, so this yields Memo1, the name used by the calls below.
    memo->setName(r->uniqueName(QStringLiteral("Memo")));
    memo->setBounds(0, 4, 200, 24);
    memo->setText(QStringLiteral("Título"));
    header->setHeight(40);
    header->add(std::move(memo));
    page->add(std::move(header));
    // The memo now hangs in the report's tree, so Memo1 is taken and the next free number is 2.
    EXPECT_EQ(r->uniqueName(QStringLiteral("Memo")), u"Memo2");
    r->setText(u"Memo1", QStringLiteral("Outro"));
    r->setVisible(u"Memo1", false);
    r->setBandHeight(u"PageHeader1", 55.5);
    EXPECT_EQ(r->requireMemo(u"Memo1").text(), u"Outro");
    EXPECT_FALSE(r->requireMemo(u"Memo1").visible());
    EXPECT_DOUBLE_EQ(r->requireBand(u"PageHeader1").height(), 55.5);
    // Fonts set in code read back as set, bold and 8 points as the order list asks.
    ReportFont f = r->requireMemo(u"Memo1").font();
    // f is a copy; changing it has no effect on the memo until setFont is called.
    f.pointSize = 8;
    f.bold = true;
    r->requireMemo(u"Memo1").setFont(f);
    EXPECT_EQ(r->requireMemo(u"Memo1").font(), f);
    // Setting a font also ends inheritance from the parent, otherwise the new font would not be
    // the one in use.
    EXPECT_FALSE(r->requireMemo(u"Memo1").parentFont());
    EXPECT_THROW(r->setText(u"Nada", QString()), ReportError);
    // The name exists here but belongs to a memo, so the type is checked as well as the name.
    EXPECT_THROW(r->setBandHeight(u"Memo1", 1), ReportError);

    page->setMarginsMm(5, 10, 7, 12);
    // Turning the page swaps its sides, 210 x 297 to 297 x 210, and turning it back must restore
    // them and leave the margins as they were set.
    r->setPageOrientation(1, true);
    EXPECT_EQ(page->orientation(), ReportPage::Orientation::Landscape);
    EXPECT_DOUBLE_EQ(page->paperWidthMm(), 297);
    EXPECT_DOUBLE_EQ(page->paperHeightMm(), 210);
    r->setPageOrientation(1, false);
    EXPECT_DOUBLE_EQ(page->paperWidthMm(), 210);
    EXPECT_DOUBLE_EQ(page->leftMarginMm(), 5);
    EXPECT_DOUBLE_EQ(page->bottomMarginMm(), 12);
    // Size 1 is Letter: 279.4 mm is 11 inches, and the groups sample has the matching 215.9 mm
    // width with the same number.
    page->setPaperSize(1);
    EXPECT_DOUBLE_EQ(page->paperHeightMm(), 279.4);

    auto again = readText(Fr3Writer::write(*r));
    EXPECT_TRUE(r->sameTree(*again));
    EXPECT_EQ(again->requireMemo(u"Memo1").text(), u"Outro");
    EXPECT_EQ(again->requireMemo(u"Memo1").font(), f);
}

TEST(Fr3Reader, BadInputGivesAClearError) {
    QByteArray deep = "<TfrxReport>";
    // Each element gets its own name and is closed below, so the depth of 200 against a limit of
    // 64 is the fault under test.
    for (int i = 0; i < 200; ++i) {
        deep += "<TfrxChild Name=\"C" + QByteArray::number(i) + "\">";
    }
    for (int i = 0; i < 200; ++i) {
        deep += "</TfrxChild>";
    }
    deep += "</TfrxReport>";
    // The bytes of the last case carry an explicit length of 11, one for each byte of the literal.
    // The truncated case also expects the line number in the message.
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"empty", QByteArray(), "arquivo vazio"},
        {"truncated", "<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Name=\"P",
         "XML inválido na linha 1"},
        {"not a template", "<html><body/></html>", "não é um modelo de relatório"},
        {"inherited", "<inherited ParentReport=\"base.fr3\"/>", "modelos herdados"},
        {"deep nesting", deep, "aninha elementos em mais de 64 níveis"},
        {"not xml", QByteArray("\x01\x02<\x03 binary", 11), "XML inválido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The result is dropped, since reaching the next line at all is the failure.
            readText(c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
            // Every error has to name the file it came from, whatever the cause.
            EXPECT_TRUE(e.message().contains(u"test.fr3")) << e.message().toStdString();
        }
    }
    Fr3ReadLimits small;
    // 200 bytes against a limit of 100: the size limit comes from the caller and replaces the
    // default.
    small.maxBytes = 100;
    EXPECT_THROW(Fr3Reader::read(QByteArray(200, ' '), {}, small), ReportError);
    // A file that cannot be opened is reported through the same exception type, so callers need
    // one handler for reading and parsing.
    EXPECT_THROW(Fr3Reader::readFile(QStringLiteral("/nonexistent/x.fr3")), ReportError);
}
