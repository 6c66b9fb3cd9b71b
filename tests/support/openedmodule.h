#pragma once
// The module opened as the host opens it (its whole start-up) on a ModuleEnvironment, with
// scripted boxes; the window's controls found by objectName.

#include "platform/ui/scriptedprompts.h"
#include "src/db/tinfoibquery.h"
#include "src/inbox/tformprincipal.h"
#include "src/plugin/entry/modulestartup.h"
#include "tests/support/findcontrol.h"
#include "tests/support/moduleenvironment.h"

#include <QApplication>
#include <memory>

namespace varnelo::test {

struct OpenedModule {
    // A top-level window of 1280 by 800, active; null `form` when the start-up made none.
    explicit OpenedModule(ModuleEnvironment& env) {
        plugin::entry::StartupArgs args;
        args.caption = QStringLiteral("Caixa de Entrada");
        args.databaseName = env.mainDatabase();
        args.userName = env.demo().user;
        args.password = env.demo().password;
        form.reset(plugin::entry::ModuleStartup::run(args, &prompts));
        if (form) {
            form->resize(1280, 800);
            form->activateWindow();
            QApplication::processEvents();
        }
    }

    template <typename T> T* ui(const char* name) const {
        return findControl<T>(*form, QString::fromLatin1(name));
    }
    db::TInfoIBQuery& orders() const { return form->Qry_Pedidos(); }

    ui::ScriptedPrompts prompts;
    std::unique_ptr<inbox::TFormPrincipal> form;
};

} // namespace varnelo::test
