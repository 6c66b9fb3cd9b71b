/*
 * Checks the order list's grid tools at two levels: SQL text helpers and an in-memory index sort
 * called directly, then sorting, filtering, column choice, search and totals driven through the
 * real window. The window tests build the inbox fixture with an OrderGridTools attached, show the
 * form, click or type, and read the outcome back from the orders query, the grid model or the
 * labels. A click that opens a modal dialog does not return until that dialog closes, so the code
 * that answers the dialog must be queued before the click. Walking the orders query moves its
 * cursor, so tests that depend on the current row set it themselves.
 */
#include "platform/text/numberformat.h"
#include "platform/ui/datagrid.h"
#include "platform/win/userregistrystore.h"
#include "src/inbox/gridsorter.h"
#include "src/inbox/ordergridtools.h"
#include "src/inbox/orderstatuscommands.h"
#include "src/inbox/queryfilter.h"
#include "src/inbox/sqltext.h"
#include "src/inbox/tformfiltro.h"
#include "tests/src/inbox/orders/inboxfixture.h"
#include "tests/support/findcontrol.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

using varnelo::inbox::GridSorter;
using varnelo::inbox::OrderGridTools;
using varnelo::inbox::QueryFilter;
using varnelo::test::InboxFixture;

namespace {

// The base part is built first, so the list is already loaded when OrderGridTools receives it.
struct ToolsFixture : InboxFixture {
    ToolsFixture() : tools(new OrderGridTools(*list)) {}
    // Reads the field from the listed rows in the query's present order. The walk leaves the
    // cursor past the last row, unlike orderNumbers(), which goes back to the first. This overload
    // hides the base's column(), which takes SQL, so that one needs InboxFixture:: in front.
    QList<int> column(const char* field) const {
        QList<int> out;
        auto& q = orders();
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(field)->asInteger();
        return out;
    }
    OrderGridTools* tools;
};

// Runs `step` on the next modal dialog once it shows.
void onNextDialog(std::function<void(QWidget*)> step) {
    // A zero timer fires as soon as an event loop runs, which here is the loop of the dialog the
    // click opens. The step is copied into the lambda because this function has returned by then,
    // and it must close the dialog or the click never comes back.
    QTimer::singleShot(0, [step] {
        QWidget* d = QApplication::activeModalWidget();
        // Inside a lambda ASSERT_TRUE leaves only the lambda: the failure is recorded, step is not
        // run on a null pointer, and the test itself goes on.
        ASSERT_TRUE(d);
        step(d);
    });
}

} // namespace

TEST(GridStatements, ReorderAndInsertCondition) {
    // The old ORDER BY goes with its whole list and the line break before it; the new order, a
    // column position here, follows after a single space.
    EXPECT_EQ(GridSorter::reorderedSql("select a from t where x = 1\n ORDER BY a, b", "2 desc"),
              "select a from t where x = 1 ORDER BY 2 desc");
    EXPECT_EQ(GridSorter::reorderedSql("select a from t", "1"), "select a from t ORDER BY 1");
    // The new condition goes directly after WHERE, in parentheses, so that one containing OR would
    // still count as a single term beside the conditions already there.
    EXPECT_EQ(QueryFilter::insertCondition("select a from t WHERE b = 1 order by a", "a = :X"),
              "select a from t WHERE (a = :X) and b = 1 order by a");
    // The two spaces are part of the expected text: the one before the old "order by" stays, and
    // the inserted WHERE brings its own.
    EXPECT_EQ(QueryFilter::insertCondition("select a from t order by a", "a = :X"),
              "select a from t  WHERE (a = :X) order by a");
    EXPECT_EQ(QueryFilter::insertCondition("select a from t", "a = :X"), "select a from t WHERE (a = :X)");
    // The name is matched without regard to case, "o" finding the alias O. The FROM inside
    // SUBSTRING must not be taken for the end of the select list, nor the commas inside
    // parentheses for column breaks.
    EXPECT_EQ(
        varnelo::inbox::SqlText::columnExpression(
            "SELECT T.A, CAST(SUBSTRING(T.O FROM 1 FOR 9) AS VARCHAR(9)) AS O, CAST(NULL AS DATE) AS D, "
            "(SELECT FIRST 1 X FROM U WHERE U.A = T.A) AS S, COALESCE(T.R, 'NÃO') AS R\nFROM T WHERE 1 = 1",
            "o"),
        "CAST(SUBSTRING(T.O FROM 1 FOR 9) AS VARCHAR(9))");
    const QString list =
        "SELECT T.A, CAST(NULL AS DATE) AS D, (SELECT FIRST 1 X FROM U, V) AS S, T.B AS BB\nFROM T";
    // A column is known by its alias, or by its bare name if it has none: T.A answers to A, while
    // T.B AS BB answers to BB and no longer to B. X exists only inside the sub-select, so it gives
    // an empty text too.
    const struct {
        const char* name;
        const char* expression;
    } columns[] = {{"A", "T.A"},
                   {"D", "CAST(NULL AS DATE)"},
                   {"S", "(SELECT FIRST 1 X FROM U, V)"},
                   {"BB", "T.B"},
                   {"B", ""},
                   {"X", ""}};
    for (const auto& c : columns)
        EXPECT_EQ(varnelo::inbox::SqlText::columnExpression(list, c.name), c.expression) << c.name;
    // Clauses of sub-selects and quoted text are not the statement's own.
    const QString sub = "select (select 1 from u where u.a = t.a order by 1) as x, 'where ' as y from t "
                        "where b = 1 order by 2";
    EXPECT_EQ(QueryFilter::insertCondition(sub, "c = :X"),
              "select (select 1 from u where u.a = t.a order by 1) as x, 'where ' as y from t where (c = :X) "
              "and b = 1 order by 2");
    // The only ORDER BY belongs to the sub-select, so the new one is appended and the inner one
    // left alone.
    EXPECT_EQ(GridSorter::reorderedSql("select (select 1 from u order by 1) from t", "1 desc"),
              "select (select 1 from u order by 1) from t ORDER BY 1 desc");
}

TEST(GridTools, IndexSortOfTheRowsInMemory) {
    varnelo::test::widgetApp();
    varnelo::ui::ScriptedPrompts prompts;
    varnelo::dataset::TClientDataSet ds;
    ds.addField("A", varnelo::dataset::ftInteger);
    ds.addField("B", varnelo::dataset::ftString, 5);
    ds.createDataSet();
    // Entered as "yzx", an order none of the checks below expects, so a sort that did nothing
    // would show. The value 2 occurs twice in A to make the second key matter.
    for (auto [a, b] : {std::pair{2, "y"}, {1, "z"}, {2, "x"}}) {
        ds.append();
        ds.fieldByName("A")->setAsInteger(a);
        ds.fieldByName("B")->setAsString(b);
        ds.post();
    }
    // Joins the B values in the order the active index gives, so one short string stands for the
    // row order.
    const auto bs = [&ds] {
        QString out;
        for (ds.first(); !ds.eof(); ds.next())
            out += ds.fieldByName("B")->asString();
        return out;
    };
    // True asks for descending order: z, y, x.
    GridSorter::indexSort(ds, "B", true, prompts);
    EXPECT_EQ(bs(), "zyx");
    EXPECT_EQ(ds.indexName(), "IDX_B");
    // Ascending by A, then B: (1,z), (2,x), (2,y), which reads "zxy".
    GridSorter::indexSort(ds, "A;B", false, prompts);
    EXPECT_EQ(bs(), "zxy");
    // A field that does not exist must leave the previous sort in force and produce one message
    // instead of an exception reaching the caller.
    GridSorter::indexSort(ds, "NOPE", false, prompts);
    EXPECT_EQ(bs(), "zxy"); // unchanged
    ASSERT_EQ(prompts.informations().size(), 1);
    EXPECT_TRUE(prompts.informations()[0].startsWith("Não é possível ordenar por essa coluna: "));
}

TEST(GridTools, ThreeTitleClicksSortUpDownUp) {
    ToolsFixture f;
    f.form->show();
    QHeaderView* h = f.ui<QTableView>("Grade1")->horizontalHeader();
    const int col = f.list->Grade1().model().columnOfField("CODIGO_CLIENTE");
    // Only the column's own values are compared, so orders that share a client code may come in
    // any sequence among themselves.
    QList<int> sorted = f.column("CODIGO_CLIENTE");
    std::sort(sorted.begin(), sorted.end());
    QList<int> reversed(sorted.rbegin(), sorted.rend());
    const QList<QList<int>> expected{sorted, reversed, sorted};
    for (int click = 0; click < 3; ++click) {
        // The middle of the section keeps the click away from the title's borders, where the
        // header handles resizing instead.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, 4));
        EXPECT_EQ(f.column("CODIGO_CLIENTE"), expected[click]) << click;
    }
    // The window's sort works by rewriting the statement with the column's position. The third
    // click is ascending again, so nothing may follow the 4.
    EXPECT_TRUE(f.orders().SQL().endsWith(" ORDER BY 4"));
    EXPECT_TRUE(f.prompts.informations().isEmpty());
}

TEST(GridTools, FilterToggleAndEmptyValues) {
    ToolsFixture f;
    f.form->show();
    // The unfiltered count is the yardstick for each step below: equal when no filter holds,
    // smaller when one does.
    const int all = f.orders().recordCount();
    // An empty value filters nothing, and the next click opens the dialog again.
    for (int round = 0; round < 2; ++round) {
        bool shown = false;
        onNextDialog([&shown](QWidget* d) {
            shown = d->objectName() == "FormFiltro";
            d->findChild<QPushButton*>("BtOk")->click();
        });
        QTest::mouseClick(f.ui<QPushButton>("BtFiltrar"), Qt::LeftButton);
        EXPECT_TRUE(shown) << round;
        EXPECT_FALSE(f.tools->filters().filtered(f.orders()));
        EXPECT_EQ(f.orders().recordCount(), all);
    }
    // "ENTRE" with one value is no filter either.
    onNextDialog([](QWidget* d) {
        // The cast relies on the filter dialog being the next modal one; the first loop checked
        // its object name.
        auto* dialog = static_cast<varnelo::inbox::TFormFiltro*>(d);
        varnelo::test::findControl<QComboBox>(*dialog, "CCondicoes")->setCurrentText("ENTRE");
        // Choosing ENTRE brings up the second value field and numbers the first label. Only the
        // first value is filled in below, so the range stays incomplete.
        EXPECT_FALSE(varnelo::test::findControl<QLineEdit>(*dialog, "EValor2")->isHidden());
        EXPECT_EQ(varnelo::test::findControl<QLabel>(*dialog, "LValor1")->text(), "Valor 1");
        varnelo::test::findControl<QLineEdit>(*dialog, "EValor1")->setText("1");
        QTest::mouseClick(varnelo::test::findControl<QPushButton>(*dialog, "BtOk"), Qt::LeftButton);
    });
    QTest::mouseClick(f.ui<QPushButton>("BtFiltrar"), Qt::LeftButton);
    EXPECT_FALSE(f.tools->filters().filtered(f.orders()));

    // A real filter: status contains "APT".
    onNextDialog([](QWidget* d) {
        auto* dialog = static_cast<varnelo::inbox::TFormFiltro*>(d);
        // The fields are offered by the grid's titles.
        EXPECT_GE(varnelo::test::findControl<QComboBox>(*dialog, "CCampos")->findText("Nome do Cliente"), 0);
        varnelo::test::findControl<QComboBox>(*dialog, "CCampos")->setCurrentText("Status");
        EXPECT_EQ(varnelo::test::findControl<QComboBox>(*dialog, "CCampos")->currentText(), "Status");
        varnelo::test::findControl<QComboBox>(*dialog, "CCondicoes")->setCurrentText("CONTENHA");
        // Typed in lower case as key events, to show that the field turns it into capitals before
        // the filter uses it.
        QTest::keyClicks(varnelo::test::findControl<QLineEdit>(*dialog, "EValor1"), "apt");
        EXPECT_EQ(varnelo::test::findControl<QLineEdit>(*dialog, "EValor1")->text(), "APT");
        QTest::mouseClick(varnelo::test::findControl<QPushButton>(*dialog, "BtOk"), Qt::LeftButton);
    });
    QTest::mouseClick(f.ui<QPushButton>("BtFiltrar"), Qt::LeftButton);
    ASSERT_TRUE(f.tools->filters().filtered(f.orders()));
    // Without at least one row the loop below would pass without checking anything.
    ASSERT_GT(f.orders().recordCount(), 0);
    // The filtered query made its fields anew; they still carry the titles.
    EXPECT_EQ(f.orders().fieldByName("TOTAL_ESPERADO")->displayLabel(), "Total Esperado");
    EXPECT_LT(f.orders().recordCount(), all);
    for (f.orders().first(); !f.orders().eof(); f.orders().next())
        EXPECT_EQ(f.orders().fieldByName("STATUS")->asString(), "APTO");

    // Pressing again removes it without a dialog.
    bool dialog = false;
    // onNextDialog would report a failure when no dialog appears, which is the wanted outcome
    // here. If one does appear, it is noted and closed so that the click can return.
    QTimer::singleShot(0, [&dialog] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            dialog = true;
            d->close();
        }
    });
    QTest::mouseClick(f.ui<QPushButton>("BtFiltrar"), Qt::LeftButton);
    // With no dialog there is no nested event loop, so the timer gets its chance here. Without the
    // wait the flag would prove nothing, and the lambda could outlive the local it refers to.
    QTest::qWait(10);
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(f.tools->filters().filtered(f.orders()));
    EXPECT_EQ(f.orders().recordCount(), all);

    // A filter that cannot run (a value of the wrong type) puts the statement back and says so.
    f.prompts.clear();
    // PEDIDO holds numbers, so "abc" makes the filtered query fail. The checks after the click
    // want all three effects: no filter active, the full list back, and exactly one message.
    onNextDialog([](QWidget* d) {
        varnelo::test::findControl<QComboBox>(*d, "CCampos")->setCurrentText("Pedido");
        QTest::keyClicks(varnelo::test::findControl<QLineEdit>(*d, "EValor1"), "abc");
        QTest::mouseClick(varnelo::test::findControl<QPushButton>(*d, "BtOk"), Qt::LeftButton);
    });
    QTest::mouseClick(f.ui<QPushButton>("BtFiltrar"), Qt::LeftButton);
    EXPECT_FALSE(f.tools->filters().filtered(f.orders()));
    EXPECT_EQ(f.orders().recordCount(), all);
    ASSERT_EQ(f.prompts.informations().size(), 1);
    EXPECT_TRUE(f.prompts.informations()[0].startsWith(
        "Não foi possível filtrar por \"Pedido\"; a lista voltou sem filtro."))
        << f.prompts.informations()[0].toStdString();
}

// The columns the list computes or takes from two tables filter as the grid shows them: the note
// ("Ambiguous field name" when written bare) and the sheets ("Column unknown" by their alias).
TEST(GridTools, FilterOnTheNoteAndTheSheets) {
    ToolsFixture f;
    f.form->show();
    // Title, condition and value go into the dialog; field and holds check the rows that come
    // back. The sheets are compared as a whole, so a row with 10 would fail the filter for 1.
    const struct {
        const char* title;
        const char* condition;
        const char* value;
        const char* field;
        std::function<bool(const QString&)> holds;
    } cases[] = {
        {"OBS", "CONTENHA", "pela manh", "OBS", [](const QString& v) { return v.contains("PELA MANH"); }},
        {"Qtd Folhas", "EXATAMENTE IGUAL", "1", "QTD_FOLHAS", [](const QString& v) { return v == "1"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        f.prompts.clear();
        const int all = f.orders().recordCount();
        // Taking c by reference is fine because the click below returns only after the dialog has
        // closed, within the same turn of the loop.
        onNextDialog([&c](QWidget* d) {
            varnelo::test::findControl<QComboBox>(*d, "CCampos")->setCurrentText(c.title);
            varnelo::test::findControl<QComboBox>(*d, "CCondicoes")->setCurrentText(c.condition);
            QTest::keyClicks(varnelo::test::findControl<QLineEdit>(*d, "EValor1"), c.value);
            QTest::mouseClick(varnelo::test::findControl<QPushButton>(*d, "BtOk"), Qt::LeftButton);
        });
        QTest::mouseClick(f.ui<QPushButton>("BtFiltrar"), Qt::LeftButton);
        EXPECT_TRUE(f.prompts.shown().empty()) << f.prompts.informations().join("\n").toStdString();
        ASSERT_TRUE(f.tools->filters().filtered(f.orders()));
        ASSERT_GT(f.orders().recordCount(), 0);
        EXPECT_LT(f.orders().recordCount(), all);
        for (f.orders().first(); !f.orders().eof(); f.orders().next())
            EXPECT_TRUE(c.holds(f.orders().fieldByName(c.field)->asString()));
        // The next turn needs the filter off, both for its click to open the dialog and for its
        // count to cover the full list.
        QTest::mouseClick(f.ui<QPushButton>("BtFiltrar"), Qt::LeftButton); // off again
        EXPECT_EQ(f.orders().recordCount(), all);
    }
}

TEST(GridTools, ColumnChooserPersistsAcrossAReopen) {
    QTemporaryDir registry;
    // Set outside both blocks, so the second window reads the settings that the first one wrote to
    // the same temporary directory.
    EnvGuard userRegistry("ZAV_USER_REGISTRY", registry.path());
    {
        ToolsFixture f;
        f.form->show();
        const int col = f.list->Grade1().model().columnOfField("CPF_CNPJ");
        onNextDialog([col](QWidget* d) {
            EXPECT_EQ(d->windowTitle(), "Campos");
            auto* list = d->findChild<QListWidget*>("CCampos");
            ASSERT_EQ(list->count(), 24);
            // The chooser lists the columns in grid order, so a grid column number is also the row
            // in this list.
            EXPECT_EQ(list->item(col)->text(), "CPF/CNPJ");
            EXPECT_EQ(list->item(col)->checkState(), Qt::Checked);
            list->item(col)->setCheckState(Qt::Unchecked);
            // Escape closes the dialog without undoing the choice: the column is expected to be
            // hidden afterwards.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(f.ui<QPushButton>("BtCampos"), Qt::LeftButton);
        EXPECT_TRUE(f.ui<QTableView>("Grade1")->isColumnHidden(col));
        varnelo::win::UserRegistryStore store;
        // Each column is stored under its field name as "0" or "1". The empty default tells a
        // missing entry from a stored one, and PEDIDO is written although nobody touched it.
        EXPECT_EQ(store.readString("ShowGridColumns.FormPrincipal.Grade1", "CPF_CNPJ", ""), "0");
        EXPECT_EQ(store.readString("ShowGridColumns.FormPrincipal.Grade1", "PEDIDO", ""), "1");
    }
    {
        ToolsFixture f; // the module opened again
        // Hidden columns come back through this call, which reads the stored choice; no dialog is
        // opened in this block.
        f.form->applyOrderGridVisibility();
        EXPECT_TRUE(
            f.ui<QTableView>("Grade1")->isColumnHidden(f.list->Grade1().model().columnOfField("CPF_CNPJ")));
        EXPECT_FALSE(
            f.ui<QTableView>("Grade1")->isColumnHidden(f.list->Grade1().model().columnOfField("PEDIDO")));
    }
}

TEST(GridTools, QuickSearchAndNoteViewer) {
    ToolsFixture f;
    f.form->show();
    f.form->fillFieldChooser();
    f.ui<QComboBox>("CCampos")->setCurrentIndex(f.ui<QComboBox>("CCampos")->findData("NOME_RAZAO"));
    ASSERT_GE(f.ui<QComboBox>("CCampos")->currentIndex(), 0);
    // The name is taken from the last row and the cursor put back on the first, so the search
    // normally has to move to succeed. Another row may share the six letters, hence only the
    // beginning is compared.
    f.orders().last();
    const QString name = f.orders().fieldByName("NOME_RAZAO")->asString();
    f.orders().first();
    QTest::keyClicks(f.ui<QLineEdit>("EValor"), name.left(6).toLower());
    EXPECT_EQ(f.ui<QLineEdit>("EValor")->text(), name.left(6).toUpper());
    EXPECT_TRUE(f.orders().fieldByName("NOME_RAZAO")->asString().startsWith(name.left(6)));
    // These keys are added to the text already there, giving a value no name begins with.
    QTest::keyClicks(f.ui<QLineEdit>("EValor"), "#NOTHING");
    EXPECT_TRUE(f.orders().fieldByName("NOME_RAZAO")->asString().startsWith(name.left(6))); // a miss stays

    // A click in the OBS column shows the note of that order.
    auto& m = f.list->Grade1().model();
    const int obs = m.columnOfField("OBS");
    int row = -1;
    // Finds the first order whose note is longer than four characters. The raw role is read
    // because that is the text the viewer is compared with.
    for (int r = 0; r < m.rowCount() && row < 0; ++r)
        if (m.data(m.index(r, obs), varnelo::ui::DataSetTableModel::RawValueRole).toString().size() > 4)
            row = r;
    ASSERT_GE(row, 0);
    const QString note = m.data(m.index(row, obs), varnelo::ui::DataSetTableModel::RawValueRole).toString();
    QTableView* grid = f.ui<QTableView>("Grade1");
    // A row outside the viewport could not be clicked, so the cell is brought into view before its
    // rectangle is used.
    grid->scrollTo(m.index(row, obs));
    QString shown;
    QString title;
    onNextDialog([&shown, &title](QWidget* d) {
        title = d->windowTitle();
        shown = d->findChild<QTextBrowser*>()->toPlainText();
        d->close();
    });
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m.index(row, obs)).center());
    EXPECT_EQ(title, "Informações Adicionais");
    EXPECT_EQ(shown, note);
    EXPECT_EQ(f.form->focusWidget(), grid);
}

// Dates and amounts are searched as the grid shows them; each typed text finds the row whose cell
// begins with it, wherever that row is in the list.
TEST(GridTools, QuickSearchMatchesTheShownText) {
    ToolsFixture f;
    f.form->show();
    auto& m = f.list->Grade1().model();
    ASSERT_GT(m.rowCount(), 3);
    for (const char* field : {"DATA", "TOTAL_ESPERADO", "TOTAL_REAL"}) {
        SCOPED_TRACE(field);
        const int column = m.columnOfField(field);
        // The last row whose text differs from the first one's, so a search that finds nothing
        // (the cursor stays on the first row) cannot pass for a hit.
        int target = m.rowCount() - 1;
        // With the texts "10,00", "25,50", "10,00" the search starts at row 2, finds it equal to
        // row 0 and settles on row 1.
        while (target > 0 &&
               m.data(m.index(target, column)).toString().startsWith(m.data(m.index(0, column)).toString()))
            --target;
        ASSERT_GT(target, 0);
        const QString shown = m.data(m.index(target, column)).toString();
        ASSERT_TRUE(shown.contains('/') || shown.contains(',')) << shown.toStdString(); // a shown form
        // The first row showing the same text is where the search stops.
        int expected = 0;
        // This needs no bound, since the target row itself matches at the latest.
        while (!m.data(m.index(expected, column)).toString().startsWith(shown))
            ++expected;
        f.ui<QComboBox>("CCampos")->setCurrentIndex(f.ui<QComboBox>("CCampos")->findData(field));
        f.orders().first();
        f.ui<QLineEdit>("EValor")->setText(shown);
        // recNo counts from 1 and model rows from 0, so row 1 is record 2.
        EXPECT_EQ(f.orders().recNo(), expected + 1) << shown.toStdString();
        EXPECT_EQ(m.data(m.index(f.orders().recNo() - 1, column)).toString(), shown);
        // QLineEdit signals only a real change of text. If the next field shows the same text,
        // setting it again without clearing would start no search.
        f.ui<QLineEdit>("EValor")->clear();
    }
}

// Columns start as wide as their field's typical content (capped) and their title; a double click
// on a title's border fits the column; the sorted column shows the arrow the order has; sorting
// keeps the widths and the horizontal scroll position; a refresh forgets the order and its arrow.
TEST(GridTools, ColumnWidthsSortArrowAndScrollPosition) {
    ToolsFixture f;
    // A fixed, fairly narrow window makes the columns overflow, which the scrolling part below
    // depends on.
    f.form->resize(900, 700);
    f.form->show();
    QApplication::processEvents();
    QTableView* grid = f.ui<QTableView>("Grade1");
    QHeaderView* h = grid->horizontalHeader();
    auto& m = f.list->Grade1().model();
    const QFontMetrics cells(grid->font());
    const int name = m.columnOfField("NOME_RAZAO");
    const int uf = m.columnOfField("UF");
    const int obs = m.columnOfField("OBS");
    // A client's name gets room for about 30 characters; a state for its title; nothing beyond the cap.
    EXPECT_GE(h->sectionSize(name), 30 * cells.averageCharWidth()) << h->sectionSize(name);
    EXPECT_LT(h->sectionSize(uf), h->sectionSize(name));
    // The average width of a capital is the unit of the cap: at 8 pixels a column may be 40 * 8 +
    // 12 = 332 wide.
    const int capital = cells.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) / 26;
    EXPECT_LE(h->sectionSize(obs), 40 * capital + 12); // a long note's column is capped

    // Double click on the right border of a narrowed column.
    h->resizeSection(name, 30);
    // The last pixel inside the section: one starting at 100 and 30 wide ends at 129.
    const int border = h->sectionViewportPosition(name) + h->sectionSize(name) - 1;
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, QPoint(border, h->height() / 2));
    int widest = 0; // the names on screen
    // rowAt gives -1 when the rows end above the bottom of the viewport; the loop then runs to the
    // last row of the model.
    const int lastShown = grid->rowAt(grid->viewport()->height() - 1);
    for (int r = grid->rowAt(0); r >= 0 && r <= (lastShown < 0 ? m.rowCount() - 1 : lastShown); ++r)
        widest = qMax(widest, cells.horizontalAdvance(m.data(m.index(r, name)).toString()));
    ASSERT_GT(widest, 30);
    EXPECT_GE(h->sectionSize(name), widest);

    // Scrolled to the right, a click on a title there sorts, shows its arrow and stays put.
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    const int scrolled = grid->horizontalScrollBar()->value();
    // With nothing to scroll, the check that the position stays put would hold trivially.
    ASSERT_GT(scrolled, 0);
    const int status = m.columnOfField("STATUS");
    h->resizeSection(status, 133); // a width the user chose
    const int x = h->sectionViewportPosition(status) + 5;
    ASSERT_GE(x, 0);
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        SCOPED_TRACE(order);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(status) + 5, 5));
        EXPECT_TRUE(h->isSortIndicatorShown());
        EXPECT_EQ(h->sortIndicatorSection(), status);
        EXPECT_EQ(h->sortIndicatorOrder(), order);
        EXPECT_EQ(grid->horizontalScrollBar()->value(), scrolled);
        EXPECT_EQ(h->sectionSize(status), 133);
    }
    // Loading the orders afresh drops the chosen sort, and section -1 means that no title carries
    // the arrow.
    f.list->LoadOrders();
    EXPECT_EQ(h->sortIndicatorSection(), -1);
}

// Under a filter the bottom bar says so and the totals add up the rows listed; taking the filter
// off (or a refresh) brings both back. The selection's size is shown beside the legend.
TEST(GridTools, FilterStateTotalsAndSelectedCount) {
    ToolsFixture f;
    f.form->show();
    const auto shownTotals = [&f] {
        return f.ui<QLabel>("LTotalEsperado")->text() + " | " + f.ui<QLabel>("LQtd")->text();
    };
    // Recomputes the label text from the rows. Orders of 10 and 5.5 with 1 and 2 sheets give
    // formatAmount(15.5) and "2 / 3". It leaves the cursor past the last row.
    const auto listedTotals = [&f] {
        double expected = 0;
        qint64 sheets = 0;
        for (f.orders().first(); !f.orders().eof(); f.orders().next()) {
            expected += f.orders().fieldByName("TOTAL_ESPERADO")->asFloat();
            sheets += f.orders().fieldByName("QTD_FOLHAS")->asLargeInt();
        }
        return varnelo::text::formatAmount(expected) + " | " +
               QString("%1 / %2").arg(f.orders().recordCount()).arg(sheets);
    };
    const QString unfiltered = shownTotals();
    EXPECT_EQ(unfiltered, listedTotals());
    EXPECT_TRUE(f.ui<QLabel>("LFiltro")->text().isEmpty());

    onNextDialog([](QWidget* d) {
        varnelo::test::findControl<QComboBox>(*d, "CCampos")->setCurrentText("Status");
        varnelo::test::findControl<QComboBox>(*d, "CCondicoes")->setCurrentText("EXATAMENTE IGUAL");
        varnelo::test::findControl<QLineEdit>(*d, "EValor1")->setText("APTO");
        QTest::mouseClick(varnelo::test::findControl<QPushButton>(*d, "BtOk"), Qt::LeftButton);
    });
    QTest::mouseClick(f.ui<QPushButton>("BtFiltrar"), Qt::LeftButton);
    ASSERT_TRUE(f.tools->filters().filtered(f.orders()));
    const QString state = f.ui<QLabel>("LFiltro")->text();
    EXPECT_TRUE(state.startsWith("Filtro ativo: Status EXATAMENTE IGUAL \"APTO\"")) << state.toStdString();
    // Proves that the totals moved at all; the next check proves that they moved to the right
    // values.
    EXPECT_NE(shownTotals(), unfiltered);
    EXPECT_EQ(shownTotals(), listedTotals());

    QTest::mouseClick(f.ui<QPushButton>("BtFiltrar"), Qt::LeftButton); // off again
    EXPECT_TRUE(f.ui<QLabel>("LFiltro")->text().isEmpty());
    EXPECT_EQ(shownTotals(), unfiltered);

    // F5 selects the current order, F6 with a selection clears it.
    QTableView* grid = f.ui<QTableView>("Grade1");
    auto* commands = new varnelo::inbox::OrderStatusCommands(*f.list);
    (void)commands;
    grid->setFocus();
    // F5 works on the current order, so the cursor is put on a definite row first.
    f.orders().setRecNo(2);
    QTest::keyClick(grid, Qt::Key_F5);
    EXPECT_EQ(f.ui<QLabel>("LSelecionados")->text(), "Selecionados: 1");
    QTest::keyClick(grid, Qt::Key_F6);
    EXPECT_EQ(f.ui<QLabel>("LSelecionados")->text(), "Selecionados: 0");
    // With nothing selected the same key does the opposite and selects all the listed orders.
    QTest::keyClick(grid, Qt::Key_F6);
    EXPECT_EQ(f.ui<QLabel>("LSelecionados")->text(),
              QString("Selecionados: %1").arg(f.orders().recordCount()));
}
