/*
 * Joins the main window's filter panel, its order and cancelled-order queries and the two grids
 * that show them. Window signals arrive through guarded(), and several of them end in
 * RefreshCurrentTab, which picks a loader by page number. A loader restarts the transaction on the
 * current centre's database, opens the statement made by OrderListQuery, walks the rows for the
 * totals and announces the load by a signal. The grid models answer in turn: a reset labels the
 * fields again, and a change of current row shows that row's notes.
 */
#include "src/inbox/orderlist.h"

#include "platform/core/error.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/text/numberformat.h"
#include "platform/ui/checkgroup.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/prompts.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/inbox/formgridcolumns.h"
#include "src/inbox/orderlistquery.h"
#include "src/inbox/tformprincipal.h"
#include "src/plugin/cachedtables.h"
#include "src/plugin/conversions.h"
#include "src/plugin/fieldlist.h"
#include "src/plugin/gridtools.h"
#include "src/plugin/queryhelpers.h"

#include <QScopeGuard>
#include <QTableView>

namespace varnelo::inbox {

namespace {

using ui::GridColumn;

// The names must match the column names or aliases selected by OrderListQuery::build;
// TOTAL_ESPERADO, for instance, is its alias for PEDIDOS_PALM.TOTAL. The titles also become the
// display labels of the fields through labelFields.
const QList<GridColumn> kOrderColumns = {
    {"PEDIDO", "Pedido", {}, {}},
    {"TIPO_PEDIDO", "Tipo", {}, {}},
    {"DATA", "Data", "dd/mm/yyyy", {}},
    {"CODIGO_CLIENTE", "Cód. Cliente", {}, {}},
    {"CPF_CNPJ", "CPF/CNPJ", {}, {}},
    {"NOME_RAZAO", "Nome do Cliente", {}, {}},
    {"UF", "UF", {}, {}},
    {"CIDADECLIENTE", "Cidade", {}, {}},
    {"TELEFONECLIENTE", "Telefone", {}, {}},
    {"TIPO_CLIENTE", "TC", {}, Qt::AlignHCenter},
    {"CODIGO_VENDEDOR", "Cód. Vendedor", {}, {}},
    {"NOME", "Nome do Vendedor", {}, {}},
    {"VEND_EXTRA", "Vend. Extra", {}, {}},
    {"PGTO", "Pgto", {}, {}},
    {"TOTAL_ESPERADO", "Total Esperado", "#,###,###,##0.00", {}},
    {"TOTAL_REAL", "Total Real", "#,###,###,##0.00", {}},
    {"QTD_FOLHAS", "Qtd Folhas", {}, {}},
    {"NUMERO_NFE", "NF-e", {}, {}},
    {"OBS", "OBS", {}, {}},
    {"DATA_ABERTURA", "Carreg Em", "dd/mm/yyyy", {}},
    {"STATUS", "Status", {}, {}},
    {"CODDH", "Cód DH", {}, {}},
    {"BAIXADO", "Baixado", {}, Qt::AlignHCenter},
    {"FLAG", "Flag", {}, {}},
};

const QList<GridColumn> kCancelledColumns = {
    {"DATA", "Data", "dd/mm/yyyy", {}},
    {"PEDIDO", "Pedido", {}, {}},
    {"CODIGO_CLIENTE", "Cód. Cliente", {}, {}},
    {"NOME_RAZAO", "Nome do Cliente", {}, {}},
    {"CIDADE", "Cidade", {}, {}},
    {"UF", "UF", {}, {}},
    {"CODIGO_VENDEDOR", "Cód. Vendedor", {}, {}},
    {"NOME", "Nome Vendedor", {}, {}},
    {"TOTAL", "Total", "#,###,###,##0.00", {}},
};

// The code is padded with zeros to four characters because sellerChosen reads it back from the
// first four characters of the entry. EVendedorEnter builds the same text to find the entry, so
// the two formats must change together.
QString sellerEntry(const dataset::TClientDataSet& t) {
    return PadText(u'0', u'A', t.fieldByName(QStringLiteral("CODIGO"))->asString(), 4) +
           QStringLiteral(" - ") + t.fieldByName(QStringLiteral("NOME"))->asString();
}

QStringList entries(dataset::TClientDataSet& t) {
    QStringList items{QStringLiteral("TODOS")};
    if (t.active()) {
        for (t.first(); !t.eof(); t.next())
            items << sellerEntry(t);
    }
    return items;
}

// The fields carry the grid's titles, so that the field chooser of the toolbar and the filter
// dialog offer "Nome do Cliente" where the grid shows it, and not the column name.
void labelFields(dataset::TClientDataSet& ds, const QList<GridColumn>& columns) {
    // A closed query has no fields to label; a column that the statement did not select is skipped
    // below.
    if (!ds.active())
        return;
    for (const GridColumn& c : columns)
        if (dataset::TField* f = ds.findField(c.fieldName); f && !c.title.isEmpty())
            f->setDisplayLabel(c.title);
}

} // namespace

// Sets up both grids before connecting the signals, so that a handler finds columns and data set
// in place.
OrderList::OrderList(TFormPrincipal& form)
    : QObject(&form), m_form(form), m_grade1(new ui::DataGrid(form.Grade1())),
      m_grade4(new ui::DataGrid(form.Grade4())) {
    m_grade1->setColumns(kOrderColumns);
    m_grade1->setDataSet(&form.Qry_Pedidos());
    m_grade4->setColumns(kCancelledColumns);
    m_grade4->setDataSet(&form.Qry_Excluir());
    // Handlers that a grid runs by itself go through the window's guard as well, so their errors
    // are reported in the same way as those of the controls.
    for (ui::DataGrid* grid : {m_grade1, m_grade4})
        grid->setGuard(
            [&form](QObject* sender, const std::function<void()>& handler) { form.guard(sender, handler); });

    connect(&form, &TFormPrincipal::refreshClicked, this,
            [this] { guarded([this] { RefreshCurrentTab(); }); });
    connect(&form, &TFormPrincipal::searchEntered, this,
            [this] { guarded([this] { RefreshCurrentTab(); }); });
    connect(&form, &TFormPrincipal::searchScanned, this, [this] {
        guarded([this] {
            RefreshCurrentTab();
            // Reached only when the refresh returned normally: an exception goes to the guard and
            // the signal is not sent, so its receivers work on a freshly loaded list.
            emit searchF3();
        });
    });
    connect(&form, &TFormPrincipal::sellerCodeEntered, this,
            [this] { guarded([this] { EVendedorEnter(); }); });
    connect(&form, &TFormPrincipal::sellerChosen, this, [this] { guarded([this] { sellerChosen(); }); });
    connect(&form, &TFormPrincipal::pageChanged, this, [this] { guarded([this] { PageControl1Change(); }); });
    connect(&form, &TFormPrincipal::centreSwitched, this, [this] { guarded([this] { centreSwitched(); }); });
    // Every open of the queries (refresh, re-sort, filter) makes their fields anew.
    connect(&m_grade1->model(), &QAbstractItemModel::modelReset, this, [this] {
        // The labels come before the chooser is filled, otherwise it would offer the column names.
        labelFields(m_form.Qry_Pedidos(), kOrderColumns);
        // The chooser offers the fields of what is listed, whichever way it was opened.
        if (m_form.Qry_Pedidos().active())
            m_form.fillFieldChooser();
    });
    connect(&m_grade4->model(), &QAbstractItemModel::modelReset, this,
            [this] { labelFields(m_form.Qry_Excluir(), kCancelledColumns); });
    connect(&m_grade1->model(), &ui::DataSetTableModel::currentRowChanged, this,
            [this] { showCurrentMemos(); });
    connect(&m_grade4->model(), &ui::DataSetTableModel::currentRowChanged, this,
            [this] { showCurrentMemos(); });
}

OrderList::~OrderList() = default;

void OrderList::guarded(const std::function<void()>& handler) {
    m_form.guard(&m_form, handler);
}

// The selection condition is added only while CSelecao is ticked. An empty condition is left out
// of the statement by OrderListQuery::build.
OrderFilters OrderList::currentFilters() const {
    OrderFilters f = m_form.filters();
    if (m_form.selectionChecked())
        f.selection = m_selection.condition();
    return f;
}

// Pages 0 and 2 have their loaders here; another page runs the loader registered for it with
// setTabLoader, and a missing or empty one is passed over.
void OrderList::RefreshCurrentTab() {
    m_form.ShowWaitPanel(QStringLiteral("Aguarde..."));
    // A load that fails must not leave the panel over the window.
    const auto hide = qScopeGuard([this] { m_form.HideWaitPanel(); });
    const int tab = m_form.currentPage();
    if (tab == 0) {
        LoadOrders();
    } else if (tab == 2) {
        LoadCancelledOrders();
    } else if (auto it = m_loaders.find(tab); it != m_loaders.end() && it->second) {
        it->second();
    }
}

// Moves the start date to the earliest one allowed before the filters are read for the statement,
// then loads the orders and their totals. An unusable limit throws before the query is touched, so
// the rows already listed stay.
void OrderList::LoadOrders() {
    // 1. How far back the centre lets the list go.
    const QString centre = m_form.centreName();
    QVariant limit = 0;
    plugin::LookupCached(QStringLiteral("seg07.data"), QStringLiteral("limite_fat_entrada"),
                         plugin::cachedRowFilter(QStringLiteral("nome"), centre), limit);
    if (!limit.isValid() || limit.isNull())
        throw Error(QStringLiteral("Limite de data do CD \"%1\" não encontrado").arg(centre));
    // An empty limit text counts as 0 days, so the list then starts no earlier than the server's
    // today.
    int days = 0;
    const QString limitText = limit.toString().trimmed();
    if (!limitText.isEmpty()) {
        bool ok = false;
        days = limitText.toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' não é um número inteiro válido").arg(limitText));
    }
    // With a limit of 30 days and a server date of 31 March, the first allowed day is 1 March; a
    // start date of 10 February is moved there, while 5 March stays as it is. The server's date is
    // used, so the handling does not depend on the workstation's clock.
    const QDate first = plugin::ServerDate().addDays(-days);
    if (first > m_form.filters().data1) {
        m_form.prompts().information(
            QStringLiteral("Seu limite de regressão de data de faturamento foi alcançado\r"
                           "O sistema está retornando até a primeira data permitida"));
        // Must happen before currentFilters() below, which takes the date range for the statement
        // from the window.
        m_form.setData1(first);
    }

    // 2.-6. The statement on the centre's database.
    db::TInfoIBQuery& q = m_form.Qry_Pedidos();
    db::TInfoIBTransaction& tr = m_form.Tr_Pedidos();
    // The database is assigned at each load because the window can switch centres between two
    // loads.
    q.setDatabase(&m_form.AIBZav());
    tr.setDefaultDatabase(&m_form.AIBZav());
    q.setTransaction(&tr);
    // Ending the transaction and starting another lets the query read in a new one and not in that
    // of the previous load.
    tr.setActive(false);
    tr.setActive(true);
    const OrderListQuery::Statement st = OrderListQuery::build(currentFilters());
    q.close();
    q.setSQL(st.sql);
    // The list is empty or holds XTIPO alone, depending on the kind of search, so the names are
    // taken from the statement and not fixed here.
    for (const auto& [name, value] : st.params)
        q.ParamByName(name).setValue(value);
    q.OpenSQL();

    // 7. Totals.
    updateTotals();
    emit ordersLoaded();
}

// Sums the rows the query lists now and leaves the cursor on the first one. With a closed query it
// shows zeros and empty notes, which is how centreSwitched clears the display.
void OrderList::updateTotals() {
    db::TInfoIBQuery& q = m_form.Qry_Pedidos();
    double expected = 0;
    double real = 0;
    qint64 sheets = 0;
    int rows = 0;
    if (q.active()) {
        m_grade1->suspendPainting();
        // Controls are off and painting is suspended during the walk, so the grid does not follow
        // the cursor through every row.
        q.disableControls();
        dataset::TField* fe = q.fieldByName(QStringLiteral("TOTAL_ESPERADO"));
        dataset::TField* fr = q.fieldByName(QStringLiteral("TOTAL_REAL"));
        dataset::TField* fs = q.fieldByName(QStringLiteral("QTD_FOLHAS"));
        for (q.first(); !q.eof(); q.next()) {
            expected += fe->asFloat();
            real += fr->asFloat();
            sheets += fs->asLargeInt();
        }
        rows = q.recordCount();
        if (rows > 0)
            q.first();
        q.enableControls();
        m_grade1->resumePainting();
    }
    // Order count first, then sheets: three orders with 2, 1 and 1 sheets show "3 / 4".
    m_form.showOrderTotals(text::formatAmount(expected), text::formatAmount(real),
                           QStringLiteral("%1 / %2").arg(rows).arg(sheets));
    // Called directly so that the notes also match the list when it is closed or empty and there
    // is no current row.
    showCurrentMemos();
}

// Works like LoadOrders on its own query and transaction, but of the filter panel it uses only the
// two dates and the seller.
void OrderList::LoadCancelledOrders() {
    db::TInfoIBQuery& q = m_form.Qry_Excluir();
    db::TInfoIBTransaction& tr = m_form.Tr_Excluir();
    q.setDatabase(&m_form.AIBZav());
    tr.setDefaultDatabase(&m_form.AIBZav());
    q.setTransaction(&tr);
    tr.setActive(false);
    tr.setActive(true);
    const OrderFilters filters = m_form.filters();
    const OrderListQuery::Statement st =
        OrderListQuery::cancelled(filters.data1, filters.data2, filters.seller);
    q.close();
    q.setSQL(st.sql);
    // All six parameters of this statement are period bounds, so each can be set as a date.
    for (const auto& [name, value] : st.params)
        q.ParamByName(name).setAsDate(value.toDate());
    q.OpenSQL();

    double total = 0;
    m_grade4->suspendPainting();
    q.disableControls();
    dataset::TField* ft = q.fieldByName(QStringLiteral("TOTAL"));
    for (q.first(); !q.eof(); q.next())
        total += ft->asFloat();
    if (q.recordCount() > 0)
        q.first();
    q.enableControls();
    m_grade4->resumePainting();
    m_form.showCancelledTotal(QStringLiteral("Total de Pedidos Cancelados:: ") + text::formatAmount(total));
    showCurrentMemos();
    emit cancelledLoaded();
}

// Refreshes the cached seller table first, then reads it twice: whole for the sellers and filtered
// by function for the supervisors.
void OrderList::FillSellerFilters() {
    plugin::CacheSellers(m_form.AIBZav());
    std::unique_ptr<dataset::TClientDataSet> sellers = plugin::OpenCachedTable(QStringLiteral("seg04.data"));
    // Without this a filter still set on the table would shorten the seller list.
    if (sellers->active())
        sellers->setFiltered(false);
    m_form.setSellerEntries(entries(*sellers));
    if (sellers->active()) {
        sellers->setFilter(plugin::cachedRowFilter(QStringLiteral("funcao"), QStringLiteral("SUPERVISOR")));
        sellers->setFiltered(true);
    }
    m_form.setSupervisorEntries(entries(*sellers));
}

// CSelecao ends up ticked exactly when the loaded list holds something, so an empty list does not
// count as a filter.
void OrderList::loadSelection() {
    m_selection.load(m_form.prompts());
    m_form.setSelectionChecked(!m_selection.isEmpty());
    m_form.showSelectedCount(m_selection.count());
}

// The seller lists and the hook come first. The order query is then closed, not reloaded: the
// former centre's orders disappear and the totals go to zero until the next refresh.
void OrderList::centreSwitched() {
    FillSellerFilters();
    if (m_centreHook)
        m_centreHook();
    m_form.Qry_Pedidos().close();
    updateTotals();
}

void OrderList::PageControl1Change() {
    const int tab = m_form.currentPage();
    m_form.enableControlsForPage(tab);
    if (tab == 0) {
        m_form.fillFieldChooser();
        m_form.applyOrderGridVisibility();
    }
    // Changing pages loads the new page only when the database is not multi-tier. Pages 2 and 6
    // are never loaded by the change itself; they wait for a refresh asked for in another way.
    if (!m_form.AIBZav().multiTier() && tab != 2 && tab != 6)
        RefreshCurrentTab();
}

// Turns the typed code into the matching entry of the seller box, reloads the page and returns the
// focus to the code field. Input without digits leaves filter and list as they are.
void OrderList::EVendedorEnter() {
    const QString code = DigitsOnly(m_form.sellerCode());
    if (code.isEmpty())
        return;
    const QString name = plugin::QueryString(
        m_form.AIBZav(), QStringLiteral("select nome from vendedores where codigo = :xcodigo"),
        {{QStringLiteral("xcodigo"), QVariant::fromValue(code.toLongLong())}});
    m_form.selectSellerEntry(PadText(u'0', u'A', code, 4) + QStringLiteral(" - ") + name);
    RefreshCurrentTab();
    m_form.focusSellerCode();
}

void OrderList::sellerChosen() {
    const QString entry = m_form.sellerEntry();
    m_form.setSellerCode(entry == QLatin1String("TODOS") ? QString() : DigitsOnly(entry.left(4)));
    RefreshCurrentTab();
}

// Rewrites the notes of both grids in one call, whichever of them moved. A closed or empty query,
// or a field it does not have, gives empty text, so no note of an earlier row stays on screen.
void OrderList::showCurrentMemos() {
    const auto text = [](db::TInfoIBQuery& q, const char* field) {
        if (!q.active() || q.isEmpty())
            return QString();
        dataset::TField* f = q.findField(QString::fromLatin1(field));
        return f ? f->asString() : QString();
    };
    m_form.showNotes(text(m_form.Qry_Pedidos(), "AUTORIZACAO"), text(m_form.Qry_Pedidos(), "OBS"),
                     text(m_form.Qry_Excluir(), "AUTORIZACAO"));
}

} // namespace varnelo::inbox
