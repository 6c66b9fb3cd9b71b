// This program does not export "SetLibOpen": the module must open all the same.

#include "exportsdecl.h"
#include "platform/ui/scriptedprompts.h"
#include "src/inbox/tformprincipal.h"
#include "src/plugin/entry/hostcallback.h"
#include "src/plugin/entry/modulestate.h"
#include "tests/support/moduleenvironment.h"

#include <gtest/gtest.h>

using varnelo::plugin::entry::ModuleState;

// Must run before the other test here: the module's state is shared by the whole process, and a
// window opened earlier would still be stored. The assertion on the handle guards that order.
TEST(WithoutHostCallback, NewPositionBeforeAnyCallProcDoesNothing) {
    varnelo::test::widgetApp();
    ASSERT_TRUE(ModuleState::instance().MainWindowHandle.isNull());
    // topLevelWidgets() also lists hidden windows, so a window created but never shown would
    // change the count.
    const auto before = QApplication::topLevelWidgets().size();
    NewPosition();
    EXPECT_TRUE(ModuleState::instance().MainWindowHandle.isNull());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

// The return value false reports that the program has no such function to call. The start-up has
// to carry on regardless, storing the token 42 and showing the window without a message.
TEST(WithoutHostCallback, TheModuleOpensNormally) {
    varnelo::test::widgetApp();
    EXPECT_FALSE(varnelo::plugin::entry::callHostSetLibOpen(7));
    varnelo::test::ModuleEnvironment env;
    varnelo::ui::ScriptedPrompts prompts;
    varnelo::ui::ScopedPrompts scoped(prompts);
    QWidget host;
    host.resize(1400, 900);
    host.show();
    varnelo::test::callProc(QStringLiteral("Caixa de Entrada"), &host, 42, env.mainDatabase(),
                            env.demo().user, env.demo().password);
    auto* form =
        qobject_cast<varnelo::inbox::TFormPrincipal*>(ModuleState::instance().MainWindowHandle.data());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ModuleState::instance().HostToken, 42u);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.informations().join("; ").toStdString();
}
