// A template laid out and rendered to PDF: the words stand where the template's numbers put them
// (checked through pdftotext -bbox), across a page break and with right-aligned amounts.

#include "platform/report/engine/reportengine.h"
#include "platform/report/export/pdfexporter.h"
#include "platform/report/template/listdatasource.h"
#include "platform/report/template/memoview.h"
#include "platform/report/template/report.h"
#include "platform/report/template/reportband.h"
#include "platform/report/template/reportpage.h"
#include "platform/text/numberformat.h"
#include "reporttestsupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

using namespace varnelo::report;
using BK = ReportBand::BandKind;

namespace {

// A report unit is 1/96 inch and a point 1/72 inch, so 100 units make 75 points.
constexpr double kPt = 72.0 / 96.0; // points per report unit
// Report units per millimetre: a margin of 15 mm is about 56.7 units.
constexpr double kMm = 96.0 / 25.4;

struct Word {
    QString text;
    QRectF box; // points from the page's top-left corner
};

// Runs pdftotext on one page and turns each word element of its output into a Word. The text is
// taken as it stands in the output, so escaped characters such as &amp; are not turned back. If
// the tool fails, the check is recorded and the words found so far, perhaps none, are still
// returned.
std::vector<Word> words(const QString& pdf, int page) {
    auto r = test::runTool(QStringLiteral("pdftotext"),
                           {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                            QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<Word> out;
    for (auto it = re.globalMatch(QString::fromUtf8(r.out)); it.hasNext();) {
        auto m = it.next();
        out.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// Matches the whole word, so "Item1" does not find "Item10". The pointer refers into ws and is
// valid only while that vector lives unchanged. A missing word already counts as a failure here;
// callers test for null only to avoid dereferencing it.
const Word* find(const std::vector<Word>& ws, const QString& text) {
    for (const Word& w : ws) {
        if (w.text == text) {
            return &w;
        }
    }
    ADD_FAILURE() << "no word " << text.toStdString();
    return nullptr;
}

} // namespace

TEST(TemplatePdf, WordsStandWhereTheTemplatePutsThem) {
    test::guiApp();
    auto report = Report::createEmpty();
    ReportPage* page = report->reportPages().at(0);
    // Left 15 mm and top 12 mm are the origin of all positions checked below.
    page->setMarginsMm(15, 12, 10, 10);
    auto header = ReportBand::make(BK::PageHeader, QStringLiteral("PageHeader1"));
    // The checks expect this band directly at the top margin and the rows directly after its 30
    // units, so neither Top value, 18.9 here or 80 on the data band, is added to a printed
    // position.
    header->setTop(18.9);
    header->setHeight(30);
    auto title = std::make_unique<MemoView>();
    title->setName(QStringLiteral("Title"));
    title->setBounds(40, 4, 300, 20);
    title->setText(QStringLiteral("Relação"));
    header->add(std::move(title));
    page->add(std::move(header));
    auto data = ReportBand::make(BK::MasterData, QStringLiteral("MasterData1"));
    data->setTop(80);
    data->setHeight(25);
    // The name must equal the one given to attachDataSet and the one inside the [DS."..."]
    // expressions.
    data->setDataSetName(QStringLiteral("DS"));
    auto name = std::make_unique<MemoView>();
    name->setName(QStringLiteral("Name"));
    name->setBounds(10, 3, 200, 18);
    name->setText(QStringLiteral("[DS.\"n\"]"));
    data->add(std::move(name));
    auto amount = std::make_unique<MemoView>();
    amount->setName(QStringLiteral("Amount"));
    amount->setBounds(400, 3, 150, 18);
    amount->setHAlign(MemoView::HAlign::Right);
    amount->setDisplayFormat(MemoView::FormatKind::Numeric, QStringLiteral("%2.2n"));
    amount->setText(QStringLiteral("[DS.\"v\"]"));
    data->add(std::move(amount));
    page->add(std::move(data));
    auto rows = std::make_unique<ListDataSource>(QStringList{"n", "v"});
    for (int i = 1; i <= 45; ++i) {
        // Row i holds i times 1234.56, so each amount occurs once and finding it identifies its
        // row.
        rows->appendRow({ReportValue::text(QStringLiteral("Item%1").arg(i)),
                         ReportValue::decimal(decimalFromScaled(123456 * i, 2))});
    }
    report->attachDataSet(QStringLiteral("DS"), std::move(rows));
    PreparedReport prepared = ReportEngine(*report).prepare();
    const double left = 15 * kMm, top = 12 * kMm;
    // 297 mm of page height less margins of 12 and 10 leave 275 mm, about 1039.4 units. Less the
    // 30 of the header and divided by 25 per row that gives 40 whole rows, so 45 rows need (45 +
    // 39) / 40 = 2 pages.
    const int perPage = int(std::floor((275 * kMm - 30) / 25));
    ASSERT_EQ(prepared.pageCount(), (45 + perPage - 1) / perPage);

    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    PdfExporter().write(prepared, pdf);
    auto first = words(pdf, 1);
    // Left-aligned texts start after the gap of 2 units inside their box.
    if (const Word* w = find(first, QStringLiteral("Relação"))) {
        EXPECT_NEAR(w->box.left(), (left + 40 + 2) * kPt, 1.0);
        EXPECT_GE(w->box.top(), (top + 4) * kPt - 0.5);
        EXPECT_LE(w->box.bottom(), (top + 4 + 20) * kPt + 0.5);
    }
    // The last row that fits is checked as well, since a small error in the row height would add
    // up to its largest there.
    for (int i : {1, 2, perPage}) {
        SCOPED_TRACE(i);
        double rowTop = top + 30 + 25 * (i - 1);
        if (const Word* w = find(first, QStringLiteral("Item%1").arg(i))) {
            EXPECT_NEAR(w->box.left(), (left + 10 + 2) * kPt, 1.0);
            // Vertically the word only has to lie inside its memo's box, with half a point of
            // tolerance, so the test does not depend on the font's exact metrics.
            EXPECT_GE(w->box.top(), (rowTop + 3) * kPt - 0.5);
            EXPECT_LE(w->box.bottom(), (rowTop + 3 + 18) * kPt + 0.5);
        }
        // Right-aligned amounts end at the gap before the box's right edge.
        QString money = varnelo::text::formatFloat(u"#,##0.00", decimalFromScaled(123456 * i, 2));
        if (const Word* w = find(first, money)) {
            EXPECT_NEAR(w->box.right(), (left + 400 + 150 - 2) * kPt, 1.0);
        }
    }
    // After the break the rows continue under the page header of the next page.
    auto second = words(pdf, 2);
    // Item41 is the first row on page two and must stand where Item1 stood on page one.
    if (const Word* w = find(second, QStringLiteral("Item%1").arg(perPage + 1))) {
        EXPECT_GE(w->box.top(), (top + 30 + 3) * kPt - 0.5);
        EXPECT_LE(w->box.bottom(), (top + 30 + 3 + 18) * kPt + 0.5);
    }
    // The result is not needed: find itself reports a failure if the header text was not repeated.
    find(second, QStringLiteral("Relação"));
}
