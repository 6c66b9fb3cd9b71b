/*
 * Tests a DataGrid that ties a QTableView to a TClientDataSet: what the cells show, and how the
 * view's current row and the dataset's cursor follow each other. Moves in the view pass through
 * the grid to the dataset, where they may post an edit and fail; moves, deletes and filters in the
 * dataset come back to the view through the model. Record numbers start at 1 and model rows at 0,
 * so the checks are shifted by one throughout. Painting must read rows without moving the cursor
 * or ending an edit, which a second listener on the same dataset verifies.
 */
#include "platform/core/error.h"
#include "platform/dataset/datasetlistener.h"
#include "platform/dataset/rowappender.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/scriptedprompts.h"
#include "tests/platform/ui/uitestmain.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using varnelo::dataset::TClientDataSet;
using varnelo::ui::CellStyle;
using varnelo::ui::DataGrid;
using varnelo::ui::DataSetTableModel;
using varnelo::ui::GridColumn;

namespace {

// PEDIDO, TOTAL (amount mask), DATA, STATUS; `rows` rows with order numbers 1..rows.
std::unique_ptr<TClientDataSet> orders(int rows) {
    auto ds = std::make_unique<TClientDataSet>();
    ds->addField("PEDIDO", varnelo::dataset::ftInteger);
    ds->addField("TOTAL", varnelo::dataset::ftFloat);
    ds->addField("DATA", varnelo::dataset::ftDate);
    ds->addField("STATUS", varnelo::dataset::ftString, 20);
    ds->createDataSet();
    // The appender addresses fields by position, so the indexes below must match the order of the
    // addField calls above.
    auto app = ds->beginLoad();
    for (int i = 1; i <= rows; ++i) {
        app.setInt32(0, i);
        app.setDouble(1, 1234.5 * i);
        // The offset is i, not i - 1, so order 1 falls on 2 January and order 2 on 3 January. The
        // remainder keeps the dates within 300 days however many rows are loaded.
        app.setDate(2, QDate(2024, 1, 1).addDays(i % 300));
        app.setString(3, i % 2 ? QStringLiteral("APTO") : QStringLiteral("EXCLUIR"));
        app.commitRow();
    }
    app.finish();
    // Tests start with the cursor on the first row, whatever position the load left it in.
    ds->first();
    return ds;
}

// Another view of the same dataset, counting what it is told.
struct Watcher : varnelo::dataset::DataSetListener {
    int cursorMoves = 0;
    int stateChanges = 0;
    int rowChanges = 0;
    void rowsReset(TClientDataSet&) override { ++rowChanges; }
    void rowChanged(TClientDataSet&, int) override { ++rowChanges; }
    void cursorMoved(TClientDataSet&, int) override { ++cursorMoves; }
    void stateChanged(TClientDataSet&) override { ++stateChanges; }
};

// Member order matters here. The application must exist before the QTableView is built, and
// because members are destroyed in reverse, the view goes away before the dataset it shows.
struct Fixture {
    explicit Fixture(int rows = 10) : ds(orders(rows)) {
        view.resize(600, 300);
        grid = new DataGrid(&view);
        // The grid's column order differs from the field order: DATA is column 1 and TOTAL column
        // 2, while in the dataset TOTAL is field 1 and DATA field 2. The column numbers in the
        // tests refer to this list.
        grid->setColumns({{"PEDIDO", "Pedido", {}, {}},
                          {"DATA", "Data", {}, {}},
                          {"TOTAL", "Total", "#,###,###,##0.00", {}},
                          {"STATUS", "Status", {}, Qt::AlignCenter}});
        grid->setDataSet(ds.get());
    }
    QApplication& app = varnelo::ui::test::app();
    std::unique_ptr<TClientDataSet> ds;
    QTableView view;
    DataGrid* grid = nullptr;
};

} // namespace

TEST(DataGrid, ModelPassesTheTesterThroughResetsAndEdits) {
    Fixture f;
    // In Fatal mode the tester aborts as soon as the model breaks the rules of Qt's item models,
    // for example by changing its row count without announcing it. The steps below therefore test
    // the notifications as much as the values checked.
    QAbstractItemModelTester tester(&f.grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Odd orders are APTO and even ones EXCLUIR, so five of the ten rows pass the filter.
    f.ds->setFilter("STATUS = 'APTO'");
    f.ds->setFiltered(true);
    EXPECT_EQ(f.grid->model().rowCount(), 5);
    f.ds->setFiltered(false);
    f.ds->addIndex("IDX_TOTAL", "TOTAL", {}, {true, false});
    // The index sorts TOTAL in descending order. TOTAL grows with the order number, so order 10
    // comes to row 0.
    f.ds->setIndexName("IDX_TOTAL");
    EXPECT_EQ(f.grid->model().data(f.grid->model().index(0, 0)).toString(), "10");
    f.ds->append();
    f.ds->fieldByName("PEDIDO")->setAsInteger(99);
    f.ds->post();
    f.ds->deleteRecord();
    f.ds->close();
    EXPECT_EQ(f.grid->model().rowCount(), 0);
}

TEST(DataGrid, CellsShowDisplayFormatsTitlesAndAlignment) {
    Fixture f;
    auto& m = f.grid->model();
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), "Total");
    EXPECT_EQ(m.headerData(2, Qt::Horizontal, DataSetTableModel::FieldNameRole).toString(), "TOTAL");
    // Row 1 is order 2, so its total is 2 * 1234.5 = 2469. The display role gives it through the
    // mask, while RawValueRole gives the unformatted number.
    EXPECT_EQ(m.data(m.index(1, 2)).toString(), "2.469,00");
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), "03/01/2024");
    EXPECT_DOUBLE_EQ(m.data(m.index(1, 2), DataSetTableModel::RawValueRole).toDouble(), 2469.0);
    EXPECT_EQ(m.data(m.index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    // TOTAL was given no alignment, so the right alignment comes from the grid's own default,
    // unlike the centred STATUS column above.
    EXPECT_EQ(m.data(m.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    // Reading other rows leaves the cursor where it was.
    f.ds->setRecNo(4);
    EXPECT_EQ(m.data(m.index(8, 0)).toString(), "9");
    EXPECT_EQ(f.ds->recNo(), 4);
}

// Checks each direction in turn: a dataset move changes the view's current row, and a move in the
// view, by code or by key, changes the record number. Record 7 is row 6, and row 2 is record 3.
TEST(DataGrid, CurrentRowIsTheCursorBothWays) {
    Fixture f;
    f.view.show();
    f.ds->setRecNo(7);
    EXPECT_EQ(f.view.currentIndex().row(), 6);
    f.view.setCurrentIndex(f.grid->model().index(2, 1));
    EXPECT_EQ(f.ds->recNo(), 3);
    QTest::keyClick(&f.view, Qt::Key_Down);
    EXPECT_EQ(f.ds->recNo(), 4);
    f.ds->last();
    EXPECT_EQ(f.view.currentIndex().row(), 9);
    // A grid that selects whole rows highlights the cursor's row.
    f.view.setSelectionBehavior(QAbstractItemView::SelectRows);
    f.ds->setRecNo(5);
    const QModelIndexList rows = f.view.selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].row(), 4);
}

// A row under edit whose required field is empty: moving away fails in the post.
TEST(DataGrid, AFailedPostReachesTheGuardAndTheViewStaysOnTheRow) {
    Fixture f;
    // The field is made required after the rows are loaded, so setNull below leaves an edit that
    // cannot be posted.
    f.ds->fieldByName("PEDIDO")->setRequired(true);
    f.view.show();
    f.ds->setRecNo(2);
    f.ds->edit();
    f.ds->fieldByName("PEDIDO")->setNull();

    QStringList caught;
    QObject* caughtSender = nullptr;
    // The guard receives the handler as a function and decides how to run it. It catches the error
    // here because an exception must not travel up through Qt's event and signal code.
    f.grid->setGuard([&](QObject* sender, const std::function<void()>& handler) {
        try {
            handler();
        } catch (const varnelo::Error& e) {
            caught << e.message();
            caughtSender = sender;
        }
    });
    // Moving to row 5 makes the dataset post the edit first. The post throws, so the record stays
    // in Edit state at record 2, and the view must return to row 1 or the two would disagree.
    f.view.setCurrentIndex(f.grid->model().index(5, 0));
    EXPECT_EQ(caught, QStringList({"Campo 'PEDIDO' deve ter um valor"}));
    EXPECT_EQ(caughtSender, &f.view);
    EXPECT_EQ(f.ds->recNo(), 2);
    EXPECT_EQ(f.ds->state(), varnelo::dataset::TClientDataSet::State::Edit);
    EXPECT_EQ(f.view.currentIndex().row(), 1);

    // Without a guard the error is shown in a box, and still not lost.
    f.grid->setGuard({});
    // The scripted prompts stand in for the error box, so the test does not wait for a user. They
    // are declared before the scope object built on them and so outlive it.
    varnelo::ui::ScriptedPrompts prompts;
    varnelo::ui::ScopedPrompts scoped(prompts);
    QTest::keyClick(&f.view, Qt::Key_Down);
    EXPECT_EQ(prompts.errors(), QStringList({"Campo 'PEDIDO' deve ter um valor"}));
    EXPECT_EQ(f.ds->recNo(), 2);
    EXPECT_EQ(f.view.currentIndex().row(), 1);
}

// Deleting the row under the cursor: the view follows the dataset instead of asking it for a row by
// the numbering it had before (which failed with "fora do intervalo" on the last rows).
TEST(DataGrid, DeletingTheCurrentRowLeavesTheViewOnTheDataSetsRow) {
    struct Case {
        const char* name;
        int rows;
        int deleteAt;
    };
    // The cases cover deletes with a row after, a row before, both, and neither. Deleting the last
    // row is the hard one, since its old number no longer exists afterwards.
    for (const Case& c : {Case{"last of two", 2, 2}, Case{"first of two", 2, 1}, Case{"middle", 5, 3},
                          Case{"last of five", 5, 5}, Case{"only", 1, 1}}) {
        SCOPED_TRACE(c.name);
        Fixture f(c.rows);
        f.view.show();
        QStringList caught;
        f.grid->setGuard([&](QObject*, const std::function<void()>& handler) {
            try {
                handler();
            } catch (const varnelo::Error& e) {
                caught << e.message();
            }
        });
        f.ds->setRecNo(c.deleteAt);
        f.view.setCurrentIndex(f.grid->model().index(c.deleteAt - 1, 0));
        // Errors can surface in two ways: thrown from deleteRecord itself, or caught by the guard
        // while the view reacts. Both are checked.
        ASSERT_NO_THROW(f.ds->deleteRecord());
        EXPECT_TRUE(caught.isEmpty()) << caught.join("; ").toStdString();
        EXPECT_EQ(f.ds->recordCount(), c.rows - 1);
        EXPECT_EQ(f.grid->model().rowCount(), c.rows - 1);
        // After the only row is deleted there is no record to compare with, so only the counts are
        // checked.
        if (c.rows > 1) {
            EXPECT_EQ(f.view.currentIndex().row(), f.ds->recNo() - 1);
        }
    }
}

TEST(DataGrid, StripesAndStylerColourCells) {
    Fixture f;
    f.grid->setStripes(Qt::lightGray, Qt::white);
    // The styler runs on top of the stripes. It sets the font for whole EXCLUIR rows but a
    // background just for column 0 of order 3, so the next cell of that row must keep its stripe.
    f.grid->setCellStyler([](const DataSetTableModel::RowValues& row, int column, CellStyle& s) {
        if (row.text("STATUS") == "EXCLUIR") {
            s.font = QColor(0x80, 0, 0);
            s.bold = s.italic = true;
        }
        if (column == 0 && row.value("PEDIDO").toInt() == 3)
            s.background = Qt::yellow;
    });
    auto& m = f.grid->model();
    EXPECT_EQ(m.data(m.index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
    EXPECT_EQ(m.data(m.index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(m.data(m.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0, 0));
    EXPECT_TRUE(m.data(m.index(1, 1), Qt::FontRole).value<QFont>().italic());
    // A cell whose style changes no font attribute gives an invalid FontRole value, which leaves
    // the view's own font in use.
    EXPECT_FALSE(m.data(m.index(0, 1), Qt::FontRole).isValid());
    EXPECT_EQ(m.data(m.index(2, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_EQ(m.data(m.index(2, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
}

TEST(DataGrid, TitleClicksKeysAndColumnVisibility) {
    Fixture f;
    f.view.show();
    QSignalSpy titles(f.grid, &DataGrid::titleClicked);
    QSignalSpy keys(f.grid, &DataGrid::keyPressed);
    QHeaderView* h = f.view.horizontalHeader();
    // The click goes 5 pixels into section 2, measured in viewport coordinates, so it lands on the
    // TOTAL title and not on a resize edge.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 5, 5));
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.at(0).at(1).toString(), "TOTAL");
    for (Qt::Key k : {Qt::Key_F5, Qt::Key_F6, Qt::Key_Return})
        QTest::keyClick(&f.view, k);
    ASSERT_EQ(keys.count(), 3);
    EXPECT_EQ(keys.at(0).at(0).toInt(), Qt::Key_F5);
    EXPECT_EQ(keys.at(2).at(0).toInt(), Qt::Key_Return);

    // The field name is matched without regard to case: hiding "total" must hide the column
    // declared as TOTAL.
    f.grid->setColumnVisible("total", false);
    EXPECT_TRUE(f.view.isColumnHidden(2));
    EXPECT_FALSE(f.grid->columnVisible("TOTAL"));
    f.grid->setColumnVisible("TOTAL", true);
    EXPECT_TRUE(f.grid->columnVisible("TOTAL"));
}

TEST(DataGrid, LargeDataSetFormatsOnlyVisibleRows) {
    Fixture f(100000);
    int styled = 0;
    // Each styler call counts as one cell being formatted, which makes the amount of work visible
    // to the test.
    f.grid->setCellStyler([&styled](const DataSetTableModel::RowValues&, int, CellStyle&) { ++styled; });
    f.view.show();
    QTest::qWait(20);
    f.view.grab();
    EXPECT_GT(styled, 0);
    EXPECT_LT(styled, 2000); // a screenful, not 400000 cells
    f.ds->last();
    f.view.grab();
    EXPECT_EQ(f.view.currentIndex().row(), 99999);
    EXPECT_EQ(f.grid->model().data(f.grid->model().index(99999, 0)).toString(), "100000");
}

TEST(DataGrid, PaintingAndScrollingLeaveTheCursorAlone) {
    Fixture f(1000);
    QAbstractItemModelTester tester(&f.grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    f.grid->setStripes(Qt::lightGray, Qt::white);
    f.grid->setCellStyler([](const DataSetTableModel::RowValues& row, int, CellStyle& s) {
        s.bold = row.text("STATUS") == "EXCLUIR";
    });
    f.view.show();
    f.ds->setRecNo(3);
    // The listener is attached after setRecNo, so only what painting and scrolling cause is
    // counted.
    Watcher w;
    f.ds->addListener(&w);
    auto paintAndScroll = [&f] {
        f.view.grab();
        QScrollBar* bar = f.view.verticalScrollBar();
        // Visits the middle, the end and then the top, painting after each step so that rows far
        // from the cursor are really read.
        for (int v : {bar->maximum() / 2, bar->maximum(), 0}) {
            bar->setValue(v);
            f.view.grab();
        }
        f.view.scrollTo(f.grid->model().index(700, 0));
        f.view.grab();
    };
    paintAndScroll();
    EXPECT_EQ(w.cursorMoves, 0);
    EXPECT_EQ(f.ds->recNo(), 3);
    EXPECT_EQ(f.grid->model().data(f.grid->model().index(700, 0)).toString(), "701");
    // Row 699 is order 700, an even number and so an EXCLUIR row, which the styler makes bold.
    EXPECT_TRUE(f.grid->model().data(f.grid->model().index(699, 3), Qt::FontRole).value<QFont>().bold());

    // An edit in progress is neither posted nor hidden by painting other rows.
    f.ds->edit();
    f.ds->fieldByName("STATUS")->setAsString("EXCLUIR");
    f.ds->fieldByName("TOTAL")->setAsFloat(1.5);
    // edit and the field changes may notify the listener themselves, so the counts are cleared
    // here. Assigning a fresh value keeps the same registered object.
    w = Watcher{};
    paintAndScroll();
    EXPECT_EQ(w.cursorMoves, 0);
    EXPECT_EQ(w.stateChanges, 0);
    EXPECT_EQ(w.rowChanges, 0);
    EXPECT_EQ(f.ds->state(), TClientDataSet::State::Edit);
    auto& m = f.grid->model();
    // Row 2 is the record under edit, so it must show the buffer's 1.5, and its bold font must
    // follow the unposted STATUS. The next row still shows its stored total, 4 * 1234.5 = 4938.
    EXPECT_EQ(m.data(m.index(2, 2)).toString(), "1,50");
    EXPECT_TRUE(m.data(m.index(2, 0), Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m.data(m.index(3, 2)).toString(), "4.938,00");
    f.ds->fieldByName("TOTAL")->setAsFloat(2.5);
    EXPECT_EQ(m.data(m.index(2, 2)).toString(), "2,50"); // the buffer as it is now
    f.ds->cancel();
    // Cancelling drops the buffer, and the cell goes back to the stored total, 3 * 1234.5 =
    // 3703.5.
    EXPECT_EQ(m.data(m.index(2, 2)).toString(), "3.703,50");
    // The dataset was given a pointer to this local object, and the object is destroyed before the
    // fixture, so it must be detached here.
    f.ds->removeListener(&w);
}

// Only the current cell takes the highlight; the rest of its row keeps the colours its rules give,
// even on a view whose form asked for whole-row selection.
TEST(DataGrid, OnlyTheCurrentCellIsHighlighted) {
    QApplication& app = varnelo::ui::test::app();
    (void)app;
    auto ds = orders(10);
    QTableView view;
    // Whole-row selection is set before the grid is attached, as a form would do it, so the grid
    // has to cope with a view already set up that way.
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.resize(600, 300);
    auto* grid = new DataGrid(&view);
    grid->setColumns({{"PEDIDO", "Pedido", {}, {}}, {"DATA", "Data", {}, {}}, {"STATUS", "Status", {}, {}}});
    grid->setDataSet(ds.get());
    grid->setCellStyler(
        [](const DataSetTableModel::RowValues&, int, CellStyle& s) { s.background = Qt::yellow; });
    view.show();
    QApplication::processEvents();
    // The highlight is compared with the Active palette colour below, so the view asks for focus
    // before it is painted.
    view.setFocus();
    ds->setRecNo(3);
    view.setCurrentIndex(grid->model().index(2, 1));
    QApplication::processEvents();
    ASSERT_EQ(ds->recNo(), 3);

    const QImage shot = view.viewport()->grab().toImage();
    const auto colourAt = [&](int row, int column) {
        const QRect r = view.visualRect(grid->model().index(row, column));
        // visualRect uses viewport coordinates, matching an image grabbed from the viewport. A
        // pixel just inside the corner shows the background and avoids the text.
        return QColor(shot.pixel(r.topLeft() + QPoint(1, 1)));
    };
    // The style may shade its highlight a little.
    const auto near = [](const QColor& a, const QColor& b) {
        return qAbs(a.red() - b.red()) < 16 && qAbs(a.green() - b.green()) < 16 &&
               qAbs(a.blue() - b.blue()) < 16;
    };
    const QColor highlight = view.palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_TRUE(near(colourAt(2, 1), highlight)) << colourAt(2, 1).name().toStdString();
    for (int column : {0, 2}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(colourAt(2, column), QColor(Qt::yellow)); // same row, other cells
        EXPECT_FALSE(view.selectionModel()->isSelected(grid->model().index(2, column)));
    }
    // The cell above the current one, in the same column, must also keep its colour, which rules
    // out column highlighting.
    EXPECT_EQ(colourAt(1, 1), QColor(Qt::yellow));
}
