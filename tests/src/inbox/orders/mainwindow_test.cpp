// The order pages as the module opens them: start-up, keyboard use, the workflow on the selection,
// the stored column choice and the selection file across a reopen.
#include "platform/ui/datagrid.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/inbox/selectionlist.h"
#include "tests/support/openedmodule.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using varnelo::inbox::TFormPrincipal;

namespace {

// The module opened by its start-up, with a look at one order's status in the database.
struct Module : varnelo::test::OpenedModule {
    using OpenedModule::OpenedModule;
    // The form's own transaction is switched off first, so the status is not read under one that
    // was still open from before the command being checked.
    QString statusOf(int order) const {
        varnelo::db::TInfoIBQuery q(&form->AIBZav(), &form->Tr_Geral());
        form->Tr_Geral().setActive(false);
        q.setSQL(QString("select status from pedidos_palm where pedido = %1").arg(order));
        q.OpenSQL();
        return q.fields(0)->asString();
    }
};

// Must be called before the action that opens the dialog: the zero timer fires inside the dialog's
// own event loop, while the opening call is still blocked. The step has to close the dialog, or
// that call never returns.
void onNextDialog(std::function<void(QWidget*)> step) {
    QTimer::singleShot(0, [step] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_TRUE(d);
        step(d);
    });
}

// Lies in the environment's host directory, so two modules opened on the same environment share
// it.
QString selectionFile(const varnelo::test::ModuleEnvironment& env) {
    return env.hostDir() + "/CAIXAENTRADA.selist";
}

} // namespace

TEST(MainWindow, KeyboardSelectionAndWorkflow) {
    varnelo::test::widgetApp();
    varnelo::test::ModuleEnvironment env;
    Module m(env);
    ASSERT_TRUE(m.form && m.form->isVisible()) << m.prompts.informations().join("; ").toStdString();
    EXPECT_TRUE(m.prompts.shown().empty());
    ASSERT_GT(m.orders().recordCount(), 3);
    EXPECT_FALSE(m.ui<QCheckBox>("CSelecao")->isChecked());
    // The file is there straight after start-up, although no order is selected yet.
    EXPECT_TRUE(QFile::exists(selectionFile(env)));
    EXPECT_TRUE(m.ui<QLabel>("LQtd")->text().startsWith(QString::number(m.orders().recordCount()) + " / "));

    // Down twice, F5 twice: the second and third orders.
    QTableView* grid = m.ui<QTableView>("Grade1");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    QList<int> picked;
    // F5 selects the current order and moves down, so the number is read before the key: the
    // cursor goes 2, 3, 4.
    for (int i = 0; i < 2; ++i) {
        picked << m.orders().fieldByName("PEDIDO")->asInteger();
        QTest::keyClick(grid, Qt::Key_F5);
    }
    EXPECT_EQ(m.orders().recNo(), 4);
    // The selected rows show white on red, unless their lot is incomplete (a later rule).
    auto* model = grid->model();
    // Model rows count from 0 while recNo counts from 1, so rows 1 and 2 are records 2 and 3.
    for (int row : {1, 2}) {
        const bool incomplete =
            qobject_cast<varnelo::ui::DataSetTableModel*>(model)->rawValue(row, "LOTE_COMPLETO").toString() ==
            "NÃO";
        EXPECT_EQ(model->data(model->index(row, 0), Qt::BackgroundRole).value<QColor>(),
                  incomplete ? QColor(0, 128, 0) : QColor(255, 0, 0))
            << row;
        EXPECT_EQ(model->data(model->index(row, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::white))
            << row;
    }
    EXPECT_NE(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));

    // Movimentação › Marcar como Embalado › Todos/Seleção, Yes.
    auto* menu = m.form->findChild<QMenu*>("PopupMenu2");
    ASSERT_TRUE(menu);
    // The menu is never popped up here, so the signal it would send on opening is sent by hand
    // before an action is triggered.
    emit menu->aboutToShow();
    QAction* all = nullptr;
    for (QAction* a : menu->findChildren<QAction*>())
        if (a->objectName() == "Todos2")
            all = a;
    ASSERT_TRUE(all);
    m.prompts.answerYes();
    all->trigger();
    EXPECT_TRUE(m.ui<QCheckBox>("CSelecao")->isChecked());
    // The command leaves the list narrowed to the selection, hence two records and a ticked
    // CSelecao.
    ASSERT_EQ(m.orders().recordCount(), 2);
    for (int order : picked)
        EXPECT_EQ(m.statusOf(order), "EMBALADO") << order;
    EXPECT_EQ(m.ui<QLabel>("LQtd")->text().left(4), "2 / ");
}

TEST(MainWindow, ColumnChoiceAndSelectionFileAcrossAReopen) {
    varnelo::test::widgetApp();
    QTemporaryDir registry;
    // Set before the first module opens and kept until the test ends, so both openings use the
    // same temporary directory for the user's settings.
    EnvGuard userRegistry("ZAV_USER_REGISTRY", registry.path());
    varnelo::test::ModuleEnvironment env;
    int hiddenColumn = -1;
    QString entry;
    {
        Module m(env);
        ASSERT_TRUE(m.form);
        auto& q = m.orders();
        // Taken while the first module still has its orders open; the text is needed later, when
        // that module is gone.
        entry = varnelo::inbox::SelectionList::entry(
            q.fieldByName("CODDH")->asString(), q.fieldByName("CODIGO_CLIENTE")->asLargeInt(),
            q.fieldByName("PEDIDO")->asLargeInt(), q.fieldByName("DATA")->asDate());
        // Queued ahead of the click, which comes back only when the dialog has closed; the
        // captured hiddenColumn is therefore still alive and already set when it is checked below.
        onNextDialog([&hiddenColumn](QWidget* d) {
            auto* list = d->findChild<QListWidget*>("CCampos");
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text() == "Telefone")
                    hiddenColumn = i;
            list->item(hiddenColumn)->setCheckState(Qt::Unchecked);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(m.ui<QPushButton>("BtCampos"), Qt::LeftButton);
        ASSERT_GE(hiddenColumn, 0);
        // The position in the dialog's list is also the column number in the grid, and leaving
        // with Escape still applies the change.
        EXPECT_TRUE(m.ui<QTableView>("Grade1")->isColumnHidden(hiddenColumn));
        m.form->close();
    }
    // Another session left one order in the selection file.
    {
        // The inner scope closes the file, which flushes the line to disk before the next module
        // reads it.
        QFile f(selectionFile(env));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(entry.toLatin1() + "\r\n");
    }
    {
        Module m(env);
        m.prompts.answerNo();
        ASSERT_TRUE(m.form);
        // Nothing was asked before the window was made: the question comes from the start-up.
        ASSERT_GE(m.prompts.shown().size(), 1u);
        EXPECT_EQ(m.prompts.shown()[0].text, "Há uma lista selecionada. Deseja limpar?");
        EXPECT_TRUE(m.ui<QTableView>("Grade1")->isColumnHidden(hiddenColumn));
        EXPECT_TRUE(m.ui<QCheckBox>("CSelecao")->isChecked());
        // With the list kept, the grid opens on the one order written to the file.
        EXPECT_EQ(m.orders().recordCount(), 1);
    }
}
