/*
 * Drives the inbox order list through its widgets and checks the outcome against the database, the
 * labels and the scripted prompts. Each test builds its own InboxFixture, and a load then starts
 * from LoadOrders(), the BtConsultar button, a combo choice or the Enter key. The rows are read
 * back from f.orders(), the query behind the grid, whose single cursor is shared by the loads and
 * by the test loops, so a loop leaves it past the last row until the next load or first().
 * Messages pile up in f.prompts, so tests clear it before a step whose messages they examine.
 */
#include "platform/core/error.h"
#include "platform/text/numberformat.h"
#include "platform/ui/checkgroup.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/waitpanel.h"
#include "src/inbox/orderlistquery.h"
#include "tests/src/inbox/orders/inboxfixture.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using varnelo::plugin::ServerDate;
using varnelo::test::InboxFixture;

TEST(OrderList, DateLimitOfTheCentre) {
    InboxFixture f;
    // Fatal mode aborts the program as soon as the model breaks the item model contract, so every
    // reload below is also a check of the model's signals. Declared after the fixture, the tester
    // is destroyed before the model it watches.
    QAbstractItemModelTester tester(&f.list->Grade1().model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The next comparison is with the exact list of messages, so anything raised while the fixture
    // was built has to go first.
    f.prompts.clear();
    f.ui<QDateEdit>("Data1")->setDate(ServerDate().addDays(-90)); // VELDRA allows 60 days
    f.list->LoadOrders();
    EXPECT_EQ(
        f.prompts.informations(),
        QStringList{
            "Seu limite de regressão de data de faturamento foi alcançado\rO sistema está retornando até a "
            "primeira data permitida"});
    // The load writes the permitted date back into the control: asked for 90 days back, Data1 ends
    // at 60 days back, counted from ServerDate().
    EXPECT_EQ(f.ui<QDateEdit>("Data1")->date(), ServerDate().addDays(-60));

    // Within the limit: no message.
    f.prompts.clear();
    f.ui<QDateEdit>("Data1")->setDate(ServerDate().addDays(-10));
    f.list->LoadOrders();
    EXPECT_TRUE(f.prompts.informations().isEmpty());

    // Without the centre file the limit is 0: the list starts on the server date.
    ASSERT_TRUE(QFile::remove(f.env.tempData() + "/seg07.data"));
    // Data1 still stands 10 days back from the step before, so a limit of 0 must move it and give
    // one message. The prompts need no clearing, since they were just found empty.
    f.list->LoadOrders();
    EXPECT_EQ(f.ui<QDateEdit>("Data1")->date(), ServerDate());
    EXPECT_EQ(f.prompts.informations().size(), 1);
}

TEST(OrderList, ListMatchesTheHeaderDatesAndTotals) {
    InboxFixture f;
    // Counts the orders independently of the list's own statement. The inner joins leave out
    // orders lacking a header, client or seller, and the dates are written month first because
    // that is how the server reads dates with slashes.
    const QStringList expected =
        f.column(QString("select count(*) from pedidos_palm p join pedidos_mestre m on m.pedido = p.pedido "
                         "join clientes c on c.codigo = p.codigo_cliente join vendedores v on v.codigo = "
                         "p.codigo_vendedor "
                         "where m.data between '%1' and '%2'")
                     .arg(f.ui<QDateEdit>("Data1")->date().toString("MM/dd/yyyy"),
                          f.ui<QDateEdit>("Data2")->date().toString("MM/dd/yyyy")));
    // The fixture leaves the list already loaded, so the count is taken without calling
    // LoadOrders() first.
    ASSERT_EQ(f.orders().recordCount(), expected.value(0).toInt());
    // With an empty list the sums below would agree at zero and prove nothing.
    ASSERT_GT(f.orders().recordCount(), 3);
    double sum = 0;
    int sheets = 0;
    for (f.orders().first(); !f.orders().eof(); f.orders().next()) {
        sum += f.orders().fieldByName("TOTAL_ESPERADO")->asFloat();
        sheets += f.orders().fieldByName("QTD_FOLHAS")->asInteger();
    }
    // The loop left the cursor past the last row. The reload must put it on row 1 and fill the
    // labels with the same sums the loop made.
    f.list->LoadOrders();
    EXPECT_EQ(f.orders().recNo(), 1);
    // LQtd shows the number of orders first and the sum of their sheets second.
    EXPECT_EQ(f.ui<QLabel>("LQtd")->text(), QString("%1 / %2").arg(f.orders().recordCount()).arg(sheets));
    EXPECT_EQ(f.ui<QLabel>("LTotalEsperado")->text(), varnelo::text::formatAmount(sum));
    // The grid shows the amount with its mask.
    auto& m = f.list->Grade1().model();
    // The column is looked up by field name, so this check holds wherever the column stands in the
    // grid.
    EXPECT_EQ(m.headerData(m.columnOfField("DATA_ABERTURA"), Qt::Horizontal).toString(), "Carreg Em");
    EXPECT_EQ(m.columnCount(), 24);
}

TEST(OrderList, SheetsOfThreeSelectedOrders) {
    InboxFixture f;
    // One order each needing 2, 1 and 0 sheets.
    std::map<int, int> bySheets;
    auto& q = f.orders();
    for (q.first(); !q.eof(); q.next()) {
        const int s = q.fieldByName("QTD_FOLHAS")->asInteger();
        // Only the first order met for each sheet count is selected. The map's keys decide that;
        // the row numbers stored in it are not read again.
        if (!bySheets.count(s)) {
            bySheets[s] = q.recNo();
            f.list->selection().toggle(
                q.fieldByName("CODDH")->asString(), q.fieldByName("CODIGO_CLIENTE")->asLargeInt(),
                q.fieldByName("PEDIDO")->asLargeInt(), q.fieldByName("DATA")->asDate());
        }
    }
    // The map needs exactly three different counts. An order with, say, 3 sheets would add a
    // fourth entry and spoil the "3 / 3" expected below.
    ASSERT_EQ(bySheets.size(), 3u) << "the demo set has orders of 0, 1 and 2 sheets";
    f.ui<QCheckBox>("CSelecao")->setChecked(true);
    f.list->LoadOrders();
    // Three orders with 2 + 1 + 0 sheets give 3 orders and 3 sheets.
    EXPECT_EQ(f.ui<QLabel>("LQtd")->text(), "3 / 3");
    // The selection still holds its three entries here; unchecking CSelecao is enough for the next
    // load to ignore them.
    f.ui<QCheckBox>("CSelecao")->setChecked(false);
    f.list->LoadOrders();
    EXPECT_GT(f.orders().recordCount(), 3);
}

TEST(OrderList, StatusAndSearchFilters) {
    InboxFixture f;
    auto* status = f.ui<varnelo::ui::CheckGroup>("CStatus");
    const int all = f.orders().recordCount();

    // "Carreg Em" only when "CARREGADO" is asked for without "TODOS".
    const auto loadDates = [&f] {
        // Counts the rows with a load date by walking the whole list, which moves the shared
        // cursor to the end.
        int n = 0;
        for (f.orders().first(); !f.orders().eof(); f.orders().next())
            n += f.orders().fieldByName("DATA_ABERTURA")->isNull() ? 0 : 1;
        return n;
    };
    EXPECT_EQ(loadDates(), 0);
    status->setAllChecked(false);
    status->setChecked(status->indexOf("CARREGADO"), true);
    f.list->LoadOrders();
    // Stops here on an empty list, since the loop after it would then pass without checking a
    // single row.
    ASSERT_GT(f.orders().recordCount(), 0);
    for (f.orders().first(); !f.orders().eof(); f.orders().next())
        EXPECT_EQ(f.orders().fieldByName("STATUS")->asString(), "CARREGADO");
    EXPECT_GT(loadDates(), 0);
    // Any status besides "CARREGADO", as long as "TODOS" is off, keeps the dates.
    const int loaded = f.orders().recordCount();
    status->setChecked(status->indexOf("APTO"), true);
    f.list->LoadOrders();
    EXPECT_GT(f.orders().recordCount(), loaded);
    // Only rows in CARREGADO are counted, because the APTO rows now in the list could have no load
    // date and are not what is being tested.
    int loadedWithDate = 0;
    for (f.orders().first(); !f.orders().eof(); f.orders().next())
        if (f.orders().fieldByName("STATUS")->asString() == "CARREGADO")
            loadedWithDate += f.orders().fieldByName("DATA_ABERTURA")->isNull() ? 0 : 1;
    EXPECT_GT(loadedWithDate, 0);

    // Nothing checked at all: no orders, no error.
    status->setAllChecked(false);
    f.list->LoadOrders();
    // An empty status choice still gives a statement that runs, with a condition no row can meet,
    // so the query is open with zero rows.
    EXPECT_EQ(f.orders().recordCount(), 0);
    EXPECT_EQ(f.ui<QLabel>("LQtd")->text(), "0 / 0");

    // Checking "TODOS" checks everything again.
    status->box(0)->click();
    // One click on box 0 brings back the full set of 11 checked items, and so the count noted at
    // the start.
    EXPECT_EQ(status->checkedItems().size(), 11);
    f.list->LoadOrders();
    EXPECT_EQ(f.orders().recordCount(), all);

    // The search kind enables ETipo; an empty order number finds order 0.
    f.form->show();
    f.ui<QComboBox>("CTipos")->setCurrentText("PEDIDO");
    EXPECT_TRUE(f.ui<QLineEdit>("ETipo")->isEnabled());
    f.list->LoadOrders();
    EXPECT_EQ(f.orders().recordCount(), 0);
    // Picks an order dated yesterday so that it lies inside the period on screen. If there is
    // none, value(0) is an empty string and toInt() gives 0, which the assertion below catches.
    const int wanted =
        f.column("select first 1 p.pedido from pedidos_palm p join pedidos_mestre m on m.pedido = p.pedido "
                 "where m.data = current_date - 1")
            .value(0)
            .toInt();
    ASSERT_GT(wanted, 0);
    f.ui<QLineEdit>("ETipo")->setFocus();
    // A stray character goes in before and after the number: for order 1234 the keys are x1234-
    // and the box must keep 1234.
    QTest::keyClicks(f.ui<QLineEdit>("ETipo"), "x" + QString::number(wanted) + "-");
    EXPECT_EQ(f.ui<QLineEdit>("ETipo")->text(), QString::number(wanted)); // digits only
    // Enter in the box starts the load by itself; LoadOrders() is not called here.
    QTest::keyClick(f.ui<QLineEdit>("ETipo"), Qt::Key_Return);
    EXPECT_EQ(f.orderNumbers(), QList<int>{wanted});
    EXPECT_TRUE(f.form->PAguarde().isHidden());
    f.ui<QComboBox>("CTipos")->setCurrentText("TODOS");
    EXPECT_FALSE(f.ui<QLineEdit>("ETipo")->isEnabled());
}

// "I.E." reads the note of every order, the one longer than 3000 characters too; a load that
// fails says why and takes the wait panel away.
TEST(OrderList, TaxIncludedLoadsAndAFailedLoadClosesTheWaitPanel) {
    InboxFixture f;
    f.form->show();
    const int all = f.orders().recordCount();
    int withMark = 0;
    for (const char* ie : {"SIM", "NÃO"}) {
        SCOPED_TRACE(ie);
        f.prompts.clear();
        f.ui<QComboBox>("CIE")->setCurrentText(QString::fromUtf8(ie));
        QTest::mouseClick(f.ui<QPushButton>("BtConsultar"), Qt::LeftButton);
        EXPECT_TRUE(f.prompts.shown().empty()) << f.prompts.informations().join("\n").toStdString();
        EXPECT_TRUE(f.form->PAguarde().isHidden());
        EXPECT_GT(f.orders().recordCount(), 0);
        // In SQL a NULL note satisfies neither LIKE nor NOT LIKE, so an order without a note would
        // drop out of both passes unless the statement allows for it. Adding both counts and
        // comparing with the full list shows that none is lost.
        withMark += f.orders().recordCount();
    }
    EXPECT_EQ(withMark, all); // no order is in neither list

    f.prompts.clear();
    // Replaces the loader of page 3 with one that throws. The error has to be caught within the
    // click handling, as Qt does not support exceptions passing through its event delivery.
    f.list->setTabLoader(3, [] { throw varnelo::Error("A página não pôde ser carregada"); });
    f.ui<QTabWidget>("PageControl1")->setCurrentIndex(3);
    QTest::mouseClick(f.ui<QPushButton>("BtConsultar"), Qt::LeftButton);
    ASSERT_FALSE(f.prompts.informations().isEmpty());
    // Only the last message is compared, and only its beginning, so earlier messages or added
    // detail do not matter.
    EXPECT_TRUE(f.prompts.informations().last().startsWith("A página não pôde ser carregada"));
    EXPECT_TRUE(f.form->PAguarde().isHidden());
}

TEST(OrderList, SellerAndSupervisorChoices) {
    InboxFixture f;
    QComboBox* rep = f.ui<QComboBox>("CRepresentante");
    QComboBox* sup = f.ui<QComboBox>("CSupervisor");
    EXPECT_EQ(rep->itemText(0), "TODOS");
    EXPECT_EQ(sup->itemText(0), "TODOS");
    ASSERT_GT(sup->count(), 1);
    for (int i = 1; i < sup->count(); ++i)
        EXPECT_TRUE(sup->itemText(i).startsWith("00")) << sup->itemText(i).toStdString(); // codes 10 and 20

    // A seller: EVendedor gets its code and the list its orders.
    const int i = rep->findText("0101", Qt::MatchStartsWith);
    ASSERT_GT(i, 0);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // test emits it itself. The list must then follow without a LoadOrders() call.
    rep->setCurrentIndex(i);
    emit rep->activated(i);
    EXPECT_EQ(f.ui<QLineEdit>("EVendedor")->text(), "0101");
    for (f.orders().first(); !f.orders().eof(); f.orders().next())
        EXPECT_EQ(f.orders().fieldByName("CODIGO_VENDEDOR")->asInteger(), 101);

    // A supervisor: EVendedor still comes from the representative combo.
    sup->setCurrentIndex(1);
    // With a supervisor chosen, the seller's code must stay in EVendedor rather than be replaced
    // by the supervisor's.
    emit sup->activated(1);
    EXPECT_EQ(f.ui<QLineEdit>("EVendedor")->text(), "0101");

    // Typing a code and Enter selects that seller's entry.
    f.form->show();
    f.ui<QLineEdit>("EVendedor")->clear();
    // The code is typed without its leading zero, and the entry "0801 - " must still be found.
    QTest::keyClicks(f.ui<QLineEdit>("EVendedor"), "801");
    QTest::keyClick(f.ui<QLineEdit>("EVendedor"), Qt::Key_Return);
    EXPECT_TRUE(rep->currentText().startsWith("0801 - ")) << rep->currentText().toStdString();
    EXPECT_EQ(f.form->focusWidget(), f.ui<QLineEdit>("EVendedor"));
}

TEST(OrderList, PagesEnableTheirControlsAndCentreSwitchEmptiesTheList) {
    InboxFixture f;
    auto* pages = f.ui<QTabWidget>("PageControl1");
    // Page 2 uses the period but not the launch filter or the column filter, so those controls go
    // off while the dates and the query button stay on.
    pages->setCurrentIndex(2);
    EXPECT_TRUE(f.ui<QDateEdit>("Data1")->isEnabled());
    EXPECT_FALSE(f.ui<QComboBox>("CLancado")->isEnabled());
    EXPECT_FALSE(f.ui<QPushButton>("BtFiltrar")->isEnabled());
    EXPECT_TRUE(f.ui<QPushButton>("BtConsultar")->isEnabled());
    // Tab 2 waits for "Consultar".
    EXPECT_FALSE(f.form->Qry_Excluir().active());
    // Switching to the page left Qry_Excluir closed; the button is what opens it and fills
    // LCancelados.
    QTest::mouseClick(f.ui<QPushButton>("BtConsultar"), Qt::LeftButton);
    ASSERT_TRUE(f.form->Qry_Excluir().active());
    EXPECT_TRUE(f.ui<QLabel>("LCancelados")->text().startsWith("Total de Pedidos Cancelados:: "));

    pages->setCurrentIndex(6);
    EXPECT_TRUE(f.ui<varnelo::ui::CheckGroup>("CStatus")->isEnabled());
    EXPECT_FALSE(f.ui<QDateEdit>("Data1")->isEnabled());
    pages->setCurrentIndex(0);
    EXPECT_TRUE(f.ui<QComboBox>("CLancado")->isEnabled());
    // No search kind was chosen in this test, so coming back to page 0 must not switch ETipo on
    // together with the other filters.
    EXPECT_FALSE(f.ui<QLineEdit>("ETipo")->isEnabled());
    EXPECT_GT(f.ui<QComboBox>("CCampos")->count(), 20);
    // Each CCampos entry keeps the field name as its data and shows a caption, so it is found by
    // "NOME_RAZAO" whatever its position.
    EXPECT_EQ(f.ui<QComboBox>("CCampos")->itemText(f.ui<QComboBox>("CCampos")->findData("NOME_RAZAO")),
              "Nome do Cliente");
    EXPECT_GT(f.orders().recordCount(), 0);

    emit f.form->centreSwitched();
    EXPECT_FALSE(f.orders().active());
    EXPECT_EQ(f.list->Grade1().model().rowCount(), 0);
    EXPECT_EQ(f.ui<QComboBox>("CRepresentante")->currentText(), "TODOS");
}

// The cancelled-orders page lists only orders the handheld marked for deletion, with the header's
// authorisation text when the header was cancelled and the order's note otherwise.
TEST(OrderList, CancelledPageListsOnlyOrdersMarkedForDeletion) {
    InboxFixture f;
    f.ui<QTabWidget>("PageControl1")->setCurrentIndex(2);
    QTest::mouseClick(f.ui<QPushButton>("BtConsultar"), Qt::LeftButton);
    auto& q = f.form->Qry_Excluir();
    ASSERT_TRUE(q.active());
    ASSERT_GT(q.recordCount(), 0) << "the demo set has orders marked for deletion";
    const QDate from = f.ui<QDateEdit>("Data1")->date();
    const QDate to = f.ui<QDateEdit>("Data2")->date();
    // The period is matched against the date in pedidos_palm, whereas the main list goes by the
    // header's date. The leading " and " lets the text be appended to either condition below.
    const QString period = QString(" and pedidos_palm.data between '%1' and '%2'")
                               .arg(from.toString("MM/dd/yyyy"), to.toString("MM/dd/yyyy"));
    const QStringList marked =
        f.column("select pedido from pedidos_palm where status = 'EXCLUIR'" + period + " order by pedido");
    QStringList listed;
    double total = 0;
    for (q.first(); !q.eof(); q.next()) {
        listed << q.fieldByName("PEDIDO")->asString();
        total += q.fieldByName("TOTAL")->asFloat();
    }
    // The server sorts the order numbers as numbers, but the listed ones are strings, where "100"
    // would come before "99". Sorting by value makes the two lists comparable.
    std::sort(listed.begin(), listed.end(),
              [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
    // Comparing whole lists catches a missing order as well as one too many.
    EXPECT_EQ(listed, marked);
    EXPECT_EQ(f.ui<QLabel>("LCancelados")->text(),
              "Total de Pedidos Cancelados:: " + varnelo::text::formatAmount(total));
    // Live orders of the period are not there.
    const QStringList live = f.column("select count(*) from pedidos_palm where status <> 'EXCLUIR'" + period);
    // Shows that the period also holds orders not marked for deletion, so the equality above is
    // the result of filtering.
    EXPECT_GT(live.value(0).toInt(), 0);
}
