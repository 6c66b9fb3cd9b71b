/*
 * Builds the movement menu, connects it with the grid keys, the search and the form's buttons, and
 * runs the status changes behind them. The single commands update the order on the cursor row of
 * Qry_Pedidos; the bulk ones walk that query through forEachListed(), with one UPDATE per row.
 * Each command that writes to the database then reloads the tab through refresh(). The toggles
 * change the selection list instead, then restyle the grid and show the new count. The query's
 * cursor is shared by all of them, so moving it changes which order the next command acts on.
 */
#include "src/inbox/orderstatuscommands.h"

#include "platform/dataset/tclientdataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/prompts.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/inbox/orderlist.h"
#include "src/inbox/tformprincipal.h"

#include <QMenu>
#include <QTableView>

namespace varnelo::inbox {

namespace {

// The object name is the key item() searches by. updateEnabling() relies on several of these names
// being present, so rename them in both places.
QAction* addItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// item() looks through actions, not menus, so the name has to be on menuAction() as well.
// Disabling that action closes off the whole submenu.
QMenu* addSubMenu(QMenu* menu, const char* name, const QString& caption) {
    QMenu* sub = menu->addMenu(caption);
    sub->setObjectName(QString::fromLatin1(name));
    sub->menuAction()->setObjectName(QString::fromLatin1(name));
    return sub;
}

} // namespace

OrderStatusCommands::OrderStatusCommands(OrderList& list) : QObject(&list), m_list(list) {
    TFormPrincipal& form = list.form();
    m_menu = form.makeMovementMenu();

    // The menu leaves the focus on its button; the user goes on in the grid (F5, arrows, the menu
    // again), so the focus goes back there once the command is done, whatever the answer.
    const auto run = [this, &form](QAction* a, std::function<void()> handler) {
        // The handler is captured by value because run() and its arguments are gone once the
        // constructor returns, while the connection lives on.
        connect(a, &QAction::triggered, this, [this, &form, a, handler] {
            form.guard(a, handler);
            if (QWidget* grid = m_list.Grade1().view(); grid->isVisible())
                grid->setFocus(Qt::OtherFocusReason);
        });
    };
    run(addItem(m_menu, "LanarSelecionado1", QStringLiteral("Lançar Selecionado")),
        [this] { LanarSelecionadoClick(); });
    run(addItem(m_menu, "LanarTodos1", QStringLiteral("Lançar Todos")), [this] { LanarTodosClick(); });
    QMenu* separado = addSubMenu(m_menu, "MarcarcomoSeparado1", QStringLiteral("Marcar como Separado"));
    run(addItem(separado, "Selecionado1", QStringLiteral("Selecionado")),
        [this] { markCurrent(QStringLiteral("SEPARADO")); });
    run(addItem(separado, "Todos1", QStringLiteral("Todos/Seleção")),
        [this] { markAll(QStringLiteral("SEPARADO")); });
    QMenu* embalado = addSubMenu(m_menu, "MarcarcomoEmbalado1", QStringLiteral("Marcar como Embalado"));
    run(addItem(embalado, "Selecionado2", QStringLiteral("Selecionado")),
        [this] { markCurrent(QStringLiteral("EMBALADO")); });
    run(addItem(embalado, "Todos2", QStringLiteral("Todos/Seleção")),
        [this] { markAll(QStringLiteral("EMBALADO")); });
    run(addItem(m_menu, "MarcarcomoEntregueBalco1", QStringLiteral("Marcar como Entregue/Balcão")),
        [this] { markCurrent(QStringLiteral("ENT.BALCAO")); });
    // From here on the items get a name but no handler in this constructor. MudarCliente1,
    // TrocarPrazo1 and Carregamentos1 are still switched on and off by updateEnabling().
    addItem(m_menu, "MudarCliente1", QStringLiteral("Mudar Cliente"));
    QMenu* prazo = addSubMenu(m_menu, "TrocarPrazo1", QStringLiteral("Trocar Prazo"));
    addItem(prazo, "ParaDP1", QStringLiteral("Para DP"));
    addItem(prazo, "ParaCH1", QStringLiteral("Para CH"));
    prazo->addSeparator();
    addItem(prazo, "AVista1", QStringLiteral("A Vista"));
    addItem(prazo, "N30Dias1", QStringLiteral("30 Dias"));
    addItem(prazo, "N3060Dias1", QStringLiteral("30/60 Dias"));
    addItem(prazo, "N306090Dias1", QStringLiteral("30/60/90 Dias"));
    addItem(m_menu, "AtualizarOrdemdeEntrega1", QStringLiteral("Atualizar Ordem de Entrega"));
    addItem(m_menu, "MudarVendedorExtra1", QStringLiteral("Mudar Vendedor Extra"));
    m_menu->addSeparator();
    QMenu* loads = addSubMenu(m_menu, "Carregamentos2", QStringLiteral("Carregamentos"));
    addItem(loads, "Carregamentos1", QStringLiteral("Gerar Carregamento"));
    addItem(loads, "EditarCarregamento1", QStringLiteral("Editar Carregamento"));
    m_menu->addSeparator();
    addItem(m_menu, "AtualizarWMS1", QStringLiteral("Atualizar WMS"));

    // Runs just before the menu shows, so the items match the row that is current at that moment
    // and cursor moves need no tracking.
    connect(m_menu, &QMenu::aboutToShow, this, &OrderStatusCommands::updateEnabling);

    ui::DataGrid& grid = list.Grade1();
    connect(&grid, &ui::DataGrid::keyPressed, this, [this, &form, &grid](int key) {
        if (key == Qt::Key_F5)
            form.guard(grid.view(), [this] { toggleCurrent(); });
        else if (key == Qt::Key_F6)
            form.guard(grid.view(), [this] { toggleAll(); });
    });
    connect(&list, &OrderList::searchF3, this, [this] { quickSeparation(); });
    connect(&form, &TFormPrincipal::selectOneClicked, this,
            [this, &form] { form.guard(&form, [this] { toggleCurrent(); }); });
    connect(&form, &TFormPrincipal::selectAllClicked, this,
            [this, &form] { form.guard(&form, [this] { toggleAll(); }); });
}

// For "EMBALADO" this gives SET STATUS = 'EMBALADO'. The text goes between the quotes unescaped,
// so pass constants only; the order number is left as a parameter for setStatus() to bind.
QString OrderStatusCommands::statusStatement(const QString& status) {
    // The status is one of the fixed workflow texts, never typed by the user.
    return QStringLiteral("UPDATE PEDIDOS_PALM SET STATUS = '") + status +
           QStringLiteral("' WHERE PEDIDO =:XPEDIDO");
}

QString OrderStatusCommands::launchStatement() {
    return QStringLiteral("UPDATE PEDIDOS_PALM SET LANCADO = 'SIM' WHERE PEDIDO =:XPEDIDO");
}

// findChildren() descends into submenus, so nested items such as Carregamentos1 are found too. The
// first match wins, so names must be unique: the submenu is Carregamentos2 and its item
// Carregamentos1.
QAction* OrderStatusCommands::item(const QString& name) const {
    for (QAction* a : m_menu->findChildren<QAction*>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// CARREGADO disables all five items that depend on the status. EXCLUIR disables only the Separado
// and Embalado submenus, leaving counter delivery, client and term changes enabled. With no
// current row the status stays empty and the five are enabled. Carregamentos1 ignores the status
// and needs a non-empty selection.
void OrderStatusCommands::updateEnabling() {
    db::TInfoIBQuery& q = m_list.form().Qry_Pedidos();
    QString status;
    if (q.active() && !q.isEmpty())
        if (dataset::TField* f = q.findField(QStringLiteral("STATUS")))
            status = f->asString();
    const bool carregado = status == QLatin1String("CARREGADO");
    const bool markable = !carregado && status != QLatin1String("EXCLUIR");
    item(QStringLiteral("MarcarcomoSeparado1"))->setEnabled(markable);
    item(QStringLiteral("MarcarcomoEmbalado1"))->setEnabled(markable);
    item(QStringLiteral("MarcarcomoEntregueBalco1"))->setEnabled(!carregado);
    item(QStringLiteral("MudarCliente1"))->setEnabled(!carregado);
    item(QStringLiteral("TrocarPrazo1"))->setEnabled(!carregado);
    item(QStringLiteral("Carregamentos1"))->setEnabled(!m_list.selection().isEmpty());
}

// 0 stands for "no current order", on a closed or empty query.
qint64 OrderStatusCommands::currentOrder() const {
    db::TInfoIBQuery& q = m_list.form().Qry_Pedidos();
    if (!q.active() || q.isEmpty())
        return 0;
    return q.fieldByName(QStringLiteral("PEDIDO"))->asLargeInt();
}

// The order is bound through the callback given to execGeral(), which works on a query other than
// Qry_Pedidos. That is why forEachListed() can call this for a row without losing its place.
void OrderStatusCommands::setStatus(const QString& status, qint64 order) {
    m_list.form().execGeral(statusStatement(status), [order](db::TInfoIBQuery& q) {
        q.ParamByName(QStringLiteral("XPEDIDO")).setAsLargeInt(order);
    });
}

void OrderStatusCommands::launch(qint64 order) {
    m_list.form().execGeral(launchStatement(), [order](db::TInfoIBQuery& q) {
        q.ParamByName(QStringLiteral("XPEDIDO")).setAsLargeInt(order);
    });
}

void OrderStatusCommands::refresh() {
    m_list.RefreshCurrentTab();
}

// Calls step once per row, from the first to the end, and leaves the cursor at the end. The step
// must not re-open Qry_Pedidos: that would replace the fields and break both the loop and the
// field pointer held across it. Callers therefore refresh only after the loop.
void OrderStatusCommands::forEachListed(const std::function<void(qint64)>& step) {
    db::TInfoIBQuery& q = m_list.form().Qry_Pedidos();
    if (!q.active())
        return;
    ui::DataGrid& grid = m_list.Grade1();
    q.first();
    grid.suspendPainting();
    try {
        // Looked up once: the field object follows the cursor, so each read gives the order number
        // of the row then current.
        dataset::TField* order = q.fieldByName(QStringLiteral("PEDIDO"));
        for (q.first(); !q.eof(); q.next())
            step(order->asLargeInt());
    } catch (...) {
        // Painting has to be resumed on the failure path too, or the grid would stay frozen after
        // the error reaches the guard.
        grid.resumePainting();
        throw;
    }
    grid.resumePainting();
}

void OrderStatusCommands::LanarSelecionadoClick() {
    if (!m_list.form().prompts().confirm(QStringLiteral("Deseja realmente lançar esse pedido?")))
        return;
    launch(currentOrder());
    refresh();
}

// Takes the rows of the query as they stand; unlike markAll() it does not switch the list to the
// selection first.
void OrderStatusCommands::LanarTodosClick() {
    if (!m_list.form().prompts().confirm(QStringLiteral("Deseja realmente lançar todos os pedidos?")))
        return;
    forEachListed([this](qint64 order) { launch(order); });
    refresh();
}

// Shared by the items for SEPARADO, EMBALADO and ENT.BALCAO. The old status is not tested here;
// the rules about it sit in updateEnabling(), which disables the menu items.
void OrderStatusCommands::markCurrent(const QString& status) {
    if (!m_list.form().prompts().confirm(QStringLiteral("Deseja efetuar essa operação?")))
        return;
    setStatus(status, currentOrder());
    refresh();
}

void OrderStatusCommands::markAll(const QString& status) {
    if (!m_list.form().prompts().confirm(QStringLiteral("Deseja efetuar essa operação")))
        return;
    TFormPrincipal& form = m_list.form();
    // The loop below has no selection test of its own and marks each row it meets. With orders
    // selected but the box off, the box is switched on and the list reloaded first, so that the
    // loop runs over the narrowed list: with 3 selected out of 50 listed, it is meant to meet 3
    // rows. An empty selection means the whole list is marked.
    if (!m_list.selection().isEmpty() && !form.selectionChecked()) {
        form.setSelectionChecked(true);
        refresh();
    }
    forEachListed([this, &status](qint64 order) { setStatus(status, order); });
    refresh();
}

// The four fields together form the selection key, so they must be the same ones toggleAll()
// passes. Moving to the next row at the end lets repeated F5 presses go down the list.
void OrderStatusCommands::toggleCurrent() {
    db::TInfoIBQuery& q = m_list.form().Qry_Pedidos();
    if (!q.active() || q.isEmpty())
        return;
    m_list.selection().toggle(q.fieldByName(QStringLiteral("CODDH"))->asString(),
                              q.fieldByName(QStringLiteral("CODIGO_CLIENTE"))->asLargeInt(),
                              q.fieldByName(QStringLiteral("PEDIDO"))->asLargeInt(),
                              q.fieldByName(QStringLiteral("DATA"))->asDate());
    m_list.Grade1().refreshStyles();
    m_list.form().showSelectedCount(m_list.selection().count());
    q.next();
}

// Any existing selection is cleared, even a partial one: with 1 of 40 orders selected, the first
// F6 leaves 0 and the second selects all 40.
void OrderStatusCommands::toggleAll() {
    db::TInfoIBQuery& q = m_list.form().Qry_Pedidos();
    if (!q.active())
        return;
    q.first();
    if (m_list.selection().isEmpty()) {
        // Keeps the bound controls from following the cursor through each row of the loop.
        q.disableControls();
        for (q.first(); !q.eof(); q.next())
            m_list.selection().toggle(q.fieldByName(QStringLiteral("CODDH"))->asString(),
                                      q.fieldByName(QStringLiteral("CODIGO_CLIENTE"))->asLargeInt(),
                                      q.fieldByName(QStringLiteral("PEDIDO"))->asLargeInt(),
                                      q.fieldByName(QStringLiteral("DATA"))->asDate());
        q.enableControls();
    } else {
        m_list.selection().clear();
    }
    // The loop leaves the cursor past the last row, so it is put back on the first.
    if (!q.isEmpty())
        q.first();
    m_list.Grade1().refreshStyles();
    m_list.form().showSelectedCount(m_list.selection().count());
}

// Acts on the first row of the list and asks no question, so it has to run after the search has
// refreshed the list.
void OrderStatusCommands::quickSeparation() {
    db::TInfoIBQuery& q = m_list.form().Qry_Pedidos();
    if (q.active() && !q.isEmpty())
        q.first();
    // A scan at the packing table must not undo what the warehouse or the office did later on.
    static const QStringList kBeyondSeparation = {QStringLiteral("CARREGADO"), QStringLiteral("ENTREGUE"),
                                                  QStringLiteral("ENT.BALCAO"), QStringLiteral("EXCLUIR")};
    // Trimmed and upper-cased so that padding or letter case cannot hide a status from the lookup.
    const QString status = q.active() && !q.isEmpty()
                               ? q.fieldByName(QStringLiteral("STATUS"))->asString().trimmed().toUpper()
                               : QString();
    if (kBeyondSeparation.contains(status)) {
        m_list.form().prompts().information(
            QStringLiteral("O pedido %1 está com status %2 e não pode voltar para SEPARADO.")
                .arg(currentOrder())
                .arg(status));
    } else {
        setStatus(QStringLiteral("SEPARADO"), currentOrder());
        refresh();
    }
    // Done after a refusal as well as after a change, leaving the search empty for the next scan.
    m_list.form().clearSearch();
}

} // namespace varnelo::inbox
