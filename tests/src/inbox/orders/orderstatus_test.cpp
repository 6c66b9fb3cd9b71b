/*
 * Exercises the status commands of the order list: marking, launching, selecting by key and the
 * quick separation with F3. StatusFixture puts an OrderStatusCommands on the fixture's list, and
 * the tests read the outcome from the table with SQL rather than from the grid. An answer to a
 * confirmation question has to be queued in f.prompts before the command that asks it. Commands
 * can move or reload the shared order query, so order numbers are noted before acting.
 */
#include "platform/ui/datagrid.h"
#include "src/inbox/orderstatuscommands.h"
#include "tests/src/inbox/orders/inboxfixture.h"

#include <QCheckBox>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using varnelo::inbox::OrderStatusCommands;
using varnelo::test::InboxFixture;

namespace {

struct StatusFixture : InboxFixture {
    StatusFixture() : commands(new OrderStatusCommands(*list)) {}

    // Orders of the seller with most orders only, so the loops touch a handful of rows.
    void listSeller() {
        std::map<int, int> count;
        for (orders().first(); !orders().eof(); orders().next())
            ++count[orders().fieldByName("CODIGO_VENDEDOR")->asInteger()];
        int code = 0;
        // The missing entry for code 0 reads as 0, so the first seller always wins at the start;
        // adding it during the loop leaves the map's iterators valid. On a tie the lower code
        // stays.
        for (auto [seller, n] : count)
            if (n > count[code])
                code = seller;
        QComboBox* rep = ui<QComboBox>("CRepresentante");
        // Code 101 is looked up as "0101 - ". The separator makes the match cover the whole code.
        rep->setCurrentIndex(
            rep->findText(QString("%1 - ").arg(code, 4, 10, QChar('0')), Qt::MatchStartsWith));
        // A failed assertion in a helper ends only the helper and marks the test as failed; the
        // test's own body still goes on.
        ASSERT_GT(rep->currentIndex(), 0);
        list->LoadOrders();
        // The tests select rows up to number 3, so the seller needs at least three orders.
        ASSERT_GT(orders().recordCount(), 2);
    }
    QString statusOf(int order) const {
        // Reads the stored value afresh each time. An unknown order gives an empty string, since
        // value(0) of an empty list is empty.
        return column(QString("select status from pedidos_palm where pedido = %1").arg(order)).value(0);
    }
    QString launchedOf(int order) const {
        return column(QString("select lancado from pedidos_palm where pedido = %1").arg(order)).value(0);
    }
    // Row numbers start at 1. This toggles, so calling it twice for the same row takes the order
    // out of the selection again.
    void select(int recNo) {
        orders().setRecNo(recNo);
        commands->toggleCurrent();
    }
    OrderStatusCommands* commands;
};

} // namespace

TEST(OrderStatus, NoChangesNothingAndDoesNotRefresh) {
    StatusFixture f;
    f.listSeller();
    f.orders().setRecNo(2);
    const int order = f.orders().fieldByName("PEDIDO")->asInteger();
    const QString before = f.statusOf(order);
    // One answer is queued for each of the three commands: the current order, the selected ones
    // and the whole list.
    f.prompts.answerNo();
    f.commands->markCurrent("SEPARADO");
    f.prompts.answerNo();
    f.commands->LanarSelecionadoClick();
    f.prompts.answerNo();
    f.commands->markAll("EMBALADO");
    EXPECT_EQ(f.statusOf(order), before);
    EXPECT_EQ(f.orders().recNo(), 2); // a refresh would stand on the first row
    EXPECT_EQ(f.prompts.shown().size(), 3u);
    EXPECT_EQ(f.prompts.shown()[2].text, "Deseja efetuar essa operação");

    // The counterpart to the refusals: the same command with a yes changes the status and does
    // refresh, which shows that the row check above can tell the two apart.
    f.prompts.answerYes();
    f.commands->markCurrent("SEPARADO");
    EXPECT_EQ(f.statusOf(order), "SEPARADO");
    EXPECT_EQ(f.orders().recNo(), 1);
}

TEST(OrderStatus, AllLoopWithAndWithoutSelection) {
    StatusFixture f;
    f.listSeller();
    const QList<int> listed = f.orderNumbers();
    f.select(1);
    f.select(3);
    // Rows count from 1 and the list from 0, so rows 1 and 3 are listed[0] and listed[2]. Order
    // listed[1] between them serves as the one that must not change.
    const int a = listed[0];
    const int b = listed[2];
    const QString before1 = f.statusOf(listed[1]);
    ASSERT_EQ(f.list->selection().count(), 2);
    // Selecting orders does not by itself restrict the list; markAll() checks the box when there
    // is a selection, and the list then holds just those orders.
    EXPECT_FALSE(f.ui<QCheckBox>("CSelecao")->isChecked());

    f.prompts.answerYes();
    f.commands->markAll("EMBALADO");
    EXPECT_TRUE(f.ui<QCheckBox>("CSelecao")->isChecked());
    EXPECT_EQ(f.orderNumbers(), (QList<int>{a, b}));
    EXPECT_EQ(f.statusOf(a), "EMBALADO");
    EXPECT_EQ(f.statusOf(b), "EMBALADO");
    EXPECT_EQ(f.statusOf(listed[1]), before1);

    // Without a selection every listed order changes.
    f.list->selection().clear();
    // Clearing the selection is not enough: the box is still checked from the first part, and the
    // full list returns only after unchecking it and loading again.
    f.ui<QCheckBox>("CSelecao")->setChecked(false);
    f.list->LoadOrders();
    f.prompts.answerYes();
    f.commands->markAll("SEPARADO");
    for (int order : listed)
        EXPECT_EQ(f.statusOf(order), "SEPARADO") << order;
}

TEST(OrderStatus, LaunchAllTakesTheListAsShown) {
    StatusFixture f;
    f.listSeller();
    const QList<int> listed = f.orderNumbers();
    // One order is selected on purpose. Launching all must ignore it, leave CSelecao unchecked and
    // set every listed order to SIM.
    f.select(1);
    f.prompts.answerYes();
    f.commands->LanarTodosClick();
    EXPECT_EQ(f.prompts.shown().back().text, "Deseja realmente lançar todos os pedidos?");
    EXPECT_FALSE(f.ui<QCheckBox>("CSelecao")->isChecked());
    for (int order : listed)
        EXPECT_EQ(f.launchedOf(order), "SIM") << order;
}

TEST(OrderStatus, MenuEnablingFollowsTheCurrentOrder) {
    StatusFixture f;
    // Enabling depends on the current row, so the lambda first moves to an order of the given
    // status and then has the menu state worked out again.
    const auto goToStatus = [&f](const QString& status) {
        const bool found = f.orders().locate("STATUS", status);
        EXPECT_TRUE(found) << status.toStdString();
        f.commands->updateEnabling();
    };
    const auto on = [&f](const char* name) { return f.commands->item(name)->isEnabled(); };
    // These items are off for a loaded order and on for an APTO one, while the two commands
    // checked separately stay on even for the loaded order.
    const char* guarded[] = {"MarcarcomoSeparado1", "MarcarcomoEmbalado1", "MarcarcomoEntregueBalco1",
                             "MudarCliente1", "TrocarPrazo1"};
    goToStatus("CARREGADO");
    for (const char* n : guarded)
        EXPECT_FALSE(on(n)) << n;
    EXPECT_TRUE(on("LanarTodos1"));
    EXPECT_TRUE(on("AtualizarOrdemdeEntrega1"));
    goToStatus("APTO");
    for (const char* n : guarded)
        EXPECT_TRUE(on(n)) << n;
    goToStatus("EXCLUIR");
    EXPECT_FALSE(on("MarcarcomoSeparado1"));
    EXPECT_FALSE(on("MarcarcomoEmbalado1"));
    EXPECT_TRUE(on("MarcarcomoEntregueBalco1"));
    EXPECT_FALSE(on("Carregamentos1"));
    // The row and its status stay the same here; only the selection goes from empty to one entry,
    // and that is what turns Carregamentos1 on.
    f.commands->toggleCurrent();
    f.commands->updateEnabling();
    EXPECT_TRUE(on("Carregamentos1"));
    EXPECT_EQ(f.ui<QPushButton>("BtMovimentacao")->menu(), f.commands->menu());
}

TEST(OrderStatus, SelectionKeysOfTheGrid) {
    StatusFixture f;
    f.form->show();
    QTableView* grid = f.ui<QTableView>("Grade1");
    const int rows = f.orders().recordCount();
    // F5 on the last row toggles it and stays there.
    f.orders().last();
    QTest::keyClick(grid, Qt::Key_F5);
    EXPECT_EQ(f.list->selection().count(), 1);
    EXPECT_EQ(f.orders().recNo(), rows);
    // The grid's rows start at 0 and recNo() at 1, so the last of 20 orders is row 19 in the grid.
    // Both positions must agree after the key.
    EXPECT_EQ(grid->currentIndex().row(), rows - 1);
    QTest::keyClick(grid, Qt::Key_F5);
    EXPECT_EQ(f.list->selection().count(), 0);

    // F6 selects every listed order, F6 again clears the list, also entries not listed now.
    f.list->selection().toggle("NOT LISTED", 1, 1, QDate(2000, 1, 1));
    // With anything selected, F6 clears, even when the only entry is not in the list. Only from an
    // empty selection does it take every listed order, hence the second press.
    QTest::keyClick(grid, Qt::Key_F6);
    EXPECT_EQ(f.list->selection().count(), 0);
    QTest::keyClick(grid, Qt::Key_F6);
    EXPECT_EQ(f.list->selection().count(), rows);
    EXPECT_EQ(f.orders().recNo(), 1);
    // Looks up one row from the middle by its full key, since the count alone would not show that
    // the right orders were taken.
    f.orders().setRecNo(rows / 2);
    EXPECT_TRUE(f.list->selection().isSelected(
        f.orders().fieldByName("CODDH")->asString(), f.orders().fieldByName("CODIGO_CLIENTE")->asLargeInt(),
        f.orders().fieldByName("PEDIDO")->asLargeInt(), f.orders().fieldByName("DATA")->asDate()));
    QTest::keyClick(grid, Qt::Key_F6);
    EXPECT_EQ(f.list->selection().count(), 0);
}

TEST(OrderStatus, QuickSeparationFromTheSearchBox) {
    StatusFixture f;
    f.form->show();
    auto& q = f.orders();
    ASSERT_TRUE(q.locate("STATUS", "APTO"));
    const int order = q.fieldByName("PEDIDO")->asInteger();
    f.ui<QComboBox>("CTipos")->setCurrentText("PEDIDO");
    QTest::keyClicks(f.ui<QLineEdit>("ETipo"), QString::number(order));
    // F3 works on the number typed in the box. It then empties the box and keeps the focus there,
    // ready for the next number.
    QTest::keyClick(f.ui<QLineEdit>("ETipo"), Qt::Key_F3);
    EXPECT_EQ(f.statusOf(order), "SEPARADO");
    EXPECT_TRUE(f.prompts.shown().empty()); // no question
    EXPECT_TRUE(f.ui<QLineEdit>("ETipo")->text().isEmpty());
    EXPECT_EQ(f.form->focusWidget(), f.ui<QLineEdit>("ETipo"));
    // Enter in an empty box refreshes and finds nothing (order 0).
    QTest::keyClick(f.ui<QLineEdit>("ETipo"), Qt::Key_Return);
    EXPECT_EQ(q.recordCount(), 0);
}

// A scanned order the warehouse or the office has taken past separation keeps its status; the
// clerk is told which order and why. Orders before separation still move on at once.
TEST(OrderStatus, QuickSeparationRefusesOrdersPastSeparation) {
    StatusFixture f;
    f.form->show();
    f.orders().first();
    const int order = f.orders().fieldByName("PEDIDO")->asInteger();
    f.ui<QComboBox>("CTipos")->setCurrentText("PEDIDO");
    const struct {
        const char* status;
        bool refused;
    } cases[] = {{"CARREGADO", true}, {"ENTREGUE", true}, {"ENT.BALCAO", true},
                 {"EXCLUIR", true},   {"APTO", false},    {"CONFERIDO", false}};
    // The same order serves all cases; its status is set anew each time, so a separation done in
    // one case does not affect the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        varnelo::db::TInfoIBQuery set(&f.form->AIBZav(), &f.form->Tr_Geral());
        // The form's transaction is ended and restarted for this update, and the commit comes
        // before the key press so that the command meets the new status.
        f.form->Tr_Geral().setActive(false);
        f.form->Tr_Geral().StartWork();
        set.setSQL("update pedidos_palm set status = :S where pedido = :P");
        set.ParamByName("S").setAsString(c.status);
        set.ParamByName("P").setAsLargeInt(order);
        set.ExecSQL();
        f.form->Tr_Geral().CommitWork();
        // Messages from the previous case are dropped, so the count of one below belongs to this
        // status alone.
        f.prompts.clear();
        f.ui<QLineEdit>("ETipo")->setText(QString::number(order));
        QTest::keyClick(f.ui<QLineEdit>("ETipo"), Qt::Key_F3);
        EXPECT_TRUE(f.ui<QLineEdit>("ETipo")->text().isEmpty());
        if (!c.refused) {
            EXPECT_EQ(f.statusOf(order), "SEPARADO");
            EXPECT_TRUE(f.prompts.shown().empty());
            continue;
        }
        EXPECT_EQ(f.statusOf(order), c.status);
        ASSERT_EQ(f.prompts.informations().size(), 1);
        const QString told = f.prompts.informations()[0];
        // The message must name both the order number and the status that stopped it.
        EXPECT_TRUE(told.contains(QString::number(order)) && told.contains(c.status)) << told.toStdString();
    }
}
