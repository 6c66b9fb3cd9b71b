// How fast prepared pages become PDF and how soon the preview shows its first page, for a grouped
// list of the size offices print (2000 rows, about 60 pages) and a 100-page one.
// Run: build/bench/report/bench_report (QT_QPA_PLATFORM=offscreen without a display).
#include "platform/report/export/pdfexporter.h"
#include "platform/report/prepared/preparedreportfile.h"
#include "platform/report/preview/previewpageview.h"
#include "platform/report/preview/reportpreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace varnelo::report;

namespace {

// Lays out a grouped list directly as prepared pages and times what happens to such pages
// afterwards: writing them as PDF, saving and loading them, and painting the first one in a
// preview. groupedList places the items through memo and small lambdas that share the current page
// and the vertical position y. main builds a 2000-row list and a longer one, writes a PDF once
// before pdfFigures measures, and gives the preview the report that came back from the saved file.
// Repeated timings are reduced to a median of five.
PreparedText memo(double x, double y, double w, const QString& text, bool bold = false,
                  PreparedText::HAlign align = PreparedText::HAlign::Left) {
    PreparedText t;
    t.rect = QRectF(x, y, w, 16);
    t.text = text;
    t.font.pointSize = 8;
    t.font.bold = bold;
    t.hAlign = align;
    return t;
}

// A list grouped by seller: a page header with a bar code, a group header per seller, one line of
// seven memos per row, a group footer with the total, a page footer with the page number.
PreparedReport groupedList(int rows, int rowsPerGroup) {
    // Positions use 96 units per inch, so 37.8 and 18.9 are the 10 mm and 5 mm margins set in
    // startPage. Keep both places in step when changing either.
    constexpr double Top = 37.8, Bottom = 1122.5 - 37.8, Left = 18.9;
    PreparedReport report;
    report.info.title = QStringLiteral("Pedidos por vendedor");
    PreparedPage page;
    double y = 0;
    // Replaces the page that finishPage moved away and sets y below the heading, at 97.8. The page
    // being filled is not yet in report.pages, hence the + 1 in the bar code and in the footer.
    auto startPage = [&] {
        page = PreparedPage();
        page.marginsMm = QMarginsF(5, 10, 5, 10);
        PreparedText title =
            memo(Left, Top, 718, QStringLiteral("PEDIDOS POR VENDEDOR"), true, PreparedText::HAlign::Center);
        title.font.pointSize = 12;
        title.rect.setHeight(24);
        page.items.push_back(title);
        PreparedBarcode code;
        code.kind = PreparedBarcode::Kind::Code128Auto;
        code.rect = QRectF(560, Top + 26, 170, 26);
        code.data = QStringLiteral("LISTA%1").arg(report.pageCount() + 1, 4, 10, QLatin1Char('0'));
        page.items.push_back(code);
        page.items.push_back(PreparedLine{{Left, Top + 56}, {Left + 718, Top + 56}, {1, Qt::black}});
        y = Top + 60;
    };
    // Moves the page into the report, so startPage must run before anything else is added to it.
    auto finishPage = [&] {
        page.items.push_back(memo(Left, Bottom - 16, 718,
                                  QStringLiteral("Página %1").arg(report.pageCount() + 1), false,
                                  PreparedText::HAlign::Right));
        report.pages.push_back(std::move(page));
    };
    // Breaks the page when the block would pass 1064.7, which keeps the footer's strip free. It
    // may change both page and y, so call it before placing an item or noting a position.
    auto room = [&](double height) {
        if (y + height > Bottom - 20) {
            finishPage();
            startPage();
        }
    };
    startPage();
    double total = 0;
    for (int row = 0; row < rows; ++row) {
        if (row % rowsPerGroup == 0) {
            room(40);
            const QString seller = QStringLiteral("Vendedor %1").arg(row / rowsPerGroup + 1);
            PreparedText header = memo(Left, y, 400, seller, true);
            header.fill = QColor(230, 230, 230);
            page.items.push_back(header);
            // pageCount() without + 1 is the zero-based index this page will get once it is
            // pushed. The entry comes after room(), which may have moved the header to a new page.
            report.outline.push_back({seller, 0, report.pageCount(), y});
            y += 20;
            total = 0;
        }
        room(27);
        // Values repeat predictably between 100.0 and 199.9: row 30 gives 1110 % 1000 = 110, so
        // 111.0.
        const double value = 100 + (row * 37 % 1000) / 10.0;
        total += value;
        page.items.push_back(memo(Left, y, 60, QString::number(440000 + row)));
        page.items.push_back(memo(Left + 62, y, 70, QStringLiteral("24/12/2026")));
        page.items.push_back(memo(Left + 134, y, 230, QStringLiteral("Cliente de número %1 Ltda").arg(row)));
        page.items.push_back(memo(Left + 366, y, 120, QStringLiteral("Cidade %1").arg(row % 40)));
        page.items.push_back(memo(Left + 488, y, 40, QStringLiteral("SP")));
        page.items.push_back(memo(Left + 530, y, 90, QString::number(value, 'f', 2).replace('.', ','), false,
                                  PreparedText::HAlign::Right));
        page.items.push_back(memo(Left + 622, y, 96, QStringLiteral("Boleto 28 dias"), false));
        page.items.push_back(
            memo(Left + 134, y + 11, 352, QStringLiteral("Rua das Flores, %1 - Centro").arg(row % 900 + 1)));
        y += 27;
        // The second condition closes a last group that is not full. A full group of 25 takes 20 +
        // 25 * 27 + 22 = 717 units of the 966.9 a page offers.
        if ((row + 1) % rowsPerGroup == 0 || row + 1 == rows) {
            room(22);
            PreparedText sum =
                memo(Left + 400, y, 220,
                     QStringLiteral("Total: %1").arg(QString::number(total, 'f', 2).replace('.', ',')), true,
                     PreparedText::HAlign::Right);
            sum.frame.top = PreparedPen{1, Qt::black};
            page.items.push_back(sum);
            y += 22;
        }
    }
    // The last page is still open here and would be missing from the report without this call.
    finishPage();
    return report;
}

// ru_maxrss is in kilobytes on Linux and is a high-water mark for the whole process, so it does
// not fall when a report is freed.
long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Sorts its own copy, so the caller's vector keeps the order of the runs. It needs at least one
// value; five values give the one at index 2.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The five runs write to the same path, so the size printed is that of the last one.
void pdfFigures(const char* label, const PreparedReport& report, const QString& path) {
    std::vector<double> seconds;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        PdfExporter().write(report, path);
        seconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    const double s = median(seconds);
    std::printf("%-28s %4d pages  PDF %.3f s  %.0f pages/s  (median of 5, %lld KB)\n", label,
                report.pageCount(), s, report.pageCount() / s, QFileInfo(path).size() / 1024);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("peak memory at start: %ld KB\n", peakKb());

    QElapsedTimer build;
    build.start();
    const PreparedReport list = groupedList(2000, 25);
    const double buildSeconds = build.nsecsElapsed() / 1e9;
    // A 100-page list of the same kind.
    int rows = 2000;
    // Each step adds one whole group and lays the list out again from the start. A group is
    // shorter than a page and so adds at most one, which makes the loop stop at exactly 100 pages.
    while (groupedList(rows, 25).pageCount() < 100)
        rows += 25;
    const PreparedReport hundred = groupedList(rows, 25);
    std::printf("built in code: %d pages (2000 rows) in %.3f s; %d pages (%d rows) for the long one\n",
                list.pageCount(), buildSeconds, hundred.pageCount(), rows);

    // Warm-up: fonts are found and loaded once per process.
    PdfExporter().write(list, dir.filePath(QStringLiteral("warm.pdf")));
    pdfFigures("grouped list, 2000 rows:", list, dir.filePath(QStringLiteral("list.pdf")));
    pdfFigures("grouped list, 100 pages:", hundred, dir.filePath(QStringLiteral("hundred.pdf")));

    QElapsedTimer io;
    io.start();
    const QString saved = dir.filePath(QStringLiteral("hundred.vrp"));
    PreparedReportFile::save(hundred, saved);
    const double saveSeconds = io.nsecsElapsed() / 1e9;
    io.restart();
    const PreparedReport loaded = PreparedReportFile::load(saved);
    std::printf("prepared file, 100 pages: save %.3f s, load %.3f s, %lld KB\n", saveSeconds,
                io.nsecsElapsed() / 1e9, QFileInfo(saved).size() / 1024);

    // Time from handing the 100 pages to a new preview until its first page is painted.
    std::vector<double> firstPaint;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        // A new preview for each run makes the first paint start from an empty window each time.
        ReportPreview preview;
        auto* view = preview.findChild<PreviewPageView*>(QStringLiteral("PageView"));
        bool painted = false;
        // Connected before the report is set and the window shown, so the first paint cannot be
        // missed. The flag keeps later repaints of page 0 from adding further values.
        QObject::connect(view, &PreviewPageView::pagePainted, [&](int page) {
            if (page == 0 && !painted) {
                painted = true;
                firstPaint.push_back(timer.nsecsElapsed() / 1e6);
            }
        });
        preview.setReport(loaded);
        preview.resize(1000, 720);
        preview.show();
        // Painting happens in the event loop, which has to be driven by hand here because
        // app.exec() is not called. Only the signal for page 0 ends the wait.
        while (!painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // front() is still the first run, since median sorted a copy.
    std::printf("preview, 100 pages: first page painted after %.1f ms (median of 5; first run %.1f ms)\n",
                median(firstPaint), firstPaint.front());
    std::printf("peak memory: %ld KB\n", peakKb());
    return 0;
}
