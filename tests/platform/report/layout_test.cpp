// Layout of small templates built in code and of the sample templates: positions computed from
// the templates' numbers, page breaks, groups, aggregates, keep-together, new pages, page totals,
// before-print hooks, master and detail rows, and templates that cannot be laid out.

#include "platform/dataset/tclientdataset.h"
#include "platform/report/engine/bandprintevent.h"
#include "platform/report/engine/reportengine.h"
#include "platform/report/template/clientdatasetsource.h"
#include "platform/report/template/fr3reader.h"
#include "platform/report/template/listdatasource.h"
#include "platform/report/template/memoview.h"
#include "platform/report/template/pictureview.h"
#include "platform/report/template/report.h"
#include "platform/report/template/reportband.h"
#include "platform/report/template/reporterror.h"
#include "platform/report/template/reportpage.h"
#include "platform/text/numberformat.h"

#include <QGuiApplication>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace varnelo::report;
using BK = ReportBand::BandKind;

namespace {

// Builds small templates in code or loads sample ones, runs them through the layout engine and
// compares the prepared texts with positions and strings worked out from the template's own
// numbers. A builder creates the bands and memos, data sources are attached to the report under
// the names its expressions use, and the engine's prepare returns pages of items, which a helper
// flattens into a list in paint order. Expected positions are page coordinates at 96 units per
// inch, so offsets in the page body are compared after adding the margin. Each test first makes
// sure that the shared GUI application exists.
constexpr double kMm = 96.0 / 25.4;
const double kMargin = 10 * kMm;     // the default margins of a new page
// About 1046.93 units. Expected row counts are floored from it, so a page with nothing else on it
// holds 52 rows of height 20 (1046.93 / 20 = 52.3).
const double kPrintable = 277 * kMm; // A4 height less both margins

// Creates the application on the first call and returns the same one afterwards, since Qt allows
// one instance per process. The count and argument array are static because QGuiApplication keeps
// referring to them for as long as it lives. The instance is not deleted.
QGuiApplication& app() {
    static int argc = 1;
    static char name[] = "report-tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = new QGuiApplication(argc, argv);
    return *instance;
}

// The samples macro must expand to a string literal, because it is joined to the slash at compile
// time.
QString samplePath(const char* name) {
    return QStringLiteral(VARNELO_REPORT_SAMPLES "/") + QLatin1String(name);
}

// Owns a report under construction and hands out plain pointers into it. The page pointer is
// initialised from the report, so the report has to stay declared first. Moving a builder out of a
// helper keeps these pointers valid, because the report itself stays where it is on the heap.
struct Builder {
    std::unique_ptr<Report> report = Report::createEmpty();
    ReportPage* page = report->reportPages().at(0);
    // Design-time top of the next band. Bands are set 18.9 apart, so after a 30 high band at 18.9
    // the next one starts at 67.8. These gaps belong to the template alone: the prepared bands
    // follow each other without them.
    double nextTop = 18.9;

    // Adds a band below those made before it, as wide as the printable area. The page takes
    // ownership; the returned pointer is for further setup and must not be deleted. Call order
    // matters, because each call moves the next design position down.
    ReportBand* band(BK kind, const QString& name, double height, const QString& dataSet = {}) {
        auto b = ReportBand::make(kind, name);
        b->setTop(nextTop);
        nextTop += height + 18.9;
        b->setHeight(height);
        b->setWidth(page->printableWidth());
        // Bands such as headers and footers pass no dataset and keep the band's default.
        if (!dataSet.isEmpty()) {
            b->setDataSetName(dataSet);
        }
        return page->add(std::move(b));
    }
    // Bounds are relative to the band, not to the page: a memo at (5, 4) in the first band prints
    // at the margin plus 5 and the margin plus 4. The band owns the memo and the returned pointer
    // only refers to it.
    MemoView* memo(ReportBand* b, const QString& name, double left, double top, double width, double height,
                   const QString& text) {
        auto m = std::make_unique<MemoView>();
        m->setName(name);
        m->setBounds(left, top, width, height);
        m->setText(text);
        return b->add(std::move(m));
    }
};

// A prepared text together with the zero-based index of its page. The text is a copy, so it can be
// used after the report it came from is gone.
struct Found {
    int page;
    PreparedText text;
};

// Every text of the prepared report in paint order, with its page.
std::vector<Found> texts(const PreparedReport& r, const QString& name = {}) {
    std::vector<Found> out;
    for (int p = 0; p < r.pageCount(); ++p) {
        for (const PreparedItem& it : r.pages[size_t(p)].items) {
            // Items of other kinds give a null pointer here and are skipped.
            if (const auto* t = std::get_if<PreparedText>(&it)) {
                // An empty name selects all texts, which lets a test check the order in which
                // texts of different bands are painted.
                if (name.isEmpty() || t->name == name) {
                    out.push_back({p, *t});
                }
            }
        }
    }
    return out;
}

// One integer field holding 1 up to the row count, so a row's printed value also tells its
// position. A count of zero gives a source without rows.
std::unique_ptr<ListDataSource> numbers(int rows) {
    auto ds = std::make_unique<ListDataSource>(QStringList{"n"});
    for (int i = 1; i <= rows; ++i) {
        ds->appendRow({ReportValue::integer(i)});
    }
    return ds;
}

// A list: page header 30 high, rows 20 high, page footer 25 high.
Builder listReport(int rows) {
    // The dataset name on the data band, in the memo's expression and in the attach call below
    // must stay the same, or the expression has nothing to read.
    Builder b;
    ReportBand* header = b.band(BK::PageHeader, QStringLiteral("PageHeader1"), 30);
    b.memo(header, QStringLiteral("Title"), 5, 4, 100, 20, QStringLiteral("Lista"));
    ReportBand* data = b.band(BK::MasterData, QStringLiteral("MasterData1"), 20, QStringLiteral("DS"));
    b.memo(data, QStringLiteral("Value"), 3, 2, 80, 16, QStringLiteral("[DS.\"n\"]"));
    ReportBand* footer = b.band(BK::PageFooter, QStringLiteral("PageFooter1"), 25);
    // The total page count is known only once all pages are laid out, so this text makes the
    // engine run a second pass.
    b.memo(footer, QStringLiteral("PageNo"), 0, 5, 200, 18, QStringLiteral("[Page#] de [TotalPages#]"));
    b.report->attachDataSet(QStringLiteral("DS"), numbers(rows));
    return b;
}

} // namespace

// Three rows fit on one page, so each position can be worked out by hand. Value memos sit 2 below
// their row's top and rows start under the 30 high header, which puts them 32, 52 and 72 below the
// margin.
TEST(Layout, PositionsFollowTheTemplate) {
    app();
    Builder b = listReport(3);
    ReportEngine engine(*b.report);
    PreparedReport r = engine.prepare();
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_DOUBLE_EQ(r.pages[0].widthMm, 210);
    // Page size and margins are reported in millimetres, while the item rectangles checked below
    // are in 96 per inch units.
    EXPECT_EQ(r.pages[0].marginsMm, QMarginsF(10, 10, 10, 10));
    auto title = texts(r, QStringLiteral("Title"));
    ASSERT_EQ(title.size(), 1u);
    EXPECT_NEAR(title[0].text.rect.left(), kMargin + 5, 1e-9);
    EXPECT_NEAR(title[0].text.rect.top(), kMargin + 4, 1e-9);
    EXPECT_DOUBLE_EQ(title[0].text.rect.width(), 100);
    auto rows = texts(r, QStringLiteral("Value"));
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[size_t(i)].text.text, QString::number(i + 1));
        EXPECT_NEAR(rows[size_t(i)].text.rect.left(), kMargin + 3, 1e-9);
        EXPECT_NEAR(rows[size_t(i)].text.rect.top(), kMargin + 30 + 20 * i + 2, 1e-9);
    }
    auto footer = texts(r, QStringLiteral("PageNo"));
    ASSERT_EQ(footer.size(), 1u);
    // The footer is anchored to the bottom of the printable area instead of following the last
    // row. Its band starts 25 above that edge and the memo 5 lower, so the text begins 20 above
    // the edge.
    EXPECT_NEAR(footer[0].text.rect.top(), kMargin + kPrintable - 25 + 5, 1e-6);
    EXPECT_EQ(footer[0].text.text, u"1 de 1");
}

TEST(Layout, PageBreaksRepeatHeaderAndFooterAndCountPages) {
    app();
    Builder b = listReport(100);
    ReportEngine engine(*b.report);
    PreparedReport r = engine.prepare();
    // The header and footer take 55 of the 1046.93 units, leaving room for 49 rows of 20 (991.93 /
    // 20 = 49.6). The next line rounds up: (100 + 48) / 49 gives 3 pages with 49, 49 and 2 rows.
    const int perPage = int(std::floor((kPrintable - 30 - 25) / 20));
    const int pages = (100 + perPage - 1) / perPage;
    ASSERT_EQ(r.pageCount(), pages);
    EXPECT_EQ(engine.passes(), 2); // [TotalPages#] is used
    auto rows = texts(r, QStringLiteral("Value"));
    ASSERT_EQ(rows.size(), 100u);
    // Rows are counted from zero, so index 48 closes the first page and index 49 opens the second.
    // There it stands at the same offset as the first row of the report, which shows that the
    // header was repeated above it.
    EXPECT_EQ(rows[size_t(perPage - 1)].page, 0);
    EXPECT_EQ(rows[size_t(perPage)].page, 1);
    EXPECT_NEAR(rows[size_t(perPage)].text.rect.top(), kMargin + 30 + 2, 1e-9);
    auto titles = texts(r, QStringLiteral("Title"));
    ASSERT_EQ(int(titles.size()), pages);
    auto footers = texts(r, QStringLiteral("PageNo"));
    ASSERT_EQ(int(footers.size()), pages);
    for (int p = 0; p < pages; ++p) {
        EXPECT_EQ(footers[size_t(p)].text.text, QStringLiteral("%1 de %2").arg(p + 1).arg(pages));
    }
}

TEST(Layout, FooterLeftOutOfTheFirstPageLeavesItsRoomToRows) {
    app();
    Builder b = listReport(100);
    // Clearing the flag changes the template before the engine sees it. The footer still prints
    // from the second page on.
    b.report->requireBand(u"PageFooter1").setFlag(QStringLiteral("PrintOnFirstPage"), false);
    PreparedReport r = ReportEngine(*b.report).prepare();
    auto rows = texts(r, QStringLiteral("Value"));
    int onFirst = int(std::count_if(rows.begin(), rows.end(), [](const Found& f) { return f.page == 0; }));
    // Without the footer's 25 units the first page holds (1046.93 - 30) / 20 = 50.8, so 50 rows
    // instead of 49. Row height and header are unchanged, so the extra row can only come from the
    // freed space.
    EXPECT_EQ(onFirst, int(std::floor((kPrintable - 30) / 20)));
    auto footers = texts(r, QStringLiteral("PageNo"));
    ASSERT_FALSE(footers.empty());
    EXPECT_EQ(footers.front().page, 1);
}

namespace {

// Group by "g" with a header, a footer with the group's sum and count, and a summary.
Builder groupReport(const std::vector<std::pair<QString, ReportValue>>& rows, double rowHeight = 20) {
    // Rows are used in the order given, so callers pass the rows of one group next to each other.
    Builder b;
    ReportBand* gh = b.band(BK::GroupHeader, QStringLiteral("GroupHeader1"), 20);
    // A condition is a bare expression, without the square brackets that mark expressions inside
    // memo text.
    gh->setCondition(QStringLiteral("DS.\"g\""));
    b.memo(gh, QStringLiteral("GroupTitle"), 0, 0, 200, 20, QStringLiteral("Grupo [DS.\"g\"]"));
    ReportBand* data = b.band(BK::MasterData, QStringLiteral("MasterData1"), rowHeight, QStringLiteral("DS"));
    b.memo(data, QStringLiteral("Row"), 10, 0, 100, 18, QStringLiteral("[DS.\"v\"]"));
    ReportBand* gf = b.band(BK::GroupFooter, QStringLiteral("GroupFooter1"), 20);
    // Sum, row count and line number in one text. The line number seen in the footer is that of
    // the group's last row, so a group of three rows ends in 3, whatever came before it.
    b.memo(gf, QStringLiteral("GroupTotal"), 0, 0, 300, 20,
           QStringLiteral("[SUM(<DS.\"v\">,MasterData1)]|[COUNT(MasterData1)]|[Line]"));
    // Uses the same sum and count expressions as the group footer. Here they must cover the whole
    // report, so the group totals must not reset the overall ones.
    ReportBand* sum = b.band(BK::ReportSummary, QStringLiteral("ReportSummary1"), 20);
    b.memo(sum, QStringLiteral("Total"), 0, 0, 400, 20,
           QStringLiteral(
               "[SUM(<DS.\"v\">,MasterData1)]|[COUNT(MasterData1)]|[MIN(<DS.\"v\">)]|[MAX(<DS.\"v\">)]|"
               "[AVG(<DS.\"v\">)]"));
    auto ds = std::make_unique<ListDataSource>(QStringList{"g", "v"});
    for (const auto& [g, v] : rows) {
        ds->appendRow({ReportValue::text(g), v});
    }
    b.report->attachDataSet(QStringLiteral("DS"), std::move(ds));
    return b;
}

// Builds an exact decimal from an unscaled integer and its number of decimal places: 225 with
// scale 2 is 2.25.
ReportValue dec(std::int64_t unscaled, int scale) {
    return ReportValue::decimal(decimalFromScaled(unscaled, scale));
}

} // namespace

// Totals must restart with each group while the summary keeps counting: 1.5 + 2.25 = 3.75, then
// 10, then 0.25 + 0.25 + 0.5 = 1. Together they make 14.75 over six rows, an average of 2.4583.
TEST(Layout, GroupsAndAggregatesPerGroupAndReport) {
    app();
    Builder b = groupReport({{"A", dec(150, 2)},
                             {"A", dec(225, 2)},
                             {"B", dec(10, 0)},
                             {"C", dec(25, 2)},
                             {"C", dec(25, 2)},
                             {"C", dec(50, 2)}});
    PreparedReport r = ReportEngine(*b.report).prepare();
    ASSERT_EQ(r.pageCount(), 1);
    std::vector<QString> seq;
    // Top expected for the next text. It starts at the margin, as this template has no page
    // header, and moves down 20 after each text.
    double y = kMargin;
    for (const Found& f : texts(r)) {
        seq.push_back(f.text.name + u'=' + f.text.text);
        // Bands follow each other without gaps: every band here starts its texts at its top.
        if (f.text.name != u"Row") {
            EXPECT_NEAR(f.text.rect.top(), y, 1e-9) << f.text.name.toStdString();
        }
        y = f.text.rect.top() + (f.text.name == u"Row" ? 20 : 20);
    }
    // Values print without trailing zeros and with a decimal comma, so 1.50 shows as 1,5.
    std::vector<QString> expected{"GroupTitle=Grupo A",
                                  "Row=1,5",
                                  "Row=2,25",
                                  "GroupTotal=3,75|2|2",
                                  "GroupTitle=Grupo B",
                                  "Row=10",
                                  "GroupTotal=10|1|1",
                                  "GroupTitle=Grupo C",
                                  "Row=0,25",
                                  "Row=0,25",
                                  "Row=0,5",
                                  "GroupTotal=1|3|3",
                                  "Total=14,75|6|0,25|10|2,45833333333333"};
    EXPECT_EQ(seq, expected);
}

TEST(Layout, KeepTogetherAndStartNewPage) {
    app();
    // Group A fills the page but for four rows; group B (header and six rows) does not fit after it.
    const int fit = int(std::floor(kPrintable / 20));
    std::vector<std::pair<QString, ReportValue>> rows;
    // A page fits 52 bands of 20. Subtracting one header, one footer and four spare rows leaves 46
    // rows for group A, which fills 48 places. Group B needs a header and six rows, more than the
    // four places left.
    for (int i = 0; i < fit - 1 - 4 - 1; ++i) { // header A, the rows, footer A leave 4 rows
        rows.push_back({QStringLiteral("A"), ReportValue::integer(1)});
    }
    for (int i = 0; i < 6; ++i) {
        rows.push_back({QStringLiteral("B"), ReportValue::integer(2)});
    }
    // Where the second group's header must land for each pair of flags. In the plain case it
    // follows the 48 bands of group A, 960 below the margin. Either flag moves it to the top of
    // the second page.
    struct Case {
        const char* name;
        bool keep;
        bool newPage;
        int headerBPage;
        double headerBTop;
    } cases[] = {
        {"plain", false, false, 0, kMargin + 20.0 * (fit - 4)},
        {"kept together", true, false, 1, kMargin},
        {"new page", false, true, 1, kMargin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because the setters below change the template itself.
        Builder b = groupReport(rows);
        b.report->requireBand(u"GroupHeader1").setKeepTogether(c.keep);
        b.report->requireBand(u"GroupHeader1").setStartNewPage(c.newPage);
        PreparedReport r = ReportEngine(*b.report).prepare();
        auto headers = texts(r, QStringLiteral("GroupTitle"));
        ASSERT_EQ(headers.size(), 2u);
        EXPECT_EQ(headers[0].page, 0);
        EXPECT_NEAR(headers[0].text.rect.top(), kMargin, 1e-9);
        EXPECT_EQ(headers[1].page, c.headerBPage);
        EXPECT_NEAR(headers[1].text.rect.top(), c.headerBTop, 1e-9);
        auto rowsB = texts(r, QStringLiteral("Row"));
        // The rows of a kept group follow their header on its page.
        EXPECT_EQ(rowsB.back().page, 1);
        if (c.keep || c.newPage) {
            // The list holds the rows of both groups, and the last six are group B's. In the plain
            // case this check is left out, since three of them still fit on the first page under
            // their header.
            for (size_t i = rowsB.size() - 6; i < rowsB.size(); ++i) {
                EXPECT_EQ(rowsB[i].page, 1);
            }
        }
        auto totals = texts(r, QStringLiteral("GroupTotal"));
        ASSERT_EQ(totals.size(), 2u);
        // Six rows of value 2. The total must come out the same whether or not a page break splits
        // the group.
        EXPECT_EQ(totals[1].text.text, u"12|6|6");
    }
}

// A hook on the data band changes the height of another band, the page footer, while the page is
// being filled. The height in force decides how many rows fit, so the row counts show whether the
// change took effect in time.
TEST(Layout, BeforePrintHookSetsTheFooterHeightPerPage) {
    app();
    Builder b;
    ReportBand* data = b.band(BK::MasterData, QStringLiteral("MasterData1"), 20, QStringLiteral("DS"));
    b.memo(data, QStringLiteral("Row"), 0, 0, 100, 18, QStringLiteral("[DS.\"n\"]"));
    ReportBand* footer = b.band(BK::PageFooter, QStringLiteral("PageFooter1"), 280.7);
    b.memo(footer, QStringLiteral("Items"), 3.8, 57.3, 45.4, 18.9, QStringLiteral("Itens:"));
    b.report->attachDataSet(QStringLiteral("DS"), numbers(120));
    ReportEngine engine(*b.report);
    int calls = 0;
    engine.setBeforePrint([&](BandPrintEvent& e) {
        if (e.bandName() == u"MasterData1") {
            ++calls;
            // Page numbers in the event start at 1, unlike the page index in the collected texts.
            // The first page gets a 250 high footer and later pages one of height 1.
            e.setBandHeight(u"PageFooter1", e.pageNumber() == 1 ? 250 : 1);
        }
    });
    PreparedReport r = engine.prepare();
    // One call for each row: a row that opens a new page must not be announced twice.
    EXPECT_EQ(calls, 120);
    ASSERT_GE(r.pageCount(), 2);
    auto items = texts(r, QStringLiteral("Items"));
    // On later pages the footer is 1 high while this memo starts 57.3 down, so it lies outside the
    // band and must not print there.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].page, 0);
    EXPECT_NEAR(items[0].text.rect.top(), kMargin + kPrintable - 250 + 57.3, 1e-6);
    auto rows = texts(r, QStringLiteral("Row"));
    int onFirst = int(std::count_if(rows.begin(), rows.end(), [](const Found& f) { return f.page == 0; }));
    // (1046.93 - 250) / 20 = 39.8, so 39 rows. Had the designed height of 280.7 been used, only 38
    // would fit.
    EXPECT_EQ(onFirst, int(std::floor((kPrintable - 250) / 20)));
    int onSecond = int(std::count_if(rows.begin(), rows.end(), [](const Found& f) { return f.page == 1; }));
    // 81 rows remain and 52 fit above the 1 high footer, so the second page is full. The minimum
    // keeps the expectation right if the row count is lowered.
    EXPECT_EQ(onSecond, std::min(120 - onFirst, int(std::floor((kPrintable - 1) / 20))));
    // The template is not changed by the layout.
    EXPECT_DOUBLE_EQ(b.report->requireBand(u"PageFooter1").height(), 280.7);
}

// Row numbers in the event start at 0, so hiding row 1 drops the value 2. The text set at row 2 is
// not undone, and the expected values show that it also applies to row 3, which prints "linha 4".
TEST(Layout, HookHidesAndRewritesObjects) {
    app();
    Builder b = listReport(4);
    ReportEngine engine(*b.report);
    engine.setBeforePrint([&](BandPrintEvent& e) {
        if (e.bandName() == u"MasterData1") {
            // Set on each call, both to hide and to show, so that hiding one row does not depend
            // on how long the setting lasts.
            e.setBandVisible(e.row() != 1);
            if (e.row() == 2) {
                // The replacement is template text, not final text: its expression is still
                // evaluated for the row being printed.
                e.setObjectText(u"Value", QStringLiteral("linha [DS.\"n\"]"));
            }
        }
        if (e.bandName() == u"PageHeader1") {
            e.setObjectVisible(u"Title", false);
        }
    });
    PreparedReport r = engine.prepare();
    std::vector<QString> values;
    for (const Found& f : texts(r, QStringLiteral("Value"))) {
        values.push_back(f.text.text);
    }
    EXPECT_EQ(values, (std::vector<QString>{"1", "linha 3", "linha 4"}));
    EXPECT_TRUE(texts(r, QStringLiteral("Title")).empty());
    // Naming an object that does not exist raises the error inside the hook, and it must come out
    // through prepare. The other engine works on the same report, which the earlier run has left
    // usable.
    EXPECT_THROW(
        {
            ReportEngine bad(*b.report);
            bad.setBeforePrint([](BandPrintEvent& e) { e.setObjectText(u"Nothing", QString()); });
            bad.prepare();
        },
        ReportError);
}

// Detail rows are stored out of master order to show that they are matched by key and not by
// position. The item x comes first in the source but prints under Bia, whose id is 2.
TEST(Layout, MasterAndDetailRows) {
    app();
    Builder b;
    ReportBand* master = b.band(BK::MasterData, QStringLiteral("Master"), 20, QStringLiteral("M"));
    b.memo(master, QStringLiteral("MName"), 0, 0, 200, 20, QStringLiteral("[M.\"name\"]"));
    ReportBand* detail = b.band(BK::DetailData, QStringLiteral("Detail"), 15, QStringLiteral("D"));
    b.memo(detail, QStringLiteral("DItem"), 20, 0, 200, 15, QStringLiteral("[D.\"item\"] de [M.\"name\"]"));
    ReportBand* footer = b.band(BK::Footer, QStringLiteral("Footer1"), 15);
    b.memo(footer, QStringLiteral("DSum"), 20, 0, 200, 15, QStringLiteral("[SUM(<D.\"qty\">,Detail)]"));
    auto m = std::make_unique<ListDataSource>(QStringList{"id", "name"});
    m->appendRow({ReportValue::integer(1), ReportValue::text(QStringLiteral("Ana"))});
    m->appendRow({ReportValue::integer(2), ReportValue::text(QStringLiteral("Bia"))});
    m->appendRow({ReportValue::integer(3), ReportValue::text(QStringLiteral("Cai"))}); // no details
    auto d = std::make_unique<ListDataSource>(QStringList{"master", "item", "qty"});
    d->appendRow({ReportValue::integer(2), ReportValue::text(QStringLiteral("x")), ReportValue::integer(5)});
    d->appendRow({ReportValue::integer(1), ReportValue::text(QStringLiteral("y")), ReportValue::integer(1)});
    d->appendRow({ReportValue::integer(1), ReportValue::text(QStringLiteral("z")), ReportValue::integer(2)});
    b.report->attachDataSet(QStringLiteral("M"), std::move(m));
    b.report->attachDataSet(QStringLiteral("D"), std::move(d));
    // A master row without detail rows prints only when its band asks for it.
    for (bool printEmpty : {false, true}) {
        SCOPED_TRACE(printEmpty);
        // The builder is shared by both rounds, so the flag is written each time, false included.
        master->setFlag(QStringLiteral("PrintIfDetailEmpty"), printEmpty);
        ReportEngine engine(*b.report);
        // The detail dataset and its key fields come first, then the master dataset and the fields
        // they are matched with.
        engine.linkDetail({QStringLiteral("D"), {"master"}, QStringLiteral("M"), {"id"}});
        PreparedReport r = engine.prepare();
        std::vector<QString> seq;
        std::vector<double> tops;
        for (const Found& f : texts(r)) {
            seq.push_back(f.text.text);
            tops.push_back(f.text.rect.top() - kMargin);
        }
        // The footer prints after each master's details and its sum restarts: 1 + 2 = 3 for Ana,
        // then 5 for Bia. Cai has no details and so gets no footer, even when the row itself
        // prints.
        std::vector<QString> expected{"Ana", "y de Ana", "z de Ana", "3", "Bia", "x de Bia", "5"};
        // Master rows are 20 high, details and footers 15. Ana's block is 20 + 15 + 15 + 15 = 65,
        // where Bia starts; Bia's is 50, which puts Cai at 115.
        std::vector<double> expectedTops{0, 20, 35, 50, 65, 85, 100};
        if (printEmpty) {
            expected.push_back("Cai");
            expectedTops.push_back(115);
        }
        EXPECT_EQ(seq, expected);
        ASSERT_EQ(tops.size(), expectedTops.size());
        for (size_t i = 0; i < tops.size(); ++i) {
            EXPECT_NEAR(tops[i], expectedTops[i], 1e-9);
        }
    }
}

TEST(Layout, SampleGroupsSummaryOverCountryPacket) {
    app();
    auto report = Fr3Reader::readFile(samplePath("frdemo-24-groups-summary-v4.fr3"));
    varnelo::dataset::TClientDataSet country;
    country.loadFromFile(samplePath("country.cds"));
    // Sorting by continent brings each group's rows together; without it a continent could print
    // as several groups.
    country.setIndexFieldNames(QStringLiteral("Continent;Name"));
    report->attachDataSet(QStringLiteral("Country"), country);
    ReportEngine engine(*report);
    PreparedReport r = engine.prepare();
    EXPECT_EQ(engine.passes(), 2);

    // Expected group totals, from the packet itself.
    std::map<QString, std::pair<double, int>> perContinent;
    double total = 0;
    for (country.first(); !country.eof(); country.next()) {
        auto& [area, count] = perContinent[country.fieldByName(QStringLiteral("Continent"))->asString()];
        area += country.fieldByName(QStringLiteral("Area"))->asFloat();
        ++count;
        total += country.fieldByName(QStringLiteral("Area"))->asFloat();
    }
    auto headers = texts(r, QStringLiteral("Memo11"));
    auto footers = texts(r, QStringLiteral("Memo14"));
    ASSERT_EQ(headers.size(), perContinent.size());
    ASSERT_EQ(footers.size(), perContinent.size());
    size_t i = 0;
    for (const auto& [continent, sums] : perContinent) {
        EXPECT_EQ(headers[i].text.text, continent);
        EXPECT_EQ(footers[i].text.text, varnelo::text::formatThousands(sums.first, 0));
        ++i;
    }
    auto count = texts(r, QStringLiteral("Memo18"));
    ASSERT_EQ(count.size(), 1u);
    EXPECT_EQ(count[0].text.text, u"18");
    auto area = texts(r, QStringLiteral("Memo16"));
    ASSERT_EQ(area.size(), 1u);
    EXPECT_EQ(area[0].text.text, varnelo::text::formatThousands(total, 0));
    auto pageNo = texts(r, QStringLiteral("Memo20"));
    ASSERT_FALSE(pageNo.empty());
    // Both markers are %1, and one arg call replaces both, so the last page must name itself as
    // the total.
    EXPECT_EQ(pageNo.back().text.text, QStringLiteral("Page %1 of %1").arg(r.pageCount()));
    // Odd lines are highlighted: the memo's fill alternates.
    auto stripes = texts(r, QStringLiteral("Memo9"));
    ASSERT_EQ(stripes.size(), 18u);
    EXPECT_EQ(stripes[0].text.fill, QColor(0xF0, 0xF0, 0xF0)); // Highlight.Color 15790320
    // An invalid colour stands for no fill, so the second row is left without a background.
    EXPECT_FALSE(stripes[1].text.fill.isValid());
    // The column titles (a header reprinted on new pages) stand above the rows of every page.
    auto titles = texts(r, QStringLiteral("Memo5"));
    std::set<int> rowPages, titlePages;
    for (const Found& f : texts(r, QStringLiteral("Memo1"))) {
        rowPages.insert(f.page);
    }
    for (const Found& f : titles) {
        titlePages.insert(f.page);
    }
    // Comparing sets of pages checks both directions: no page has rows without titles, and none
    // has titles without rows.
    EXPECT_EQ(rowPages, titlePages);
    // Group headers make the outline.
    ASSERT_EQ(r.outline.size(), perContinent.size());
    EXPECT_EQ(r.outline[0].title, perContinent.begin()->first);
}

TEST(Layout, TemplatesThatCannotBeLaidOut) {
    app();
    auto garbagePicture = [](Builder& b) {
        auto pic = std::make_unique<PictureView>();
        pic->setName(QStringLiteral("Picture1"));
        pic->setBounds(0, 0, 50, 50);
        pic->setImageData(QByteArray("this is no image"));
        b.report->requireBand(u"PageHeader1").add(std::move(pic));
    };
    // Each case breaks one thing in an otherwise valid report and gives the start of the expected
    // message. The messages begin with the name of the band or memo at fault, so the checks also
    // prove that the error points to the right object.
    struct Case {
        const char* name;
        std::function<void(Builder&)> change;
        const char* message;
    } cases[] = {
        {"dataset missing",
         [](Builder& b) { b.report->requireBand(u"MasterData1").setDataSetName(QStringLiteral("Nope")); },
         "MasterData1: conjunto de dados 'Nope' não encontrado"},
        {"field missing", [](Builder& b) { b.report->setText(u"Value", QStringLiteral("[DS.\"x\"]")); },
         "Value: campo 'x' não encontrado em 'DS'"},
        {"expression", [](Builder& b) { b.report->setText(u"Value", QStringLiteral("[1 +]")); },
         "Value: Expressão inválida '1 +'"},
        {"unknown variable", [](Builder& b) { b.report->setText(u"Title", QStringLiteral("[Usuario]")); },
         "Title: variável desconhecida 'Usuario'"},
        {"division by zero",
         [](Builder& b) { b.report->setText(u"Value", QStringLiteral("[1 / (<DS.\"n\"> - 2)]")); },
         "Value: Divisão por zero"},
        {"aggregate band",
         [](Builder& b) { b.report->setText(u"PageNo", QStringLiteral("[SUM(<DS.\"n\">,Banda9)]")); },
         "PageNo: SUM: banda de dados 'Banda9' não encontrada"},
        {"picture", garbagePicture, "Picture1: a imagem guardada no modelo não é uma imagem válida"},
        {"group condition",
         [](Builder& b) {
             auto g = ReportBand::make(BK::GroupHeader, QStringLiteral("GroupHeader1"));
             g->setTop(30);
             g->setHeight(10);
             // The closing parenthesis is missing, so the condition cannot be parsed.
             g->setCondition(QStringLiteral("Copy(<DS.\"n\">, 1"));
             b.page->add(std::move(g));
         },
         "GroupHeader1 (condição): Expressão inválida"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh report for each case keeps one change from causing the next case's error.
        Builder b = listReport(5);
        c.change(b);
        try {
            ReportEngine(*b.report).prepare();
            // Reached only if prepare returned normally, which means that the broken template was
            // accepted.
            ADD_FAILURE() << "prepared";
        } catch (const ReportError& e) {
            // Compares just the beginning, so a message may go on with further detail. The
            // expected text has accented letters and is decoded as UTF-8 first.
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
    // Huge sizes and a child band naming itself neither hang nor take all memory.
    Builder b = listReport(3);
    // No page can hold a band this high, so the layout has to place it anyway instead of looking
    // for a page with enough room.
    b.report->requireBand(u"MasterData1").setHeight(1e300);
    b.report->requireMemo(u"Value").setWidth(-1e308);
    auto child = ReportBand::make(BK::Child, QStringLiteral("Child1"));
    child->setHeight(5);
    // The child names itself as its own child, and the data band below names it too. It must print
    // once per row instead of following the chain forever: 3 rows and 3 children make the 6 pages
    // expected.
    child->setChildName(QStringLiteral("Child1"));
    b.page->add(std::move(child));
    b.report->requireBand(u"MasterData1").setChildName(QStringLiteral("Child1"));
    PreparedReport r = ReportEngine(*b.report).prepare();
    EXPECT_EQ(r.pageCount(), 6); // each row, and then its child, alone on a page
    // A page limit stops a runaway report with a clear message.
    Builder many = listReport(1000);
    ReportEngine limited(*many.report);
    limited.setMaxPages(5);
    try {
        limited.prepare();
        ADD_FAILURE() << "no limit";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(u"passaria de 5 páginas")) << e.message().toStdString();
    }
}

// Three linked levels from a sample template: customers, their orders and the order lines. The
// rows include a customer from another country, an order without lines and an order with an empty
// shipping date, so each has to be handled by the template's own settings.
TEST(Layout, SampleMasterDetailOverRowsInMemory) {
    app();
    auto report = Fr3Reader::readFile(samplePath("bogdanpolak-02-master-detail-v6.fr3"));
    auto customers =
        std::make_unique<ListDataSource>(QStringList{"CUSTOMERID", "COMPANYNAME", "CITY", "COUNTRY"});
    auto text = [](const char* s) { return ReportValue::text(QString::fromUtf8(s)); };
    auto day = [](int d) {
        // Marks the value as a date, so its midnight time is not part of what it stands for.
        return ReportValue::dateTime(QDateTime(QDate(2024, 3, d), QTime(0, 0)),
                                     ReportValue::DateTimePart::Date);
    };
    customers->appendRow({text("A1"), text("Alpha"), text("Toronto"), text("Canada")});
    customers->appendRow({text("B2"), text("Beta"), text("Berlin"), text("Germany")});
    customers->appendRow({text("C3"), text("Gamma"), text("Montreal"), text("Canada")});
    auto orders = std::make_unique<ListDataSource>(
        QStringList{"ORDERID", "CUSTOMERID", "ORDERDATE", "REQUIREDDATE", "SHIPPEDDATE", "EMPLOYEENAME"});
    orders->appendRow({ReportValue::integer(10), text("A1"), day(5), day(9), day(7), text("Ana")});
    orders->appendRow({ReportValue::integer(11), text("C3"), day(6), day(9), day(8), text("Bia")});
    orders->appendRow({ReportValue::integer(12), text("C3"), day(7), day(9), ReportValue(), text("Bia")});
    orders->appendRow({ReportValue::integer(13), text("B2"), day(8), day(9), day(9), text("Cai")});
    auto details = std::make_unique<ListDataSource>(
        QStringList{"ORDERID", "PRODUCTNAME", "QUANTITY", "UNITPRICE", "DISCOUNT"});
    details->appendRow({ReportValue::integer(10), text("P1"), ReportValue::integer(2),
                        ReportValue::decimal(decimalFromScaled(1000, 2)), ReportValue::floating(0)});
    details->appendRow({ReportValue::integer(10), text("P2"), ReportValue::integer(1),
                        ReportValue::decimal(decimalFromScaled(550, 2)), ReportValue::floating(0.1)});
    details->appendRow({ReportValue::integer(11), text("P3"), ReportValue::integer(3),
                        ReportValue::decimal(decimalFromScaled(200, 2)), ReportValue::floating(0.25)});
    details->appendRow({ReportValue::integer(13), text("P4"), ReportValue::integer(1),
                        ReportValue::decimal(decimalFromScaled(100, 2)), ReportValue::floating(0)});
    report->attachDataSet(QStringLiteral("Customers"), std::move(customers));
    report->attachDataSet(QStringLiteral("Orders"), std::move(orders));
    report->attachDataSet(QStringLiteral("OrderDetails"), std::move(details));
    ReportEngine engine(*report);
    // The two links form a chain: orders follow the current customer and order lines follow the
    // current order.
    engine.linkDetail(
        {QStringLiteral("Orders"), {"CUSTOMERID"}, QStringLiteral("Customers"), {"CUSTOMERID"}});
    engine.linkDetail({QStringLiteral("OrderDetails"), {"ORDERID"}, QStringLiteral("Orders"), {"ORDERID"}});
    // A fixed clock makes the printed date the same on every run.
    engine.setNow(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
    PreparedReport r = engine.prepare();

    // Only Canadian customers, each on its own page.
    ASSERT_EQ(r.pageCount(), 2);
    auto names = texts(r, QStringLiteral("CustomersCOMPANYNAME"));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].text.text, u"Alpha (A1),  Location: Toronto / Canada");
    EXPECT_EQ(names[1].text.text, u"Gamma (C3),  Location: Montreal / Canada");
    EXPECT_EQ(names[1].page, 1);
    // Heights of the sample's bands. With the memo's own offset they put the first order number
    // 34.01577 + 86.97248 + 11.33859 + 22.67718 = 155.00402 below the margin.
    const double header = 34.01577, customer = 86.97248, child = 11.33859;
    EXPECT_NEAR(names[1].text.rect.top(), kMargin + header, 1e-9);
    // Order 12 has no detail rows: it is left out, as the band does not ask for empty ones.
    auto ids = texts(r, QStringLiteral("OrdersORDERID"));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[1].text.text, u"11");
    EXPECT_EQ(ids[0].text.text, u"10");
    // The order band follows the customer and its child band.
    EXPECT_NEAR(ids[0].text.rect.top(), kMargin + header + customer + child + 22.67718, 1e-9);
    EXPECT_EQ(texts(r, QStringLiteral("OrdersORDERDATE"))[0].text.text, u"2024-03-05");
    std::vector<QString> discounts;
    for (const Found& f : texts(r, QStringLiteral("OrderDetailsDISCOUNT"))) {
        discounts.push_back(f.text.text);
    }
    // One text for each printed order line. A zero discount still produces an item, with empty
    // text, and 0.1 shows as -10%. The line of order 13 is absent because its customer is not
    // printed.
    EXPECT_EQ(discounts, (std::vector<QString>{"", "-10%", "-25%"}));
    // One footer per order with detail rows: 2 × 10,00 + 5,50 × 0,9 and 3 × 2,00 × 0,75.
    std::vector<QString> sums;
    for (const Found& f : texts(r, QStringLiteral("SysMemo1"))) {
        sums.push_back(f.text.text);
    }
    EXPECT_EQ(sums, (std::vector<QString>{"24,95", "4,50"}));
    auto pages = texts(r, QStringLiteral("Memo5"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].text.text, u"strona: 2 / 2");
    EXPECT_EQ(texts(r, QStringLiteral("Memo6"))[0].text.text,
              u"wygenerowany przez: Nancy Davolio (Sales Representative), dnia: 10/03/2024");
}

// The expectations are expressed in line heights measured from the output, so the test does not
// depend on the font installed.
TEST(Layout, StretchingAndShrinkingMemos) {
    app();
    Builder b;
    ReportBand* data = b.band(BK::MasterData, QStringLiteral("MasterData1"), 20, QStringLiteral("DS"));
    // Lets the band grow with its memos; the memo's own stretch mode is set separately below.
    data->setStretched(true);
    MemoView* grow = b.memo(data, QStringLiteral("Grow"), 0, 2, 120, 16, QStringLiteral("[DS.\"t\"]"));
    grow->setStretchMode(MemoView::StretchMode::ActualHeight);
    // Stretching alone covers text that is too tall. This attribute also allows a height below the
    // designed 16, which the empty text needs.
    grow->setAttribute(QStringLiteral("CanShrink"), QStringLiteral("True"));
    b.memo(data, QStringLiteral("Fixed"), 200, 0, 50, 16, QStringLiteral("x"));
    auto ds = std::make_unique<ListDataSource>(QStringList{"t"});
    for (const char* t :
         {"um", "a\nb\nc\nd\ne", "", "palavras bastante longas que não cabem numa linha só desta caixa"}) {
        ds->appendRow({ReportValue::text(QString::fromUtf8(t))});
    }
    b.report->attachDataSet(QStringLiteral("DS"), std::move(ds));
    PreparedReport r = ReportEngine(*b.report).prepare();
    auto grown = texts(r, QStringLiteral("Grow"));
    auto fixed = texts(r, QStringLiteral("Fixed"));
    ASSERT_EQ(grown.size(), 4u);
    ASSERT_EQ(fixed.size(), 4u);
    // The gap above and below the text and the spacing between lines that the test expects of a
    // memo left at its defaults.
    const double gapY = 1, spacing = 2;
    // The first row's text is a single short line, so its height less the two gaps is the height
    // of one line.
    const double oneLine = grown[0].text.rect.height() - 2 * gapY;
    EXPECT_GT(oneLine, 8);
    // Five lines: five line heights, four spacings, the gaps above and below.
    EXPECT_NEAR(grown[1].text.rect.height(), 5 * oneLine + 4 * spacing + 2 * gapY, 1e-6);
    // An empty text shrinks to its gaps.
    EXPECT_NEAR(grown[2].text.rect.height(), 2 * gapY, 1e-6);
    // The long text has no line breaks of its own, so growing by more than one line height shows
    // that it was wrapped to the box width.
    EXPECT_GT(grown[3].text.rect.height(), grown[0].text.rect.height() + oneLine);
    // Each band is as tall as its tallest memo (at least its own height), and the next one follows.
    for (size_t i = 0; i + 1 < fixed.size(); ++i) {
        // The memo starts 2 below the band's top, hence the added 2. The fixed memo sits at offset
        // 0, so the distance between two of its tops is the height of the band between them. The
        // last row has no successor and is not measured.
        double band = std::max(20.0, 2 + grown[i].text.rect.height());
        EXPECT_NEAR(fixed[i + 1].text.rect.top() - fixed[i].text.rect.top(), band, 1e-6) << i;
    }
}

// A group of 100 rows needs more than one page, so its header either stays on the first page or
// returns on each one. The total must be 100 both ways, as a reprint must not restart the group.
TEST(Layout, HeadersReprintedOnNewPages) {
    app();
    std::vector<std::pair<QString, ReportValue>> rows;
    for (int i = 0; i < 100; ++i) {
        rows.push_back({QStringLiteral("A"), ReportValue::integer(1)});
    }
    for (bool reprint : {false, true}) {
        SCOPED_TRACE(reprint);
        Builder b = groupReport(rows);
        b.report->requireBand(u"GroupHeader1").setReprintOnNewPage(reprint);
        PreparedReport r = ReportEngine(*b.report).prepare();
        ASSERT_GE(r.pageCount(), 2);
        auto headers = texts(r, QStringLiteral("GroupTitle"));
        ASSERT_EQ(int(headers.size()), reprint ? r.pageCount() : 1);
        for (const Found& h : headers) {
            EXPECT_NEAR(h.text.rect.top(), kMargin, 1e-9); // at the top of each page's body
        }
        // The group's sum is not disturbed by the reprinted header.
        EXPECT_EQ(texts(r, QStringLiteral("GroupTotal")).at(0).text.text, u"100|100|100");
    }
}

// The same text is set with three alignments. Each memo shrinks to the text's width, so the widths
// must agree and only the edge that stays fixed differs.
TEST(Layout, AutoWidthKeepsTheAlignedEdge) {
    app();
    Builder b;
    ReportBand* title = b.band(BK::ReportTitle, QStringLiteral("ReportTitle1"), 40);
    const double bandWidth = b.page->printableWidth();
    MemoView* left = b.memo(title, QStringLiteral("L"), 10, 0, 200, 20, QStringLiteral("Título"));
    // Spans the whole band, so its centre is the centre of the band and must stay there after
    // shrinking.
    MemoView* centre = b.memo(title, QStringLiteral("C"), 0, 0, bandWidth, 20, QStringLiteral("Título"));
    MemoView* right =
        b.memo(title, QStringLiteral("R"), bandWidth - 300, 20, 300, 20, QStringLiteral("Título"));
    for (MemoView* m : {left, centre, right}) {
        m->setAutoWidth(true);
    }
    centre->setHAlign(MemoView::HAlign::Center);
    right->setHAlign(MemoView::HAlign::Right);
    PreparedReport r = ReportEngine(*b.report).prepare();
    // The rectangle is copied out of a temporary list. Using at makes a missing text fail with an
    // exception instead of reading past the end.
    QRectF l = texts(r, QStringLiteral("L")).at(0).text.rect;
    QRectF c = texts(r, QStringLiteral("C")).at(0).text.rect;
    QRectF rr = texts(r, QStringLiteral("R")).at(0).text.rect;
    EXPECT_LT(l.width(), 200);
    EXPECT_GT(l.width(), 4); // the text and its gaps
    EXPECT_NEAR(c.width(), l.width(), 1e-9);
    EXPECT_NEAR(rr.width(), l.width(), 1e-9);
    EXPECT_NEAR(l.left(), kMargin + 10, 1e-9);
    EXPECT_NEAR(c.center().x(), kMargin + bandWidth / 2, 1e-9);
    // The memo began 300 before the band's right edge and was 300 wide, so that edge is the one it
    // has to keep.
    EXPECT_NEAR(rr.right(), kMargin + bandWidth, 1e-9);
}

TEST(Layout, SingleRowGroupsAndRepeatedValues) {
    app();
    Builder b = groupReport({{"A", ReportValue::integer(1)},
                             {"A", ReportValue::integer(1)},
                             {"B", ReportValue::integer(2)},
                             {"C", ReportValue::integer(3)},
                             {"C", ReportValue::integer(4)}});
    b.report->requireBand(u"GroupFooter1").setFlag(QStringLiteral("HideIfSingleDataRecord"), true);
    // The second row repeats the value 1 and prints as empty text. Its item stays in the list, so
    // five values are still expected, and the hidden value still counts in the total of 2.
    b.report->requireMemo(u"Row").setFlag(QStringLiteral("SuppressRepeated"), true);
    PreparedReport r = ReportEngine(*b.report).prepare();
    std::vector<QString> totals, values;
    for (const Found& f : texts(r, QStringLiteral("GroupTotal"))) {
        totals.push_back(f.text.text);
    }
    for (const Found& f : texts(r, QStringLiteral("Row"))) {
        values.push_back(f.text.text);
    }
    EXPECT_EQ(totals, (std::vector<QString>{"2|2|2", "7|2|2"})); // group B has one row: no footer
    EXPECT_EQ(values, (std::vector<QString>{"1", "", "2", "3", "4"}));
}

// Group A has 70 rows and with the footer a page holds 51 bands, so A takes two pages and B one.
// The footers then read 1/2 1/3, 2/2 2/3 and 1/1 3/3.
TEST(Layout, GroupsRestartPageNumbers) {
    app();
    std::vector<std::pair<QString, ReportValue>> rows;
    for (int i = 0; i < 90; ++i) {
        rows.push_back({i < 70 ? QStringLiteral("A") : QStringLiteral("B"), ReportValue::integer(1)});
    }
    Builder b = groupReport(rows);
    ReportBand& group = b.report->requireBand(u"GroupHeader1");
    group.setStartNewPage(true);
    group.setFlag(QStringLiteral("ResetPageNumbers"), true);
    ReportBand* footer = b.band(BK::PageFooter, QStringLiteral("PageFooter1"), 20);
    // The first pair restarts with the group, while the names ending in # count through the whole
    // report. Both totals need a finished layout, hence the two passes.
    b.memo(footer, QStringLiteral("Numbers"), 0, 0, 300, 18,
           QStringLiteral("[Page]/[TotalPages] [Page#]/[TotalPages#]"));
    ReportEngine engine(*b.report);
    PreparedReport r = engine.prepare();
    EXPECT_EQ(engine.passes(), 2);
    auto headers = texts(r, QStringLiteral("GroupTitle"));
    ASSERT_EQ(headers.size(), 2u);
    const int pagesOfA = headers[1].page; // B starts on a page of its own
    const int total = r.pageCount();
    ASSERT_GE(pagesOfA, 2);
    ASSERT_GT(total, pagesOfA);
    auto numbers = texts(r, QStringLiteral("Numbers"));
    ASSERT_EQ(int(numbers.size()), total);
    for (int p = 0; p < total; ++p) {
        bool inA = p < pagesOfA;
        // Page indexes start at 0. For the third page, p is 2 and A has 2 pages, so the number
        // within the group is 2 - 2 + 1 = 1.
        int logical = inA ? p + 1 : p - pagesOfA + 1;
        int run = inA ? pagesOfA : total - pagesOfA;
        EXPECT_EQ(numbers[size_t(p)].text.text,
                  QStringLiteral("%1/%2 %3/%4").arg(logical).arg(run).arg(p + 1).arg(total));
    }
}

TEST(Layout, MoneyOfAPacketSumsExactly) {
    app();
    varnelo::dataset::TClientDataSet orders;
    orders.loadFromFile(samplePath("orders.cds"));
    ClientDataSetSource source(orders);
    const int items = source.fieldIndex(QStringLiteral("ItemsTotal"));
    ASSERT_GE(items, 0);
    // The amount field must arrive as a decimal and the tax rate as a floating value. Adding
    // amounts as decimals keeps binary rounding out of the total.
    EXPECT_EQ(source.value(0, items).kind(), ReportValue::Kind::Decimal);
    EXPECT_EQ(source.value(0, source.fieldIndex(QStringLiteral("TaxRate"))).kind(), ReportValue::Kind::Float);

    Builder b;
    // The band has no height and no memos. It is there to step through the orders so that the
    // summary has rows to add up.
    b.band(BK::MasterData, QStringLiteral("MasterData1"), 0, QStringLiteral("Orders"));
    ReportBand* sum = b.band(BK::ReportSummary, QStringLiteral("ReportSummary1"), 20);
    MemoView* total =
        b.memo(sum, QStringLiteral("Total"), 0, 0, 300, 20, QStringLiteral("[SUM(<Orders.\"ItemsTotal\">)]"));
    total->setDisplayFormat(MemoView::FormatKind::Numeric, QStringLiteral("%2.2n"));
    b.report->attachDataSet(QStringLiteral("Orders"), orders);
    PreparedReport r = ReportEngine(*b.report).prepare();

    varnelo::text::Decimal expected;
    for (orders.first(); !orders.eof(); orders.next()) {
        // Empty amounts are skipped, so the report's sum must ignore them as well.
        if (!orders.fieldByName(QStringLiteral("ItemsTotal"))->isNull()) {
            // Each amount becomes a decimal before it is added, so the expected total gathers no
            // floating-point error along the way.
            expected += varnelo::text::Decimal::fromDouble(
                orders.fieldByName(QStringLiteral("ItemsTotal"))->asFloat());
        }
    }
    auto found = texts(r, QStringLiteral("Total"));
    ASSERT_EQ(found.size(), 1u);
    // Formatted by a different route from the memo's own format, but with the same two decimals
    // and thousands grouping, so the strings must match exactly.
    EXPECT_EQ(found[0].text.text, varnelo::text::formatFloat(u"#,##0.00", expected));
}
