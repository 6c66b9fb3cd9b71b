/*
 * Drives the checklist of centres through real clicks and keys, first as a bare dialog filled by
 * hand, then through ChooseCentres, which fills it from the demo database. Because exec() blocks,
 * each test queues its user actions with whenModal before opening the dialog and examines the
 * result afterwards. Messages go to ScriptedPrompts, which records them for the assertions.
 */
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"
#include "platform/ui/scriptedprompts.h"
#include "src/db/tinfoibdatabase.h"
#include "src/inbox/choosecentres.h"
#include "src/inbox/tformlistacdsdlg.h"
#include "tests/support/moduleenvironment.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using varnelo::inbox::TFormListaCDsDlg;
using varnelo::ui::ScriptedPrompts;

namespace {

// Runs f on the modal dialog the next exec() opens.
void whenModal(std::function<void(TFormListaCDsDlg*)> f) {
    // A zero timer fires only when an event loop runs, here the one inside exec(), so this must be
    // called before exec(). It is a single shot: each further exec() needs its own call. Locals
    // that f captures by reference must live until exec() returns.
    QTimer::singleShot(0, [f] {
        auto* d = qobject_cast<TFormListaCDsDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d) << "no checklist open";
        f(d);
    });
}

QListWidget* list(QWidget* d) {
    return d->findChild<QListWidget*>(QStringLiteral("LCds"));
}

} // namespace

TEST(TFormListaCDsDlg, ControlsAndDefaults) {
    varnelo::test::widgetApp();
    TFormListaCDsDlg d;
    QStringList missing;
    for (const char* name : {"LMensagem", "LCds", "BtOk", "BtCancelar"})
        if (!d.findChild<QWidget*>(QString::fromLatin1(name)))
            missing << QString::fromLatin1(name);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    EXPECT_EQ(d.objectName(), QStringLiteral("FormListaCDsDlg"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Lista de CDs"));
    EXPECT_EQ(d.findChild<QLabel*>("LMensagem")->text(),
              QStringLiteral("Agrupar boletos para os seguintes CD's:"));
    EXPECT_EQ(d.findChild<QPushButton*>("BtOk")->text(), QStringLiteral("OK"));
    EXPECT_EQ(d.findChild<QPushButton*>("BtCancelar")->text(), QStringLiteral("Cancelar"));
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::Tool));
}

TEST(TFormListaCDsDlg, DefaultCentresGoToTheTopLastOneFirst) {
    varnelo::test::widgetApp();
    TFormListaCDsDlg d;
    // A centre marked SIM is put in row 0 and pushes the earlier ones down; the others are
    // appended. VELDRA goes above ARAPIRACA, CORVALE goes to the end, then DUNAS lands above
    // VELDRA. The lower-case "sim" of ESTRELA does not count as a default, so it stays last.
    d.fillCentres(
        {{"ARAPIRACA", "NÃO"}, {"VELDRA", "SIM"}, {"CORVALE", "NÃO"}, {"DUNAS", "SIM"}, {"ESTRELA", "sim"}});
    EXPECT_EQ(d.items(), (QStringList{"DUNAS", "VELDRA", "ARAPIRACA", "CORVALE", "ESTRELA"}));
    // Being a default affects the position only; no row starts checked.
    EXPECT_TRUE(d.checkedCentres().isEmpty());
}

TEST(TFormListaCDsDlg, OkWithNothingCheckedIsRefusedAndStaysOpen) {
    varnelo::test::widgetApp();
    ScriptedPrompts prompts;
    TFormListaCDsDlg d(nullptr, &prompts);
    d.fillCentres({{"VELDRA", "SIM"}, {"CORVALE", "NÃO"}});
    // Neither Accepted (1) nor Rejected (0), so the later check cannot pass on the initial value.
    int result = -1;
    whenModal([&](TFormListaCDsDlg* dlg) {
        QTest::mouseClick(dlg->findChild<QPushButton*>("BtOk"), Qt::LeftButton);
        // The click is handled before mouseClick returns, so the refusal can be checked at once:
        // one message, the dialog still open and the focus back on the list.
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(prompts.informations(), QStringList{"Nenhum CD foi selecionado"});
        EXPECT_EQ(dlg->focusWidget(), list(dlg));
        // Row 1 is CORVALE, since the default VELDRA holds row 0.
        list(dlg)->item(1)->setCheckState(Qt::Checked);
        QTest::mouseClick(dlg->findChild<QPushButton*>("BtOk"), Qt::LeftButton);
    });
    result = d.exec();
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(d.checkedCentres(), QStringList{"CORVALE"});
    // Still the one message from the first click; the second OK raised none.
    EXPECT_EQ(prompts.informations().size(), 1);
}

TEST(TFormListaCDsDlg, EscAndCancelAlwaysClose) {
    varnelo::test::widgetApp();
    ScriptedPrompts prompts;
    TFormListaCDsDlg d(nullptr, &prompts);
    d.fillCentres({{"VELDRA", "SIM"}});
    whenModal([](TFormListaCDsDlg* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    // The same dialog object is opened a second time, so its closing by Esc must not prevent
    // another exec().
    whenModal([](TFormListaCDsDlg* dlg) {
        list(dlg)->item(0)->setCheckState(Qt::Checked); // checked or not, Cancel closes
        QTest::mouseClick(dlg->findChild<QPushButton*>("BtCancelar"), Qt::LeftButton);
    });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    EXPECT_TRUE(prompts.shown().empty());
}

class ChooseCentresOnDemo : public varnelo::test::DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested here before env is used.
        if (HasFatalFailure())
            return;
        // The connection gets its database and login but is not opened, which lets the test below
        // check that ChooseCentres leaves it closed.
        connection.setDatabaseName(env->mainDatabase());
        connection.setLogin(env->demo().user, env->demo().password);
    }
    varnelo::db::TInfoIBDatabase connection;
};

TEST_F(ChooseCentresOnDemo, ReturnsTheCheckedCentresInListOrder) {
    ScriptedPrompts prompts;
    QStringList shown;
    whenModal([&](TFormListaCDsDlg* dlg) {
        shown = dlg->items();
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Boletos"));
        EXPECT_EQ(dlg->findChild<QLabel*>("LMensagem")->text(), QStringLiteral("Escolha os CDs:"));
        for (int i = list(dlg)->count() - 1; i >= 0; --i) // checked bottom-up, returned top-down
            list(dlg)->item(i)->setCheckState(Qt::Checked);
        QTest::mouseClick(dlg->findChild<QPushButton*>("BtOk"), Qt::LeftButton);
    });
    const QStringList chosen = varnelo::inbox::ChooseCentres(
        connection, QStringLiteral("Boletos"), QStringLiteral("Escolha os CDs:"), nullptr, &prompts);
    ASSERT_EQ(shown.size(), env->demo().centres.size());
    EXPECT_EQ(shown.first(), QStringLiteral("VELDRA")); // the default centre of the demo set
    EXPECT_EQ(chosen, shown);
    EXPECT_FALSE(connection.Connected()); // only a temporary copy was connected
}

TEST_F(ChooseCentresOnDemo, WithTwoDefaultCentresTheOneReadLastIsOnTop) {
    varnelo::firebird::Attachment db;
    db.attach(env->mainDatabase(), env->demo().user, env->demo().password);
    // Makes every centre a default, so each row read is inserted at the top and the list comes out
    // reversed.
    db.executeImmediate("update cds set padrao = 'SIM'");
    QStringList readOrder; // the order the module's query reads them in
    {
        varnelo::firebird::Transaction tr(db);
        tr.start();
        // Without an ORDER BY the server promises no order, so the test reads the actual one
        // instead of assuming it.
        varnelo::firebird::Statement st(tr, "select descricao, padrao from cds");
        st.openCursor();
        while (st.fetch())
            readOrder << st.value(0).toString();
        st.closeCursor();
        tr.commit();
    }
    // With a single row the reversed list would equal the original and prove nothing.
    ASSERT_GE(readOrder.size(), 2);
    QStringList shown;
    ScriptedPrompts prompts;
    whenModal([&](TFormListaCDsDlg* dlg) {
        shown = dlg->items();
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    varnelo::inbox::ChooseCentres(connection, QStringLiteral("Lista de CDs"), QStringLiteral("x"), nullptr,
                                  &prompts);
    // VELDRA keeps the SIM set above and the others return to NÃO, so it is the sole default
    // again, as the test on the returned order expects.
    db.executeImmediate("update cds set padrao = 'NÃO' where descricao <> 'VELDRA'");
    db.detach();
    QStringList reversed(readOrder.rbegin(), readOrder.rend()); // each default goes to the top
    EXPECT_EQ(shown, reversed);
}

// A row checked before Esc is discarded: the caller gets an empty list, not the checks made so
// far.
TEST_F(ChooseCentresOnDemo, EscGivesAnEmptyList) {
    ScriptedPrompts prompts;
    whenModal([](TFormListaCDsDlg* dlg) {
        list(dlg)->item(0)->setCheckState(Qt::Checked);
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    EXPECT_TRUE(varnelo::inbox::ChooseCentres(connection, QStringLiteral("Lista de CDs"), QStringLiteral("x"),
                                              nullptr, &prompts)
                    .isEmpty());
}
