/*
 * Exercises the dialog that collects a load's trip, orders and route before anything is saved. The
 * tests call the click handlers directly; the scripted prompts supply typed numbers and yes or no
 * answers and record each message shown. Orders enter a client dataset that feeds the total label,
 * while towns enter a separate route list that the arrows reorder. Apply accepts the dialog only
 * after its checks pass, and the trip is then read from the controls.
 */
#include "platform/dataset/tclientdataset.h"
#include "src/loads/tformcarregamento.h"
#include "tests/src/loads/loadfixture.h"
#include "tests/support/findcontrol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

using varnelo::loads::LoadOrderRow;
using varnelo::loads::TFormCarregamento;
using varnelo::test::findControl;
using varnelo::text::Decimal;

namespace {

// The dialog uses the form's database connection and the fixture's prompts. As a member of the
// derived fixture it is destroyed before both of them.
struct DialogTest : varnelo::test::LoadFixture {
    void SetUp() override {
        LoadFixture::SetUp();
        dialog = std::make_unique<TFormCarregamento>(form->AIBZav(), nullptr, &prompts);
    }
    template <typename T> T* ui(const char* name) const { return findControl<T>(*dialog, name); }
    std::unique_ptr<TFormCarregamento> dialog;
};

TEST_F(DialogTest, ControlsAndStart) {
    // Names are collected first, so one failure reports all the controls that are absent.
    QStringList missing;
    for (const char* name : {"BtAplicar",     "BtCancelar", "PageControl1", "LCarregamento", "CMotoristas",
                             "CVeiculos",     "DSaida",     "DPrevisao",    "SKmInicial",    "EVale",
                             "CLancarVale",   "GradeLote",  "LTotal",       "BtExcluir",     "BtAdicionar",
                             "LSelecionadas", "S4",         "S5",           "Panel1",        "BtRotear"})
        if (!dialog->findChild<QWidget*>(name))
            missing << name;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    EXPECT_EQ(dialog->windowTitle(), "Carregamento");
    EXPECT_EQ(ui<QLabel>("LCarregamento")->text(), "Carregamento: 0");
    EXPECT_EQ(ui<QLineEdit>("EVale")->text(), "0,00");
    EXPECT_EQ(ui<QTabWidget>("PageControl1")->currentIndex(), 0);
    EXPECT_EQ(ui<QLabel>("LTotal")->text(), "Qtd: 0 - Total: 0,00");
}

// The steps build on each other: each one repairs the field that the step before complained about,
// so the next check in line is the one that answers. Changing the order of the checks in the
// dialog breaks this test.
TEST_F(DialogTest, AplicarChecksInOrderAndFocusesTheControl) {
    dialog->setDrivers({"JOSÉ", "ANA"});
    dialog->setVehicles({"ABC1234"});
    dialog->show();
    struct Step {
        std::function<void()> fix;
        const char* message;
        const char* control;
    };
    const std::vector<Step> steps = {
        {[] {}, "Campo Motorista inválido", "CMotoristas"},
        {[this] { dialog->selectDriver("ANA"); }, "Campo Veículo inválido", "CVeiculos"},
        {[this] { dialog->selectVehicle("ABC1234"); }, "Campo Km de Saída inválido", "SKmInicial"},
        {[this] { dialog->setOdometer(1); }, "Nenhum pedido selecionado", "GradeLote"},
    };
    for (const Step& s : steps) {
        s.fix();
        // Messages add up in the prompts, so they are cleared to compare only the one from this
        // click.
        prompts.clear();
        dialog->BtAplicarClick();
        EXPECT_EQ(prompts.informations(), QStringList{s.message});
        EXPECT_EQ(dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString(), s.control);
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    // With the last requirement met, the same click gives no message and accepts the dialog.
    dialog->addOrder({5, "VENDA", QDate(2026, 1, 2), "C", "V", Decimal::parse(u"1234.5")});
    prompts.clear();
    dialog->BtAplicarClick();
    EXPECT_TRUE(prompts.informations().isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// Numbers typed by the user go through three refusals: not a number, not found in a usable state,
// and already in the list.
TEST_F(DialogTest, AddingOrdersByNumber) {
    const qint64 first = env->demo().centres[0].firstOrder;
    const QList<qint64> free = freeOrders(1);
    ASSERT_EQ(free.size(), 1);
    // Looks for an open order whose customer lives in a town with an apostrophe, to show that the
    // name passes through the dialog's lookup and route unharmed.
    const QString apostrophe =
        value("select first 1 m.pedido from pedidos_mestre m join clientes c on c.codigo = "
              "m.cod_cliente where c.cidade like 'OLHO D''%' and m.baixado = 'NÃO' and exists "
              "(select 1 from pedidos_produtos p where p.cod_pedido = m.pedido) and exists "
              "(select 1 from pedidos_palm h where h.pedido = m.pedido)");
    ASSERT_FALSE(apostrophe.isEmpty());
    struct Case {
        QString typed;
        QString message; // empty: added
    };
    const QString missing = "Pedido não encontrado/baixado ou com status diferente de EMBALADO";
    // The order of the cases matters: the second entry of the free order is refused only because
    // the first one added it.
    const std::vector<Case> cases = {
        {"abc", "Pedido inválido"},
        {QString::number(first + 8), missing},  // written off
        {QString::number(first + 15), missing}, // no host header
        {QString::number(free[0]), ""},
        {QString::number(free[0]), "Pedido já lançado"},
        {apostrophe, ""},
    };
    for (const Case& c : cases) {
        prompts.clear();
        prompts.answerInput(c.typed);
        dialog->BtAdicionarClick();
        EXPECT_EQ(prompts.informations(), c.message.isEmpty() ? QStringList{} : QStringList{c.message})
            << c.typed.toStdString();
    }
    // Cancelling the question leaves the list as it was, so the two accepted orders remain.
    prompts.cancelInput();
    dialog->BtAdicionarClick();
    EXPECT_EQ(dialog->CS_Pedidos().recordCount(), 2);
    // Adding an order also puts the customer's town into the route, as TOWN/STATE.
    EXPECT_TRUE(dialog->route().contains("OLHO D'ÁGUA DAS FLORES/AL"))
        << dialog->route().join(", ").toStdString();
    // The expected total is computed by the database from the order lines, independently of the
    // dialog's own sum.
    const QString total =
        value(QString("select sum(quantidade * valor_unitario) from pedidos_produtos where cod_pedido "
                      "in (%1, %2)")
                  .arg(free[0])
                  .arg(apostrophe));
    EXPECT_EQ(ui<QLabel>("LTotal")->text(),
              "Qtd: 2 - Total: " + Decimal::parse(total).format(u"#,###,###,##0.00"));

    // An order only in the host header, not from a handheld, is refused.
    const QList<qint64> another = freeOrders(2);
    // The dialog has saved nothing, so its orders still count as free in the database. The second
    // one found belongs to another seller than the first.
    ASSERT_EQ(another.size(), 2);
    {
        // The block ends the transaction and its query before the dialog searches again, and the
        // commit makes the deletion visible to other transactions.
        varnelo::db::TInfoIBTransaction tr(&form->AIBZav());
        varnelo::db::TInfoIBQuery q(&form->AIBZav(), &tr);
        tr.StartWork();
        q.setSQL(QString("delete from pedidos_palm where pedido = %1").arg(another[1]));
        q.ExecSQL();
        tr.CommitWork();
    }
    prompts.clear();
    prompts.answerInput(QString::number(another[1]));
    dialog->BtAdicionarClick();
    EXPECT_EQ(prompts.informations(), QStringList{missing});
}

// Orders and route are separate lists: removing an order changes the total but leaves the towns
// alone.
TEST_F(DialogTest, RemovingKeepsTheTownAndTheRouteMovesUpAndDown) {
    dialog->addOrder({1, "VENDA", QDate(2026, 1, 2), "C1", "V", Decimal::parse(u"10.10")});
    dialog->addOrder({2, "VENDA", QDate(2026, 1, 2), "C2", "V", Decimal::parse(u"0.20")});
    for (const char* e : {"MACEIÓ/AL", "RECIFE/PE", "MACEIÓ/AL", "ARACAJU/SE"})
        dialog->addRouteEntry(e);
    // The second MACEIÓ/AL is ignored, and the first keeps its place.
    EXPECT_EQ(dialog->route(), (QStringList{"MACEIÓ/AL", "RECIFE/PE", "ARACAJU/SE"}));
    EXPECT_EQ(ui<QLabel>("LTotal")->text(), "Qtd: 2 - Total: 10,30");

    // The delete button acts on the current record, so the cursor is placed on order 1. Answering
    // no must leave both orders.
    dialog->CS_Pedidos().first();
    prompts.answerNo();
    dialog->BtExcluirClick();
    EXPECT_EQ(dialog->CS_Pedidos().recordCount(), 2);
    prompts.answerYes();
    dialog->BtExcluirClick();
    EXPECT_EQ(prompts.shown().back().text, "Deseja realmente excluir esse registro?")
        << prompts.shown().back().text.toStdString();
    EXPECT_EQ(dialog->trip().orders, QList<qint64>{2});
    EXPECT_EQ(ui<QLabel>("LTotal")->text(), "Qtd: 1 - Total: 0,20");
    EXPECT_EQ(dialog->route().size(), 3);

    prompts.clear();
    dialog->S4Click();
    // Without a selected town there is nothing to move, and the user is told so.
    EXPECT_EQ(prompts.informations(), QStringList{"Selecione uma cidade/uf na lista"});
    QListWidget* list = ui<QListWidget>("LSelecionadas");
    list->setCurrentRow(0);
    dialog->S4Click(); // the first stays first
    // The selection follows the moved town: MACEIÓ/AL goes from row 0 to 1 here, and the next
    // click takes the same town on to row 2.
    dialog->S5Click();
    EXPECT_EQ(dialog->route(), (QStringList{"RECIFE/PE", "MACEIÓ/AL", "ARACAJU/SE"}));
    dialog->S5Click();
    dialog->S5Click(); // the last stays last
    EXPECT_EQ(dialog->route(), (QStringList{"RECIFE/PE", "ARACAJU/SE", "MACEIÓ/AL"}));
    // Row 1 is now ARACAJU/SE, which moves above RECIFE/PE.
    list->setCurrentRow(1);
    dialog->S4Click();
    EXPECT_EQ(dialog->route(), (QStringList{"ARACAJU/SE", "RECIFE/PE", "MACEIÓ/AL"}));
}

// The field uses the Brazilian notation, with a dot for thousands and a comma for decimals.
// Comparing decimals instead of doubles leaves no room for a rounding difference.
TEST_F(DialogTest, TripReadsTheVoucherExactly) {
    ui<QLineEdit>("EVale")->setText("1.234,56");
    EXPECT_EQ(dialog->trip().voucher, Decimal::parse(u"1234.56"));
    // Locking ticks the posting box and disables both it and the amount, so neither can be changed
    // by hand.
    dialog->lockVoucher(true);
    EXPECT_TRUE(ui<QCheckBox>("CLancarVale")->isChecked());
    EXPECT_FALSE(ui<QCheckBox>("CLancarVale")->isEnabled());
    EXPECT_FALSE(ui<QLineEdit>("EVale")->isEnabled());
}

} // namespace
