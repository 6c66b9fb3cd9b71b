#pragma once
// What TFormPrincipal keeps to itself: the generated form with its controls, the connections,
// queries and transactions, the centre table and the error handler. Only tformprincipal.cpp
// includes this header; the order pages reach the window through its public routines and signals.

#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "ui_tformprincipal.h"

#include <memory>

namespace varnelo::dataset {
class TClientDataSet;
}
namespace varnelo::plugin {
class AppExceptionHandler;
}
namespace varnelo::ui {
class Prompts;
class WaitPanel;
} // namespace varnelo::ui

namespace varnelo::inbox {

class TFormPrincipalPrivate {
public:
    explicit TFormPrincipalPrivate(ui::Prompts* prompts);
    ~TFormPrincipalPrivate();

    Ui::TFormPrincipal ui;
    ui::Prompts* prompts;
    std::unique_ptr<db::TInfoIBDatabase> AIBZav;
    std::unique_ptr<db::TInfoIBDatabase> DBSuporte;
    std::unique_ptr<db::TInfoIBDatabase> DB1;
    std::unique_ptr<db::TInfoIBTransaction> Tr_Geral;
    std::unique_ptr<db::TInfoIBQuery> Qry_Geral;
    std::unique_ptr<db::TInfoIBTransaction> Tr_Pedidos;
    std::unique_ptr<db::TInfoIBQuery> Qry_Pedidos;
    std::unique_ptr<db::TInfoIBTransaction> Tr_Excluir;
    std::unique_ptr<db::TInfoIBQuery> Qry_Excluir;
    std::unique_ptr<dataset::TClientDataSet> centres;
    std::unique_ptr<plugin::AppExceptionHandler> errorHandler;
    ui::WaitPanel* PAguarde = nullptr;
};

} // namespace varnelo::inbox
