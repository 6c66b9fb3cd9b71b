// Prepares a grouped order list of 2000 rows (about 60 landscape pages, 20 seller groups with
// sums and counts, a summary, page numbers) over a client dataset, and prints pages per second
// and the process's peak memory. Run: build/bench/reportlayout/bench_report_layout [rows]

#include "platform/dataset/rowappender.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/report/engine/reportengine.h"
#include "platform/report/template/memoview.h"
#include "platform/report/template/report.h"
#include "platform/report/template/reportband.h"
#include "platform/report/template/reportpage.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>
#include <sys/resource.h>

using namespace varnelo;
using namespace varnelo::report;
using BK = ReportBand::BandKind;

namespace {

// Times the report engine turning a template and a dataset into prepared pages. fill creates the
// rows in seller order, orderList builds the template in code, and main joins the two under the
// name DBPedidos before calling prepare repeatedly. The column table drives both the page header
// and the data band, and its field names must exist in the dataset. The whole measurement runs
// twice, without and with the total page count in the footer, so the cost of that total can be
// read from the difference.
struct Column {
    const char* field;
    double left;
    double width;
    bool money;
};

// Used for the header titles and for the data memos, which keeps each title above its values. The
// last column ends at 886.7 + 156.3 = 1043, within the 1046.9 width of the title memo.
const Column kColumns[] = {
    {"PEDIDO", 3, 48.7, false},
    {"DATA", 55.4, 61, false},
    {"CODIGO_CLIENTE", 118.5, 46.4, false},
    {"NOME_RAZAO", 167.5, 199.6, false},
    {"CIDADE", 371.7, 151.4, false},
    {"STATUS", 616, 74.6, false},
    {"QTD_FOLHAS", 696.4, 39.3, false},
    {"TOTAL_ESPERADO", 738.7, 69.5, true},
    {"TOTAL_REAL", 813.7, 68.3, true},
    {"PGTO", 886.7, 156.3, false},
};

void fill(dataset::TClientDataSet& ds, int rows) {
    using namespace varnelo::dataset;
    // The order of these calls matters: the loop below addresses the fields by position, from 0
    // for CODIGO_VENDEDOR to 11 for PGTO. A field inserted in the middle shifts the later indexes.
    ds.addField("CODIGO_VENDEDOR", ftInteger);
    ds.addField("NOME", ftString, 40);
    ds.addField("PEDIDO", ftInteger);
    ds.addField("DATA", ftDate);
    ds.addField("CODIGO_CLIENTE", ftInteger);
    ds.addField("NOME_RAZAO", ftString, 50);
    ds.addField("CIDADE", ftString, 30);
    ds.addField("STATUS", ftString, 12);
    ds.addField("QTD_FOLHAS", ftInteger);
    ds.addBcdField("TOTAL_ESPERADO", 15, 2);
    ds.addBcdField("TOTAL_REAL", 15, 2);
    ds.addField("PGTO", ftString, 40);
    ds.createDataSet();
    // 2000 rows give 100 per seller and 20 groups, while 2010 rows still give 100 each and a 21st
    // group of 10. Below 20 rows the division yields 0, and max keeps i / perSeller from dividing
    // by zero.
    const int perSeller = std::max(1, rows / 20);
    for (int i = 0; i < rows; ++i) {
        ds.append();
        ds.fields(0)->setAsInteger(100 + i / perSeller);
        ds.fields(1)->setAsString(QStringLiteral("VENDEDOR %1").arg(i / perSeller));
        ds.fields(2)->setAsInteger(500000 + i);
        // Dates run through 300 days from 1 January 2024 and then start again.
        ds.fields(3)->setAsDate(QDate(2024, 1, 1).addDays(i % 300));
        ds.fields(4)->setAsInteger(1000 + (i * 7) % 900);
        ds.fields(5)->setAsString(QStringLiteral("CLIENTE DE TESTE %1 LTDA").arg(i));
        ds.fields(6)->setAsString(QStringLiteral("SP / SAO PAULO"));
        ds.fields(7)->setAsString(QStringLiteral("APTO"));
        ds.fields(8)->setAsInteger(1 + i % 3);
        // The amount is put together as text, so no binary fraction is involved. The cents are
        // padded to two digits: row 7 gives 121.07, which without the zero would read 121.7.
        ds.fields(9)->setAsString(
            QStringLiteral("%1.%2").arg(100 + i * 3).arg(i % 100, 2, 10, QLatin1Char('0')));
        ds.fields(10)->setAsString(
            QStringLiteral("%1.%2").arg(90 + i * 3).arg((i * 7) % 100, 2, 10, QLatin1Char('0')));
        ds.fields(11)->setAsString(QStringLiteral("30/60 DD"));
        ds.post();
    }
}

// The band takes ownership of the memo; the pointer returned serves to set further properties
// while the band exists.
MemoView* memo(ReportBand* b, const QString& name, double left, double top, double width,
               const QString& text) {
    auto m = std::make_unique<MemoView>();
    m->setName(name);
    m->setBounds(left, top, width, 15.1);
    m->setText(text);
    return b->add(std::move(m));
}

std::unique_ptr<Report> orderList(bool totalPages) {
    auto r = Report::createEmpty();
    ReportPage* page = r->reportPages().at(0);
    // Set before the first band is made, because each band copies the page's printable width when
    // it is created.
    page->setOrientation(ReportPage::Orientation::Landscape);
    double top = 18.9;
    // Stacks the bands in the order of the calls, with 18.9 between them: the title at 18.9 with
    // height 68 puts the page header at 105.8. The page owns the band, and the returned pointer is
    // used to fill it.
    auto band = [&](BK kind, const QString& name, double height) {
        auto b = ReportBand::make(kind, name);
        b->setTop(top);
        top += height + 18.9;
        b->setHeight(height);
        b->setWidth(page->printableWidth());
        return page->add(std::move(b));
    };
    ReportBand* title = band(BK::ReportTitle, QStringLiteral("ReportTitle1"), 68);
    memo(title, QStringLiteral("Memo1"), 0, 4, 1046.9, QStringLiteral("Pedidos"));
    ReportBand* header = band(BK::PageHeader, QStringLiteral("PageHeader1"), 22.7);
    int n = 0;
    for (const Column& c : kColumns) {
        memo(header, QStringLiteral("H%1").arg(++n), c.left, 0, c.width, QString::fromLatin1(c.field));
    }
    ReportBand* group = band(BK::GroupHeader, QStringLiteral("GroupHeader1"), 26.5);
    // A group begins where this value changes, so the rows of one seller must be adjacent. fill
    // ensures that, since i / perSeller never decreases.
    group->setCondition(QStringLiteral("DBPedidos.\"CODIGO_VENDEDOR\""));
    memo(group, QStringLiteral("Memo14"), 0, 0, 1046.9,
         QStringLiteral("[DBPedidos.\"CODIGO_VENDEDOR\"] - [DBPedidos.\"NOME\"]"));
    ReportBand* data = band(BK::MasterData, QStringLiteral("MasterData1"), 18.9);
    // Must be the name given to attachDataSet in main and used inside the memo expressions.
    data->setDataSetName(QStringLiteral("DBPedidos"));
    // Numbering starts again, but the D prefix keeps these names apart from H1 to H10 in the
    // header.
    n = 0;
    for (const Column& c : kColumns) {
        MemoView* m = memo(data, QStringLiteral("D%1").arg(++n), c.left, 0, c.width,
                           QStringLiteral("[DBPedidos.\"%1\"]").arg(QString::fromLatin1(c.field)));
        if (c.money) {
            m->setDisplayFormat(MemoView::FormatKind::Numeric, QStringLiteral("%2.2n"));
            m->setHAlign(MemoView::HAlign::Right);
        }
    }
    ReportBand* footer = band(BK::GroupFooter, QStringLiteral("GroupFooter1"), 26.5);
    // The second argument is the name of the data band made above, so renaming that band means
    // changing the SUM and COUNT expressions too.
    memo(footer, QStringLiteral("Memo3"), 784.8, 2.2, 91,
         QStringLiteral("[SUM(<DBPedidos.\"TOTAL_REAL\">,MasterData1)]"))
        ->setDisplayFormat(MemoView::FormatKind::Numeric, QStringLiteral("%2.2n"));
    memo(footer, QStringLiteral("Memo15"), 682, 2.2, 99.8,
         QStringLiteral("[SUM(<DBPedidos.\"TOTAL_ESPERADO\">,MasterData1)]"))
        ->setDisplayFormat(MemoView::FormatKind::Numeric, QStringLiteral("%2.2n"));
    memo(footer, QStringLiteral("Memo34"), 177.1, 3.8, 171.6,
         QStringLiteral("[COUNT(MasterData1)]/[SUM(<DBPedidos.\"QTD_FOLHAS\">,MasterData1)]"));
    ReportBand* summary = band(BK::ReportSummary, QStringLiteral("ReportSummary1"), 26.5);
    memo(summary, QStringLiteral("Memo31"), 784.8, 3.8, 91,
         QStringLiteral("[SUM(<DBPedidos.\"TOTAL_REAL\">,MasterData1)]"))
        ->setDisplayFormat(MemoView::FormatKind::Numeric, QStringLiteral("%2.2n"));
    ReportBand* pageFooter = band(BK::PageFooter, QStringLiteral("PageFooter1"), 26.5);
    memo(pageFooter, QStringLiteral("Memo27"), 0, 1, 300, QStringLiteral("[Date] [Time]"));
    // The total is not known while the first pages are being laid out, which is why main also
    // prints the number of passes the engine took.
    memo(pageFooter, QStringLiteral("Memo28"), 929.8, 1, 117.2,
         totalPages ? QStringLiteral("Página [Page#] de [TotalPages#]") : QStringLiteral("Página [Page#]"));
    return r;
}

// Linux reports kilobytes, so 51200 becomes 50.0 MB. The figure covers the process since its
// start, so the second variant's peak includes the first one's.
double peakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before QGuiApplication, which picks its platform plugin when constructed. A
    // value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    // Text that is not a number becomes 0 and is raised to 1, so the dataset has at least one row.
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    dataset::TClientDataSet ds;
    fill(ds, rows);
    std::printf("rows: %d, peak memory after building the data: %.1f MB\n", rows, peakMb());
    for (bool totalPages : {false, true}) {
        auto report = orderList(totalPages);
        report->attachDataSet(QStringLiteral("DBPedidos"), ds);
        ReportEngine engine(*report);
        engine.prepare(); // warm-up: fonts, caches
        const int runs = 5;
        QElapsedTimer t;
        t.start();
        int pages = 0;
        std::size_t items = 0;
        for (int i = 0; i < runs; ++i) {
            PreparedReport r = engine.prepare();
            pages = r.pageCount();
            // Started again in each run so that the line below reports the items of one report and
            // not the sum of five.
            items = 0;
            for (const PreparedPage& p : r.pages) {
                items += p.items.size();
            }
        }
        // A mean over the runs: 500 ms in total is 100 ms per prepare, and 60 pages would then
        // print as 600 pages/s.
        double ms = double(t.nsecsElapsed()) / 1e6 / runs;
        std::printf(
            "%s: %d pages, %zu items, %.1f ms per prepare (%d pass%s), %.0f pages/s, peak memory %.1f MB\n",
            totalPages ? "with [TotalPages#]" : "page numbers only", pages, items, ms, engine.passes(),
            engine.passes() > 1 ? "es" : "", pages / (ms / 1000.0), peakMb());
    }
    return 0;
}
