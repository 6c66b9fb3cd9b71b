// The header changes as the module opens them: the items of the Movimentação menu run them.
#include "tests/support/openedmodule.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

TEST(HeaderMenu, TheModulesMenuRunsTheHeaderChanges) {
    varnelo::test::widgetApp();
    varnelo::test::ModuleEnvironment env;
    varnelo::test::OpenedModule m(env);
    ASSERT_TRUE(m.form && m.form->isVisible()) << m.prompts.informations().join("; ").toStdString();
    ASSERT_FALSE(m.orders().isEmpty());
    // The first message below appears only for an order that did not come from TELEVENDAS, so the
    // current one must qualify.
    ASSERT_NE(m.orders().fieldByName("TELEVENDAS")->asString(), "SIM");
    auto* menu = m.form->findChild<QMenu*>("PopupMenu2");
    ASSERT_TRUE(menu);
    // The menu is never popped up here, so the signal is sent by hand to run whatever prepares its
    // items.
    emit menu->aboutToShow();
    const auto item = [menu](const char* name) {
        for (QAction* a : menu->findChildren<QAction*>())
            if (a->objectName() == name)
                return a;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_TRUE(item("MudarVendedorExtra1"));
    item("MudarVendedorExtra1")->trigger();
    // Each reply is queued before the item that asks for it, and all of them decline, so the
    // changes stop at their question.
    m.prompts.cancelInput();
    item("MudarCliente1")->trigger();
    m.prompts.answerNo();
    item("ParaCH1")->trigger();
    m.prompts.answerNo();
    item("N306090Dias1")->trigger();
    // The size is asserted because the checks below index four entries, in the order the items
    // were triggered.
    ASSERT_EQ(m.prompts.shown().size(), 4u);
    EXPECT_EQ(m.prompts.shown()[0].text, "Esse pedido não foi feito pelo TELEVENDAS");
    EXPECT_EQ(m.prompts.shown()[1].caption, "Mudar Cliente");
    EXPECT_EQ(m.prompts.shown()[2].text, "Deseja realmente trocar a forma de pagamento desse pedido?");
    EXPECT_EQ(m.prompts.shown()[3].text, "Deseja realmente trocar o prazo desse pedido? Os preços serão "
                                         "atualizados para os preços de tabela.");
}
