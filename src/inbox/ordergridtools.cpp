/*
 * Ties the two order grids and the toolbar to their tools through signal connections made once in
 * the constructor. Clicks run inside the window's guard, while the quick search is connected
 * without it and catches its own errors. Filtering and searching work on the query behind Grade1;
 * Grade4 is only coloured and sorted, on a query of its own. A reload of either list clears that
 * grid's sort mark, and a reload of the orders also clears the filter text shown in the window.
 */
#include "src/inbox/ordergridtools.h"

#include "platform/dataset/tclientdataset.h"
#include "platform/dataset/tfieldtype.h"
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

#include <QHeaderView>
#include <QTableView>

namespace varnelo::inbox {

// This object is the context of each connection below, so Qt drops them when it is destroyed and
// no lambda runs on a dead pointer.
OrderGridTools::OrderGridTools(OrderList& list) : QObject(&list), m_list(list) {
    TFormPrincipal& form = list.form();
    form.colourOrderGrid(list.Grade1(), list.selection());
    Grade1Colours::applyCancelled(list.Grade4());

    QWidget* grade1 = list.Grade1().view();
    QWidget* grade4 = list.Grade4().view();
    connect(&list.Grade1(), &ui::DataGrid::titleClicked, this,
            [this, &form, grade1](int, const QString& field) {
                form.guard(grade1, [this, field] { Grade1TitleClick(field); });
            });
    connect(&list.Grade4(), &ui::DataGrid::titleClicked, this,
            [this, &form, grade4](int, const QString& field) {
                form.guard(grade4, [this, field] { Grade4TitleClick(field); });
            });
    connect(&list.Grade1(), &ui::DataGrid::cellClicked, this,
            [this, &form, grade1](int, const QString& field) {
                if (field.compare(QLatin1String("OBS"), Qt::CaseInsensitive) == 0)
                    form.guard(grade1, [this, field] { showNote(field); });
            });
    connect(&form, &TFormPrincipal::columnsClicked, this,
            [this, &form] { form.guard(&form, [this] { BtCamposClick(); }); });
    connect(&form, &TFormPrincipal::filterClicked, this,
            [this, &form] { form.guard(&form, [this] { BtFiltrarClick(); }); });
    // A refresh builds the statement anew, without the order a title click gave it.
    // The filter's condition is not part of a refreshed statement either.
    connect(&list, &OrderList::ordersLoaded, this, [this] {
        m_list.Grade1().clearSortIndicator();
        m_list.form().showFilterState(QString());
    });
    connect(&list, &OrderList::cancelledLoaded, this, [this] { m_list.Grade4().clearSortIndicator(); });
    connect(&form, &TFormPrincipal::quickSearchEdited, this,
            [this](const QString& text) { EValorChange(text); });
}

void OrderGridTools::Grade1TitleClick(const QString& fieldName) {
    // The mark follows the order the sorter reports; when nothing was sorted it is not touched.
    if (const auto order =
            m_sorter.alternatingClick(m_list.form().Qry_Pedidos(), fieldName, m_list.form().prompts()))
        m_list.Grade1().setSortIndicator(fieldName, *order);
}

void OrderGridTools::Grade4TitleClick(const QString& fieldName) {
    // No direction is remembered for Grade4, so a repeated click sorts ascending again.
    if (const auto order =
            GridSorter::ascendingClick(m_list.form().Qry_Excluir(), fieldName, m_list.form().prompts()))
        m_list.Grade4().setSortIndicator(fieldName, *order);
}

void OrderGridTools::BtCamposClick() {
    TFormPrincipal& form = m_list.form();
    QTableView* view = m_list.Grade1().view();
    FormGridColumns columns(view, form.objectName());
    QStringList titles;
    // Taken from the model rather than the view, so hidden or moved columns are listed too and
    // titles[c] belongs to model column c.
    for (int c = 0; c < view->model()->columnCount(); ++c)
        titles << view->model()->headerData(c, Qt::Horizontal).toString();
    win::UserRegistryStore store;
    // The objects handed over are declared before the dialog and therefore outlive it, including
    // its destructor.
    TFormCampos dialog(columns, titles, store, &form);
    dialog.exec();
}

void OrderGridTools::BtFiltrarClick() {
    TFormPrincipal& form = m_list.form();
    db::TInfoIBQuery& q = form.Qry_Pedidos();
    // The button is a switch: with a filter on, the click only takes it off and no dialog opens.
    if (m_filters.filtered(q)) {
        form.showFilterState(QString());
        m_filters.remove(q);
        m_list.updateTotals();
        return;
    }
    TFormFiltro dialog(q, &form);
    if (dialog.exec() != QDialog::Accepted || !dialog.field())
        return;
    // Read before apply runs, so the text below does not need the field object once the query has
    // been changed.
    const QString label = dialog.field()->displayLabel();
    if (m_filters.apply(q, *dialog.field(), dialog.condition(), dialog.value1(), dialog.value2())) {
        // The three values go in with a single arg call, which fills all places in one pass; a
        // "%2" typed as a value is shown as typed and not replaced.
        QString shown =
            QStringLiteral("Filtro ativo: %1 %2 \"%3\"")
                .arg(label, QueryFilter::conditionNames().value(dialog.condition()), dialog.value1());
        // A range needs its second bound in the text too: for 10 and 20 it ends in "10" e "20".
        if (dialog.condition() == QueryFilter::Entre)
            shown += QStringLiteral(" e \"%1\"").arg(dialog.value2());
        form.showFilterState(shown + QStringLiteral(" (Filtrar tira o filtro)"));
    }
    // The totals describe the rows listed, filtered or not.
    m_list.updateTotals();
}

void OrderGridTools::EValorChange(const QString& typed) {
    if (typed.isEmpty())
        return;
    db::TInfoIBQuery& q = m_list.form().Qry_Pedidos();
    const QString field = m_list.form().quickSearchField();
    try {
        if (!q.active() || field.isEmpty())
            return;
        const dataset::TField* f = q.findField(field);
        const ui::DataSetTableModel& model = m_list.Grade1().model();
        const int column = model.columnOfField(field);
        // The null test comes first because the next one reads f. A field without a grid column
        // also goes to locate, as there is no shown text to compare.
        if (!f || dataset::isTextType(f->dataType()) || column < 0) {
            q.locate(field, typed, dataset::LocateOptions{false, true});
            return;
        }
        // Dates and amounts are typed as the grid shows them ("09/12/2026", "5.798,34"), so
        // they are matched against the shown text.
        for (int row = 0; row < model.rowCount(); ++row) {
            // The first match from the top wins: "09/12" stops at the first row showing
            // "09/12/2026". Without a match the current row stays.
            if (model.data(model.index(row, column)).toString().startsWith(typed)) {
                // Model rows count from 0 and records from 1, so row 4 is record 5; this relies on
                // the grid listing the rows in the query's order.
                q.setRecNo(row + 1);
                return;
            }
        }
    } catch (...) {
        // A search that cannot run simply finds nothing.
    }
}

void OrderGridTools::showNote(const QString& fieldName) {
    TFormPrincipal& form = m_list.form();
    {
        TFormViewMemo viewer(fieldName, form.Qry_Pedidos(), &form);
        viewer.exec();
    }
    // The inner block has destroyed the viewer by now, so its closing cannot move the focus away
    // from the grid again.
    m_list.Grade1().view()->setFocus();
}

} // namespace varnelo::inbox
