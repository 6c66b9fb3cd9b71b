#include "src/inbox/ordergridtools.h"

#include "platform/dataset/tclientdataset.h"
#include "platform/ui/datagrid.h"
#include "platform/win/userregistrystore.h"
#include "src/db/tinfoibquery.h"
#include "src/inbox/formgridcolumns.h"
#include "src/inbox/grade1colours.h"
#include "src/inbox/orderlist.h"
#include "src/inbox/tformcampos.h"
#include "src/inbox/tformfiltro.h"
#include "src/inbox/tformprincipal.h"
#include "src/inbox/tformviewmemo.h"
#include "ui_tformprincipal.h"

#include <QHeaderView>
#include <QTableView>

namespace varnelo::inbox {

OrderGridTools::OrderGridTools(OrderList& list) : QObject(&list), m_list(list)
{
    TFormPrincipal& form = list.form();
    Ui::TFormPrincipal& u = form.form();
    Grade1Colours::styleLegend(u.LLegendaAnalise, u.LLegendaObs, u.LLegendaNaoAutorizado, u.LLegendaInvalido,
                               u.LLegendaIncompleto);
    Grade1Colours::apply(list.Grade1(), list.selection(), u.LLegendaInvalido, u.LLegendaIncompleto);
    Grade1Colours::applyCancelled(list.Grade4());

    connect(&list.Grade1(), &ui::DataGrid::titleClicked, this, [this, &form](int, const QString& field) {
        form.guard(form.form().Grade1, [this, field] { Grade1TitleClick(field); });
    });
    connect(&list.Grade4(), &ui::DataGrid::titleClicked, this, [this, &form](int, const QString& field) {
        form.guard(form.form().Grade4, [this, field] { Grade4TitleClick(field); });
    });
    connect(&list.Grade1(), &ui::DataGrid::cellClicked, this, [this, &form](int, const QString& field) {
        if (field.compare(QLatin1String("OBS"), Qt::CaseInsensitive) == 0)
            form.guard(form.form().Grade1, [this, field] { showNote(field); });
    });
    connect(u.BtCampos, &QPushButton::clicked, this, [this, &form] { form.guard(form.form().BtCampos, [this] { BtCamposClick(); }); });
    connect(u.BtFiltrar, &QPushButton::clicked, this, [this, &form] { form.guard(form.form().BtFiltrar, [this] { BtFiltrarClick(); }); });
    connect(u.EValor, &QLineEdit::textChanged, this, [this] { EValorChange(); });
}

void OrderGridTools::Grade1TitleClick(const QString& fieldName)
{
    m_sorter.alternatingClick(m_list.form().Qry_Pedidos(), fieldName, m_list.form().prompts());
}

void OrderGridTools::Grade4TitleClick(const QString& fieldName)
{
    GridSorter::ascendingClick(m_list.form().Qry_Excluir(), fieldName, m_list.form().prompts());
}

void OrderGridTools::BtCamposClick()
{
    TFormPrincipal& form = m_list.form();
    QTableView* view = form.form().Grade1;
    FormGridColumns columns(view, form.objectName());
    QStringList titles;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        titles << view->model()->headerData(c, Qt::Horizontal).toString();
    win::UserRegistryStore store;
    TFormCampos dialog(columns, titles, store, &form);
    dialog.exec();
}

void OrderGridTools::BtFiltrarClick()
{
    TFormPrincipal& form = m_list.form();
    db::TInfoIBQuery& q = form.Qry_Pedidos();
    if (m_filters.filtered(q)) {
        m_filters.remove(q);
        return;
    }
    TFormFiltro dialog(q, &form);
    if (dialog.exec() != QDialog::Accepted || !dialog.field())
        return;
    m_filters.apply(q, *dialog.field(), dialog.condition(), dialog.value1(), dialog.value2());
}

void OrderGridTools::EValorChange()
{
    Ui::TFormPrincipal& u = m_list.form().form();
    const QString typed = u.EValor->text();
    if (typed != typed.toUpper()) {
        const int at = u.EValor->cursorPosition();
        u.EValor->setText(typed.toUpper()); // comes back here with the upper-case text
        u.EValor->setCursorPosition(at);
        return;
    }
    if (typed.isEmpty())
        return;
    db::TInfoIBQuery& q = m_list.form().Qry_Pedidos();
    const QString field = u.CCampos->currentData().toString();
    try {
        if (q.active() && !field.isEmpty())
            q.locate(field, typed, dataset::LocateOptions{false, true});
    } catch (...) {
        // A search that cannot run simply finds nothing.
    }
}

void OrderGridTools::showNote(const QString& fieldName)
{
    TFormPrincipal& form = m_list.form();
    {
        TFormViewMemo viewer(fieldName, form.Qry_Pedidos(), &form);
        viewer.exec();
    }
    form.form().Grade1->setFocus();
}

} // namespace varnelo::inbox
