/*
 * Drives the preview window and the page setup dialog through their widgets, found by object name,
 * and checks what a user would meet: page numbers, enabled buttons, painted pixels, written files.
 * Most tests build a report with pages() and hand it to Fixture, which shows the window and puts
 * its own members in place of the file chooser and the error sink. A test then sets nextPath
 * before clicking a button that asks for a file, and reads errors or the preview's state
 * afterwards. The application must exist before a widget is built, so tests without Fixture call
 * app() themselves.
 */
#include "platform/report/prepared/preparedreportfile.h"
#include "platform/report/preview/pagesetupdialog.h"
#include "platform/report/preview/previewpageview.h"
#include "platform/report/preview/reportpreview.h"
#include "reporttestsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <sys/resource.h>

using namespace varnelo::report;
using namespace varnelo::report::test;

namespace {

// QApplication keeps a reference to argc and uses argv for its whole life, so both are static like
// the instance. The first call creates it and later calls return the same one.
QApplication& app() {
    static int argc = 1;
    static char name[] = "report-preview-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

// `count` A4 pages; page i carries "Página i+1" and, on pages 1 and 3, a client line.
PreparedReport pages(int count) {
    PreparedReport report;
    for (int i = 0; i < count; ++i) {
        PreparedPage page;
        page.items.push_back(text(40, 40, 300, 20, QStringLiteral("Página %1").arg(i + 1)));
        // Page 2 gets no client line, so a search for it has a page to skip.
        if (i == 0 || i == 2)
            page.items.push_back(text(40, 600, 300, 20, QStringLiteral("Cliente %1").arg(i + 1)));
        report.pages.push_back(page);
    }
    // After the title come the depth in the tree and the zero-based page: "Cidade B" lies under
    // "Vendedor 1" and leads to the fourth page.
    const std::vector<PreparedOutlineEntry> outline = {{QStringLiteral("Vendedor 1"), 0, 0, 40},
                                                       {QStringLiteral("Cidade A"), 1, 1, 40},
                                                       {QStringLiteral("Cidade B"), 1, 3, 40},
                                                       {QStringLiteral("Vendedor 2"), 0, 4, 40}};
    for (const PreparedOutlineEntry& entry : outline) {
        // An entry must not point past the last page: pages(1) keeps only "Vendedor 1", pages(3)
        // the first two entries, and all four need five pages.
        if (entry.page < count)
            report.outline.push_back(entry);
    }
    return report;
}

// Linux gives ru_maxrss in kilobytes. It is a high-water mark that never falls, so the difference
// of two calls shows only growth beyond the earlier peak.
long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A gtest ASSERT needs a function returning void, so a missing widget is recorded as a failure
// with its name and null is still returned.
template <typename T> T* child(QWidget& w, const char* name) {
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Members are built in the order they are declared, so application has to stay above preview. The
// callbacks given to the preview capture this and work on the fixture's own members.
struct Fixture {
    // The application must exist before the window is built.
    QApplication& application = app();
    ReportPreview preview;
    QStringList errors;
    QString nextPath;

    explicit Fixture(PreparedReport report) {
        // Messages are gathered in order, so a test can check both that an error came and that no
        // other did.
        preview.setErrorSink([this](const QString& m) { errors << m; });
        preview.setFileChooser(
            [this](ReportPreview::FileAction, const QString&, const QString&) { return nextPath; });
        // The report is set before the window is shown, so the first layout already has its pages.
        preview.setReport(std::move(report));
        preview.resize(1000, 720);
        preview.show();
        // Clicks and viewport sizes mean something only once the window is really on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&preview));
    }
    void click(const char* name) { QTest::mouseClick(child<QToolButton>(preview, name), Qt::LeftButton); }
    // EdPage counts from 1 while currentPage() counts from 0.
    int shownPage() { return child<QSpinBox>(preview, "EdPage")->value(); }
};

} // namespace

TEST(ReportPreview, FormHasEveryControl) {
    Fixture f(pages(1));
    QStringList missing;
    // The missing names are collected instead of stopping at the first, so one run reports them
    // all. QWidget serves as the common base, so only the names are checked here, not the types.
    for (const char* name :
         {"BtFirst",  "BtPrior", "EdPage",    "LbPageCount", "BtNext",    "BtLast",   "CbZoom",
          "EdFind",   "BtFind",  "BtOutline", "BtPageSetup", "BtPrint",   "BtOpen",   "BtSave",
          "BtExport", "BtEdit",  "BtClose",   "Splitter",    "TvOutline", "PageView", "LbStatus"}) {
        if (!f.preview.findChild<QWidget*>(QString::fromLatin1(name)))
            missing << QString::fromLatin1(name);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
}

TEST(ReportPreview, NavigatesPages) {
    Fixture f(pages(5));
    EXPECT_EQ(child<QLabel>(f.preview, "LbPageCount")->text(), QStringLiteral("de 5"));
    EXPECT_EQ(f.shownPage(), 1);
    EXPECT_FALSE(child<QToolButton>(f.preview, "BtPrior")->isEnabled());
    f.click("BtNext");
    EXPECT_EQ(f.shownPage(), 2);
    f.click("BtLast");
    EXPECT_EQ(f.shownPage(), 5);
    // The last of five pages reads 5 in the spin box and is index 4 here.
    EXPECT_EQ(f.preview.currentPage(), 4);
    EXPECT_FALSE(child<QToolButton>(f.preview, "BtNext")->isEnabled());
    f.click("BtPrior");
    EXPECT_EQ(f.shownPage(), 4);
    f.click("BtFirst");
    EXPECT_EQ(f.shownPage(), 1);
    QSpinBox* page = child<QSpinBox>(f.preview, "EdPage");
    page->setFocus();
    // With the old number selected, the typed 3 replaces it instead of being added to its digits.
    page->selectAll();
    QTest::keyClicks(page, "3");
    QTest::keyClick(page, Qt::Key_Return);
    EXPECT_EQ(f.preview.currentPage(), 2);
}

TEST(ReportPreview, ZoomModes) {
    Fixture f(pages(3));
    auto* view = child<PreviewPageView>(f.preview, "PageView");
    view->setMinimumHeight(650);
    QComboBox* zoom = child<QComboBox>(f.preview, "CbZoom");
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand to start the zoom.
    auto choose = [&](const QString& text) {
        zoom->setCurrentIndex(zoom->findText(text));
        emit zoom->activated(zoom->currentIndex());
    };
    choose(QStringLiteral("100%"));
    // A4 is 210 mm = 793.7 pixels on the 96 dpi offscreen screen.
    EXPECT_NEAR(view->pageRect(0).width(), 210 / 25.4 * 96, 1.5);
    choose(QStringLiteral("Página inteira"));
    EXPECT_LE(view->pageRect(0).height(), view->viewport()->height());
    // The page must fit and also nearly fill the height: in a viewport 650 pixels tall it has to
    // be more than 620 and at most 650.
    EXPECT_GT(view->pageRect(0).height(), view->viewport()->height() - 30);
    choose(QStringLiteral("Largura da página"));
    // Fitting the width leaves 24 pixels of the viewport free beside the page.
    EXPECT_NEAR(view->pageRect(0).width(), view->viewport()->width() - 24, 2);
    // Small enough for every page to be in sight at once: the last page is still the one gone to.

    zoom->lineEdit()->clear();
    // A bare number without the percent sign is accepted and takes effect on Return.
    QTest::keyClicks(zoom->lineEdit(), "150");
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(view->zoomPercent(), 150);
    // 793.7 pixels at 100 % become 1190.6 at 150 %.
    EXPECT_NEAR(view->pageRect(0).width(), 1.5 * 210 / 25.4 * 96, 2);
    // Small enough for every page to be in sight at once: the last page is still the one gone to.
    zoom->lineEdit()->clear();
    QTest::keyClicks(zoom->lineEdit(), "25");
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    f.click("BtLast");
    EXPECT_EQ(f.shownPage(), 3);
    EXPECT_FALSE(child<QToolButton>(f.preview, "BtNext")->isEnabled());
}

// The lower-case "cliente" has to match "Cliente", so case is ignored. The first search includes
// the page being shown, the next goes on behind the last match, and after page 3 it starts over
// from the top.
TEST(ReportPreview, FindsTextPageAfterPage) {
    Fixture f(pages(5));
    QLineEdit* find = child<QLineEdit>(f.preview, "EdFind");
    QTest::keyClicks(find, "cliente");
    f.click("BtFind");
    EXPECT_EQ(f.preview.currentPage(), 0);
    f.click("BtFind");
    EXPECT_EQ(f.preview.currentPage(), 2);
    f.click("BtFind"); // round again
    EXPECT_EQ(f.preview.currentPage(), 0);
    find->clear();
    QTest::keyClicks(find, "fornecedor");
    // Return in the field searches just as the button does.
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_TRUE(child<QLabel>(f.preview, "LbStatus")->text().contains(QStringLiteral("não encontrado")));
}

TEST(ReportPreview, OutlineLeadsToItsPage) {
    Fixture f(pages(5));
    QTreeWidget* tree = child<QTreeWidget>(f.preview, "TvOutline");
    EXPECT_FALSE(tree->isVisible());
    f.click("BtOutline");
    EXPECT_TRUE(tree->isVisible());
    // Lets the tree that has just appeared finish its layout, because the clicks below rely on
    // item positions.
    QApplication::processEvents();
    // The depths 0, 1, 1, 0 must become two roots with two children under the first. These are
    // ASSERTs because the items are dereferenced next.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    QTreeWidgetItem* cityB = tree->topLevelItem(0)->child(1);
    EXPECT_EQ(cityB->text(0), QStringLiteral("Cidade B"));
    // Item rectangles are in viewport coordinates, so the viewport gets the click. A collapsed
    // item has no valid rectangle, so this also needs the branch to be open.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(cityB).center());
    EXPECT_EQ(f.preview.currentPage(), 3);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(tree->topLevelItem(1)).center());
    EXPECT_EQ(f.preview.currentPage(), 4);
}

TEST(ReportPreview, SavesLoadsAndRefusesDamagedFiles) {
    Fixture f(pages(3));
    QTemporaryDir dir;
    f.nextPath = dir.filePath(QStringLiteral("saved.vrp"));
    f.click("BtSave");
    // The file is compared with a newly built report, not with the one held by the preview.
    EXPECT_TRUE(PreparedReportFile::load(f.nextPath) == pages(3));

    // With one page shown first, the count of 3 after opening can only come from the file.
    f.preview.setReport(pages(1));
    f.click("BtOpen");
    EXPECT_EQ(f.preview.report().pageCount(), 3);
    EXPECT_EQ(child<QLabel>(f.preview, "LbPageCount")->text(), QStringLiteral("de 3"));

    QFile damaged(dir.filePath(QStringLiteral("damaged.vrp")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    QFile original(f.nextPath);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Only the first 100 bytes are kept, which gives a file that starts correctly and breaks off.
    damaged.write(original.readAll().left(100));
    // Closing writes out the buffer before the preview reads the file.
    damaged.close();
    f.nextPath = damaged.fileName();
    f.click("BtOpen");
    // Exactly one message also proves that the save and the good load before it reported nothing.
    ASSERT_EQ(f.errors.size(), 1);
    EXPECT_TRUE(f.errors[0].contains(damaged.fileName())) << f.errors[0].toStdString();
    EXPECT_EQ(f.preview.report().pageCount(), 3); // what was shown stays
}

TEST(ReportPreview, ExportMenuOffersTheRegistryFormats) {
    Fixture f(pages(2));
    QMenu* menu = child<QToolButton>(f.preview, "BtExport")->menu();
    ASSERT_NE(menu, nullptr);
    QStringList names;
    for (QAction* a : menu->actions())
        names << a->objectName();
    // The lists are compared in order, so a format that is added or moved has to be changed here
    // as well.
    EXPECT_EQ(names,
              (QStringList{"AcExport_text", "AcExport_html", "AcExport_xlsx", "AcExport_pdf", "AcExport_tiff",
                           "AcExport_jpeg", "AcExport_bmp", "AcExport_rtf", "AcExport_xml"}));
    QTemporaryDir dir;
    f.nextPath = dir.filePath(QStringLiteral("preview.pdf"));
    // The action is triggered directly, without opening the menu, whose popup would wait for
    // input.
    menu->findChild<QAction*>(QStringLiteral("AcExport_pdf"))->trigger();
    const ToolResult info = runTool(QStringLiteral("pdfinfo"), {f.nextPath});
    EXPECT_TRUE(info.out.contains("Pages:           2")) << info.out.toStdString() << info.err.toStdString();
    // The folder does not exist, so the file cannot be created. A count of one also shows that the
    // PDF export above gave no error.
    f.nextPath = dir.filePath(QStringLiteral("missing/folder/preview.txt"));
    menu->findChild<QAction*>(QStringLiteral("AcExport_text"))->trigger();
    EXPECT_EQ(f.errors.size(), 1);
}

TEST(ReportPreview, EditButtonCallsTheSeam) {
    Fixture f(pages(1));
    QToolButton* edit = child<QToolButton>(f.preview, "BtEdit");
    EXPECT_FALSE(edit->isEnabled());
    int calls = 0;
    // The handler receives the preview itself and may replace its report while the click is still
    // being handled: one page becomes two.
    f.preview.setEditHandler([&](ReportPreview& p) {
        ++calls;
        p.setReport(pages(2));
    });
    EXPECT_TRUE(edit->isEnabled());
    f.click("BtEdit");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(f.preview.report().pageCount(), 2);
}

TEST(ReportPreview, PrintsWithoutTheDialog) {
    Fixture f(pages(3));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    // The printer is pointed at a PDF file before the click, so the job needs no real printer and
    // can be read back.
    f.preview.printer().setOutputFormat(QPrinter::PdfFormat);
    f.preview.printer().setOutputFileName(pdf);
    // A modal print dialog would wait for a user and hold up the test.
    f.preview.setPrintDialogEnabled(false);
    f.click("BtPrint");
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join(' ').toStdString();
    // The "-" makes pdftotext write to standard output. Finding the text of page 3 shows that
    // printing reached the last page.
    const ToolResult text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(QStringLiteral("Página 3"))) << text.out.toStdString();
}

// Covers both ways a page setup is applied. Without a handler the preview changes the pages it
// already has; with one, the handler gets the chosen settings and the report it returns is shown
// instead.
TEST(ReportPreview, PageSetupRepreparesOrTurnsThePaper) {
    Fixture f(pages(2));
    PageSettings landscape{297, 210, PreparedPage::Orientation::Landscape, {5, 5, 5, 5}};
    // Takes the place of the dialog. It is given the settings in force, here the A4 width of the
    // report, and returns the chosen ones.
    f.preview.setPageSetupChooser([&](const PageSettings& current) {
        EXPECT_DOUBLE_EQ(current.widthMm, 210);
        return std::optional<PageSettings>(landscape);
    });
    f.click("BtPageSetup");
    for (const PreparedPage& p : f.preview.report().pages) {
        EXPECT_EQ(p.orientation, PreparedPage::Orientation::Landscape);
        EXPECT_DOUBLE_EQ(p.widthMm, 297);
    }
    PageSettings asked;
    f.preview.setPageSetupChooser([](const PageSettings&) {
        return std::optional<PageSettings>(
            PageSettings{210, 297, PreparedPage::Orientation::Portrait, {10, 10, 10, 10}});
    });
    f.preview.setPageSetupHandler([&](const PageSettings& s) {
        asked = s;
        // Four pages instead of two show that the handler's report replaced the old one.
        return std::optional<PreparedReport>(pages(4));
    });
    f.click("BtPageSetup");
    EXPECT_DOUBLE_EQ(asked.heightMm, 297);
    EXPECT_EQ(f.preview.report().pageCount(), 4);
}

TEST(ReportPreview, FarZoomPaintsWhatIsInSight) {
    Fixture f(pages(2));
    auto* view = child<PreviewPageView>(f.preview, "PageView");
    QComboBox* zoom = child<QComboBox>(f.preview, "CbZoom");
    // Measured after the window has been shown, so ordinary start-up and the first painting are
    // already in the peak.
    const long peakBefore = peakKb();
    zoom->lineEdit()->clear();
    QTest::keyClicks(zoom->lineEdit(), "800");
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    ASSERT_DOUBLE_EQ(view->zoomPercent(), 800);
    // repaint() paints at once, so the memory it needs is in the next reading.
    view->viewport()->repaint();
    // A whole A4 page at 800 % is 6350 x 8981 pixels, 228 MB; only the part in sight is painted.
    EXPECT_LT(peakKb() - peakBefore, 100 * 1024);
    // At eight times, "Página 1" at (42, 41) lies near the top left of the first page.
    view->horizontalScrollBar()->setValue(8 * 30);
    view->verticalScrollBar()->setValue(8 * 30);
    const QImage shot = view->viewport()->grab().toImage();
    const QRect page = view->pageRect(0);
    int dark = 0;
    // Page units are scaled by 8 and counted from the page's corner, which scrolling may have
    // moved out of view. The band of 44 to 100 by 42 to 56 units is 448 by 112 pixels, and the
    // size of the picture cuts it off where it would run past the edge.
    for (int x = page.left() + 8 * 44; x < page.left() + 8 * 100 && x < shot.width(); ++x)
        for (int y = page.top() + 8 * 42; y < page.top() + 8 * 56 && y < shot.height(); ++y)
            dark += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(dark, 200);
}

TEST(PageSetupDialog, PaperOrientationAndMargins) {
    app();
    PageSetupDialog dialog(PageSettings{210, 297, PreparedPage::Orientation::Portrait, {5, 10, 5, 10}});
    QStringList missing;
    for (const char* name : {"CbPaper", "EdWidth", "EdHeight", "RbPortrait", "RbLandscape", "EdLeft", "EdTop",
                             "EdRight", "EdBottom", "Buttons"}) {
        if (!dialog.findChild<QWidget*>(QString::fromLatin1(name)))
            missing << QString::fromLatin1(name);
    }
    ASSERT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
    auto* paper = child<QComboBox>(dialog, "CbPaper");
    // The paper is recognised from its measures alone, since the settings carry no name.
    EXPECT_EQ(paper->currentText(), QStringLiteral("A4"));
    // Turning the sheet swaps the sizes; choosing a paper keeps the orientation.
    child<QRadioButton>(dialog, "RbLandscape")->click();
    EXPECT_EQ(dialog.settings().widthMm, 297);
    EXPECT_EQ(dialog.settings().heightMm, 210);
    paper->setCurrentIndex(paper->findText(QStringLiteral("Carta")));
    // As with the zoom box, the signal that stands for a user's choice has to be sent by hand.
    emit paper->activated(paper->currentIndex());
    // "Carta" measures 215.9 x 279.4 mm, and with the sheet still turned the longer side is the
    // width.
    EXPECT_DOUBLE_EQ(dialog.settings().widthMm, 279.4);
    EXPECT_EQ(dialog.settings().orientation, PreparedPage::Orientation::Landscape);
    auto* width = child<QDoubleSpinBox>(dialog, "EdWidth");
    // A width of 250 mm fits none of the named papers, so the box changes to the custom entry.
    width->setValue(250);
    EXPECT_EQ(paper->currentText(), QStringLiteral("Personalizado"));
    // Turning the sheet and changing its size leave the margins as they were given.
    EXPECT_EQ(dialog.settings().marginsMm, QMarginsF(5, 10, 5, 10));
}

// Does without Fixture because the spy must be connected before the report is set and the window
// shown, or the first painting could be missed.
TEST(ReportPreview, FirstPageIsPainted) {
    app();
    ReportPreview preview;
    auto* view = child<PreviewPageView>(preview, "PageView");
    QSignalSpy painted(view, &PreviewPageView::pagePainted);
    preview.setReport(pages(100));
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QTRY_VERIFY(!painted.isEmpty());
    EXPECT_EQ(painted.first().first().toInt(), 0);
    // Only what is in sight is painted, not the hundred pages.
    int highest = 0;
    // The signal's first argument is the zero-based page, so the limit below allows the first
    // three pages at most.
    for (const auto& call : painted)
        highest = qMax(highest, call.first().toInt());
    EXPECT_LT(highest, 3);
    // The painted page shows its text: dark pixels in the band where "Página 1" sits.
    const QImage shot = view->viewport()->grab().toImage();
    const QRect page = view->pageRect(0);
    // The default zoom is not assumed: the scale is the page's width on screen over 793.7, its
    // width at 100 %. A page 397 pixels wide gives about 0.5, and the text's left edge at 42 is
    // then looked for at 21.
    const double s = page.width() / (210 / 25.4 * 96);
    int dark = 0;
    for (int x = page.left() + int(42 * s); x < page.left() + int(120 * s); ++x)
        for (int y = page.top() + int(41 * s); y < page.top() + int(58 * s); ++y)
            dark += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20);
}
