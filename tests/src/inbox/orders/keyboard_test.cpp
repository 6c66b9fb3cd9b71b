// The main window used from the keyboard alone, as the module opens it.
#include "src/db/tinfoibquery.h"
#include "tests/support/openedmodule.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using varnelo::test::OpenedModule;

namespace {

// Presses Tab (or Shift+Tab) on whatever has the focus and names what has it next.
QString tab(const OpenedModule& m, bool back = false) {
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : m.form.get(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
    w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

} // namespace

// Every filter, the status boxes, the grid, the notes and the bottom bar are reached by Tab, each
// once and in the order they are shown; the date boxes and the grids do not keep the Tab key.
TEST(Keyboard, TabReachesEveryControlInScreenOrder) {
    varnelo::test::widgetApp();
    varnelo::test::ModuleEnvironment env;
    OpenedModule m(env);
    ASSERT_TRUE(m.form && m.form->isVisible());
    m.ui<QComboBox>("CLancado")->setFocus();
    QStringList expected{"Data1", "Data2", "CIE", "CBaixado", "CTipo", "CPgto", "CSelecao", "CCDs"};
    for (int i = 0; i < 11; ++i)
        expected << QString("CStatus_%1").arg(i);
    // ETipo is off while the search kind is "TODOS".
    expected << "CTipos"
             << "CVendExtra"
             << "EVendedor"
             << "CRepresentante"
             << "CSupervisor"
             << "BtConsultar"
             << "qt_tabwidget_tabbar"
             << "Grade1"
             << "MAutorizacao"
             << "MObs"
             << "CCampos"
             << "EValor"
             << "BtMovimentacao"
             << "BtFaltas"
             << "BtEditarPedidos"
             << "BtImprimir"
             << "BtFiltrar"
             << "BtCampos"
             << "CLancado";
    QStringList seen;
    for (qsizetype i = 0; i < expected.size(); ++i)
        seen << tab(m);
    EXPECT_EQ(seen, expected);

    // Back again from the grid: one Shift+Tab leaves it, and one leaves each date box.
    m.ui<QTableView>("Grade1")->setFocus();
    EXPECT_EQ(tab(m, true), "qt_tabwidget_tabbar");
    m.ui<QComboBox>("CIE")->setFocus();
    EXPECT_EQ(tab(m, true), "Data2");
    EXPECT_EQ(tab(m, true), "Data1");
    EXPECT_EQ(tab(m, true), "CLancado");
}

// A mark from the Movimentação menu, chosen with the keyboard: the order changes, the list is
// read again and stands on its first row, and the focus is back in the grid so that the next
// order can be picked with the arrows and F5 at once.
TEST(Keyboard, MenuCommandGivesTheGridBackTheFocus) {
    varnelo::test::widgetApp();
    varnelo::test::ModuleEnvironment env;
    OpenedModule m(env);
    ASSERT_TRUE(m.form && m.form->isVisible());
    auto& q = m.form->Qry_Pedidos();
    ASSERT_GT(q.recordCount(), 3);
    QTableView* grid = m.ui<QTableView>("Grade1");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(q.recNo(), 3);
    const int order = q.fieldByName("PEDIDO")->asInteger();

    m.ui<QPushButton>("BtMovimentacao")->setFocus();
    auto* menu = m.form->findChild<QMenu*>("PopupMenu2");
    ASSERT_TRUE(menu);
    QAction* separado = nullptr;
    for (QAction* a : menu->findChildren<QAction*>())
        if (a->objectName() == "Selecionado1")
            separado = a;
    ASSERT_TRUE(separado);
    // No first: nothing changes, and the focus is back in the grid on the same order.
    m.prompts.answerNo();
    separado->trigger();
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(q.recNo(), 3);

    m.ui<QPushButton>("BtMovimentacao")->setFocus();
    m.prompts.answerYes();
    separado->trigger();
    EXPECT_EQ(m.prompts.shown().back().text, "Deseja efetuar essa operação?");
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_TRUE(m.ui<QLabel>("LQtd")->text().startsWith(QString::number(q.recordCount()) + " / "));
    bool found = false;
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName("PEDIDO")->asInteger() == order) {
            EXPECT_EQ(q.fieldByName("STATUS")->asString(), "SEPARADO");
            found = true;
        }
    EXPECT_TRUE(found);
    // F5 now works without a click: the first order is selected and the cursor moves on.
    q.first();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_EQ(q.recNo(), 2);
}

// In a host window narrower than the filter panel would like, the boxes where order and seller
// numbers are typed keep room for them; the seller list gives way first.
TEST(Keyboard, NarrowHostWindowKeepsTheNumberBoxesUsable) {
    varnelo::test::widgetApp();
    QWidget host;
    host.resize(1000, 650);
    varnelo::test::ModuleEnvironment env;
    OpenedModule m(env);
    ASSERT_TRUE(m.form);
    // Inside the host the form is a child widget, which its layout does not hold to a minimum size.
    m.form->setParent(&host);
    m.form->setMinimumSize(0, 0);
    m.form->setGeometry(0, 0, 1000, 650);
    host.show();
    m.form->show();
    QApplication::processEvents();
    EXPECT_GE(m.ui<QLineEdit>("ETipo")->width(), 100);
    EXPECT_GE(m.ui<QLineEdit>("EVendedor")->width(), 60);
    EXPECT_EQ(m.form->width(), 1000);
}

// Down to a 1024-pixel host the filter panel and the bottom bar show every caption whole and no
// control covers another.
TEST(Keyboard, FilterPanelLaysOutWithoutOverlapsDownTo1024) {
    varnelo::test::widgetApp();
    varnelo::test::ModuleEnvironment env;
    OpenedModule m(env);
    ASSERT_TRUE(m.form);
    for (const int width : {1366, 1024}) {
        SCOPED_TRACE(width);
        QWidget host;
        host.resize(width, 700);
        m.form->setParent(&host);
        m.form->setMinimumSize(0, 0);
        m.form->setGeometry(0, 0, width, 700);
        host.show();
        m.form->show();
        QApplication::processEvents();
        for (const char* panelName : {"PFiltros", "PBotoes"}) {
            QWidget* panel = m.form->findChild<QWidget*>(panelName);
            ASSERT_TRUE(panel);
            QList<QWidget*> shown;
            for (QWidget* w : panel->findChildren<QWidget*>()) {
                if (!w->isVisibleTo(panel) || w->objectName().isEmpty() ||
                    w->objectName().startsWith("qt_") || w->objectName() == "CStatus" ||
                    w->objectName() == "P1")
                    continue;
                if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) &&
                    !qobject_cast<QComboBox*>(w) && !qobject_cast<QLineEdit*>(w) &&
                    !qobject_cast<QAbstractSpinBox*>(w))
                    continue;
                shown << w;
            }
            ASSERT_GT(shown.size(), 5) << panelName;
            for (QWidget* w : shown) {
                const QRect r(w->mapTo(panel, QPoint(0, 0)), w->size());
                const std::string name = w->objectName().toStdString();
                EXPECT_TRUE(panel->rect().contains(r)) << name << " leaves the panel";
                // A caption is whole when the control has the room it asks for.
                const bool captioned = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w);
                const int needed = captioned ? w->sizeHint().width() : w->minimumSizeHint().width();
                EXPECT_GE(w->width(), needed) << name << " is cut (" << w->width() << " of " << needed << ")";
                for (QWidget* other : shown) {
                    if (other == w || other->isAncestorOf(w) || w->isAncestorOf(other))
                        continue;
                    const QRect o(other->mapTo(panel, QPoint(0, 0)), other->size());
                    EXPECT_FALSE(r.intersects(o)) << name << " covers " << other->objectName().toStdString();
                }
            }
        }
        m.form->setParent(nullptr);
    }
}
