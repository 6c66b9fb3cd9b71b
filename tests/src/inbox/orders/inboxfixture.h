#pragma once
// The main window on a small demo centre, as the start-up leaves it, with the order list attached.

#include "platform/dataset/tclientdataset.h"
#include "platform/ui/checkgroup.h"
#include "platform/ui/scriptedprompts.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/inbox/orderlist.h"
#include "src/inbox/tformprincipal.h"
#include "src/plugin/cachedtables.h"
#include "tests/support/findcontrol.h"
#include "tests/support/moduleenvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace varnelo::test {

struct InboxFixture {
    InboxFixture() {
        widgetApp();
        form = std::make_unique<inbox::TFormPrincipal>(nullptr, &prompts);
        form->connectMain(env.mainDatabase(), env.demo().user, env.demo().password);
        form->showFirstPage();
        form->setDateFilters(plugin::ServerDate());
        form->loadCentres(plugin::OpenCachedTable("seg07.data"), "VELDRA");
        form->checkAllStatuses();
        form->resetSearchKinds();
        list = new inbox::OrderList(*form);
        list->selection().setFilePath(env.path("CAIXAENTRADA.selist"));
        list->FillSellerFilters();
        list->loadSelection();
        // Every order of the demo set, launched or not, settled or not.
        ui<QComboBox>("CLancado")->setCurrentText("TODOS");
        ui<QComboBox>("CBaixado")->setCurrentText("TD");
        ui<QDateEdit>("Data1")->setDate(plugin::ServerDate().addDays(-59));
        list->LoadOrders();
        form->resize(1200, 800);
    }

    // A control of the window, by objectName.
    template <typename T> T* ui(const char* name) const { return findControl<T>(*form, name); }
    db::TInfoIBQuery& orders() const { return form->Qry_Pedidos(); }
    QList<int> orderNumbers() const {
        QList<int> out;
        auto& q = orders();
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName("PEDIDO")->asInteger();
        if (!q.isEmpty())
            q.first();
        return out;
    }
    // Runs a one-column query on the centre database and returns its values as text.
    QStringList column(const QString& sql) const {
        db::TInfoIBQuery q(&form->AIBZav(), &form->Tr_Geral());
        form->Tr_Geral().setActive(false);
        q.setSQL(sql);
        q.OpenSQL();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fields(0)->asString();
        return out;
    }

    ModuleEnvironment env;
    ui::ScriptedPrompts prompts;
    std::unique_ptr<inbox::TFormPrincipal> form;
    inbox::OrderList* list = nullptr;
};

} // namespace varnelo::test
