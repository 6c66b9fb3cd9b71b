/*
 * Tests the commands that turn selected orders into a load and reopen a load for editing, using
 * the real form, dialog and demo database. The fixture loads the order list with wide filters; a
 * test then marks orders, queues its dialog steps with onDialog() and answers to prompts, and runs
 * the command. The queueing must come first, because the command blocks while its modal dialog is
 * open. Results are checked in the recorded messages, the selection and the database rows.
 */
#include "platform/dataset/tclientdataset.h"
#include "src/inbox/orderinbox.h"
#include "src/inbox/orderlist.h"
#include "src/inbox/orderstatuscommands.h"
#include "src/loads/loadcommands.h"
#include "src/loads/tformcarregamento.h"
#include "src/plugin/cachedtables.h"
#include "tests/src/loads/loadfixture.h"
#include "tests/support/findcontrol.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

using varnelo::loads::LoadCommands;
using varnelo::loads::TFormCarregamento;
using varnelo::test::findControl;

namespace {

// Runs step on the load dialog the next exec() opens.
void onDialog(std::function<void(TFormCarregamento&)> step) {
    // The zero timer fires once events are processed, which happens inside the dialog's own loop,
    // so this must be called before the command that opens it. The step is copied, but whatever it
    // captures by reference must live until the command returns. A failed assertion in here leaves
    // the timer call alone, hence the shown flags in the tests.
    QTimer::singleShot(0, [step] {
        auto* d = qobject_cast<TFormCarregamento*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d) << "no load dialog open";
        step(*d);
    });
}

struct CommandsTest : varnelo::test::LoadFixture {
    void SetUp() override {
        // Comes first, since the form, the environment and the prompts used below belong to the
        // base fixture.
        LoadFixture::SetUp();
        form->showFirstPage();
        form->setDateFilters(varnelo::plugin::ServerDate());
        form->loadCentres(varnelo::plugin::OpenCachedTable("seg07.data"), "VELDRA");
        form->checkAllStatuses();
        form->resetSearchKinds();
        pages = new varnelo::inbox::OrderInbox(*form);
        commands = new LoadCommands(*pages);
        // Keeps the selection's file inside the test environment.
        list().selection().setFilePath(env->path("CAIXAENTRADA.selist"));
        // These filters are set before LoadOrders() so that the list includes written-off orders
        // and reaches 59 days back; the tests pick their orders from it.
        findControl<QComboBox>(*form, "CLancado")->setCurrentText("TODOS");
        findControl<QComboBox>(*form, "CBaixado")->setCurrentText("TD");
        findControl<QDateEdit>(*form, "Data1")->setDate(varnelo::plugin::ServerDate().addDays(-59));
        list().LoadOrders();
    }
    varnelo::inbox::OrderList& list() const { return pages->list(); }
    // Marks the listed order as the F5 key does.
    void select(qint64 order) {
        // Moves the query to the order and takes the selection's key fields from that record, so
        // the order has to be in the current list. As it toggles, a second call for the same order
        // would unmark it.
        auto& q = form->Qry_Pedidos();
        ASSERT_TRUE(q.locate("PEDIDO", QVariant::fromValue<qlonglong>(order))) << order;
        list().selection().toggle(q.fieldByName("CODDH")->asString(),
                                  q.fieldByName("CODIGO_CLIENTE")->asLargeInt(), order,
                                  q.fieldByName("DATA")->asDate());
    }
    varnelo::inbox::OrderInbox* pages = nullptr;
    LoadCommands* commands = nullptr;
};

TEST_F(CommandsTest, SelectedOrdersBecomeALoadAndTheSelectionIsCleared) {
    // Two free orders of one town, and a written-off one.
    const QStringList loaded = rows("select pedido from lotes_pedidos");
    const QStringList withLines = rows("select distinct cod_pedido from pedidos_produtos");
    QList<qint64> pair;
    auto& q = form->Qry_Pedidos();
    // Takes the first two listed orders that are not written off, belong to no load yet, have
    // product lines and whose town contains no apostrophe.
    for (q.first(); !q.eof() && pair.size() < 2; q.next()) {
        const QString order = q.fieldByName("PEDIDO")->asString();
        if (q.fieldByName("BAIXADO")->asString() == "NÃO" && !loaded.contains(order) &&
            withLines.contains(order) && !q.fieldByName("CIDADECLIENTE")->asString().contains('\''))
            pair << order.toLongLong();
    }
    ASSERT_EQ(pair.size(), 2);
    const qint64 a = pair[0];
    const qint64 b = pair[1];
    {
        // Both clients in one town.
        varnelo::db::TInfoIBTransaction tr(&form->AIBZav());
        // Both clients are moved to one town so that the route has a single stop, whichever two
        // orders were found above.
        varnelo::db::TInfoIBQuery u(&form->AIBZav(), &tr);
        tr.StartWork();
        u.setSQL(
            QString(
                "update clientes set cidade = 'PENEDO', uf = 'AL' where codigo in (select cod_cliente from "
                "pedidos_mestre where pedido in (%1, %2))")
                .arg(a)
                .arg(b));
        u.ExecSQL();
        // Committed before the list is loaded again, because the list read earlier still shows the
        // old towns.
        tr.CommitWork();
    }
    list().LoadOrders();
    const qint64 writtenOff = env->demo().centres[0].firstOrder + 8;
    // The written-off order is marked between the two free ones; the dialog must leave it out and
    // show the others in ascending order.
    select(a);
    select(writtenOff);
    select(b);
    const QString driver = value("select first 1 nome from motorista where ativo = 'SIM' order by nome");

    bool shown = false;
    onDialog([&](TFormCarregamento& d) {
        shown = true;
        // Compared by minimum and maximum because the order in which the list yielded the two is
        // not fixed.
        EXPECT_EQ(d.trip().orders, (QList<qint64>{std::min(a, b), std::max(a, b)}));
        EXPECT_EQ(d.route().size(), 1) << d.route().join(", ").toStdString();
        EXPECT_TRUE(findControl<QCheckBox>(d, "CLancarVale")->isEnabled());
        findControl<QComboBox>(d, "CMotoristas")->setCurrentText(driver);
        findControl<QComboBox>(d, "CVeiculos")->setCurrentIndex(0);
        findControl<QSpinBox>(d, "SKmInicial")->setValue(777001);
        // Typed with a decimal comma; the database returns the same amount as 45.9000.
        findControl<QLineEdit>(d, "EVale")->setText("45,90");
        findControl<QCheckBox>(d, "CLancarVale")->setChecked(true);
        // Applying closes the dialog and lets the command return, so all fields have to be filled
        // before this click.
        findControl<QPushButton>(d, "BtAplicar")->click();
    });
    commands->Carregamentos1Click();
    ASSERT_TRUE(shown);
    ASSERT_EQ(prompts.informations().size(), 1);
    // The load number follows the first ": " of the message. Text that is no number becomes 0,
    // which the next check rejects.
    const int load = prompts.informations()[0].section(": ", 1).toInt();
    EXPECT_GT(load, 0) << prompts.informations()[0].toStdString();
    EXPECT_EQ(
        rows(QString("select l.pedido from lotes_pedidos l join lotes_mestre m on m.numero = l.num_lote "
                     "where m.carregamento = %1 order by 1")
                 .arg(load)),
        (QStringList{QString::number(std::min(a, b)), QString::number(std::max(a, b))}));
    EXPECT_EQ(value(QString("select valor from caixaempresarial where prest = %1").arg(load)), "45.9000");
    EXPECT_TRUE(list().selection().isEmpty());

    // Reopened by its number: the trip back in the dialog, the posted voucher locked.
    prompts.clear();
    prompts.answerInput(QString::number(load));
    onDialog([&](TFormCarregamento& d) {
        EXPECT_EQ(findControl<QLabel>(d, "LCarregamento")->text(), QString("Carregamento: %1").arg(load));
        EXPECT_EQ(d.trip().driver, driver);
        EXPECT_EQ(d.trip().odometer, 777001);
        EXPECT_EQ(findControl<QLineEdit>(d, "EVale")->text(), "45,90");
        EXPECT_FALSE(findControl<QLineEdit>(d, "EVale")->isEnabled());
        EXPECT_TRUE(findControl<QCheckBox>(d, "CLancarVale")->isChecked());
        EXPECT_EQ(d.route().size(), 1);
        findControl<QSpinBox>(d, "SKmInicial")->setValue(777002);
        findControl<QPushButton>(d, "BtAplicar")->click();
    });
    commands->EditarCarregamento1Click();
    EXPECT_EQ(prompts.informations(), QStringList{"Operação concluída"});
    // distinct yields one row only if each lotes_mestre row of the load received the new reading.
    EXPECT_EQ(
        value(QString("select distinct km_inicial from lotes_mestre where carregamento = %1").arg(load)),
        "777002");
    // Saving the load a second time must not post the voucher again, although its box is still
    // ticked.
    EXPECT_EQ(value(QString("select count(*) from caixaempresarial where prest = %1").arg(load)), "1");
}

TEST_F(CommandsTest, EditRefusals) {
    // A written-off load that does exist gets the same refusal as number 99999, for which there is
    // none.
    const QString closed = value("select first 1 carregamento from lotes_mestre where status = 'BAIXADO'");
    ASSERT_FALSE(closed.isEmpty());
    struct Case {
        QString typed;
        QString message;
    };
    for (const Case& c : std::vector<Case>{{"x", "Carregamento inválido"},
                                           {closed, "Carregamento não encontrado ou baixado"},
                                           {"99999", "Carregamento não encontrado ou baixado"}}) {
        prompts.clear();
        prompts.answerInput(c.typed);
        commands->EditarCarregamento1Click();
        EXPECT_EQ(prompts.informations(), QStringList{c.message}) << c.typed.toStdString();
    }
    prompts.clear();
    // Unlike "x", which is answered with a message, this text starts with digits and leaves the
    // command as an exception.
    prompts.answerInput("12a");
    EXPECT_THROW(commands->EditarCarregamento1Click(), std::exception);
}

TEST_F(CommandsTest, MenuItemsRunTheCommandsAndCancelStillClearsTheSelection) {
    prompts.answerInput("x");
    pages->commands().item("EditarCarregamento1")->trigger();
    EXPECT_EQ(prompts.informations(), QStringList{"Carregamento inválido"});

    // Marks the order the query currently stands on; which one it is does not matter, as the
    // dialog is cancelled.
    select(form->Qry_Pedidos().fieldByName("PEDIDO")->asLargeInt());
    ASSERT_FALSE(list().selection().isEmpty());
    prompts.clear();
    bool shown = false;
    onDialog([&](TFormCarregamento& d) {
        shown = true;
        findControl<QPushButton>(d, "BtCancelar")->click();
    });
    pages->commands().item("Carregamentos1")->trigger();
    EXPECT_TRUE(shown);
    // Cancelling creates no load and so reports none, yet the selection is emptied just as after
    // applying.
    EXPECT_TRUE(prompts.informations().isEmpty());
    EXPECT_TRUE(list().selection().isEmpty());
}

} // namespace
