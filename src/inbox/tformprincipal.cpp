/*
 * Runs the main order window: it builds the controls and database objects, reads the filters into
 * plain values and shows the texts it is given. User actions pass through the event filter and the
 * connections made in the constructor, and go on as signals or to small handlers here. The three
 * query and transaction pairs share the AIBZav connection, while DBSuporte and DB1 are separate
 * databases. connectMain() must come before connectSupport(), which reuses its parameters.
 * Handlers run through guard() send their exceptions to one error handler.
 */
#include "src/inbox/tformprincipal.h"

#include "platform/dataset/tclientdataset.h"
#include "platform/ui/checkgroup.h"
#include "platform/ui/datasettablemodel.h"
#include "platform/ui/prompts.h"
#include "platform/ui/waitpanel.h"
#include "src/inbox/formgridcolumns.h"
#include "src/inbox/grade1colours.h"
#include "src/inbox/tformprincipal_p.h"
#include "src/inbox/tinfocddbcombobox.h"
#include "src/plugin/appexceptionhandler.h"
#include "src/plugin/fieldlist.h"
#include "src/plugin/gridtools.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>

namespace varnelo::inbox {

namespace {

// The order matters: item 0 is the "all" box for CStatusClick() and filters(), and the other texts
// are handed out as the status values.
const QStringList kStatuses = {"TODOS",     "APTO",     "ANALISANDO", "EXCLUIR",  "IMPRESSO",  "SEPARADO",
                               "CONFERIDO", "EMBALADO", "CARREGADO",  "ENTREGUE", "ENT.BALCAO"};

} // namespace

// The transactions take AIBZav in their constructors, so it has to be initialised before them, and
// C++ follows the order of the member declarations, not of this list. The queries are joined to
// their database and transaction later, in the window's constructor.
TFormPrincipalPrivate::TFormPrincipalPrivate(ui::Prompts* prompts_)
    : prompts(prompts_ ? prompts_ : &ui::currentPrompts()), AIBZav(std::make_unique<db::TInfoIBDatabase>()),
      DBSuporte(std::make_unique<db::TInfoIBDatabase>()), DB1(std::make_unique<db::TInfoIBDatabase>()),
      Tr_Geral(std::make_unique<db::TInfoIBTransaction>(AIBZav.get())),
      Qry_Geral(std::make_unique<db::TInfoIBQuery>()),
      Tr_Pedidos(std::make_unique<db::TInfoIBTransaction>(AIBZav.get())),
      Qry_Pedidos(std::make_unique<db::TInfoIBQuery>()),
      Tr_Excluir(std::make_unique<db::TInfoIBTransaction>(AIBZav.get())),
      Qry_Excluir(std::make_unique<db::TInfoIBQuery>()) {}

TFormPrincipalPrivate::~TFormPrincipalPrivate() = default;

TFormPrincipal::TFormPrincipal(QWidget* parent, ui::Prompts* prompts)
    : QWidget(parent), d(std::make_unique<TFormPrincipalPrivate>(prompts)) {
    Ui::TFormPrincipal& u = d->ui;
    u.setupUi(this);
    // Borderless: inside the host it is a plain child widget that fills the host's window.
    setWindowFlags(parent ? Qt::Widget : Qt::Window);

    // Installed with the window, as everything the window's handlers let escape goes there.
    d->errorHandler = std::make_unique<plugin::AppExceptionHandler>(
        windowTitle(), [this] { return focusedControlName(); }, d->AIBZav.get(), d->prompts);

    d->PAguarde = new ui::WaitPanel(this);
    d->PAguarde->setObjectName(QStringLiteral("PAguarde"));

    u.CStatus->setColumns(11);
    u.CStatus->setItems(kStatuses);
    // The boxes are made after the form, so they would come last in the Tab order, behind the
    // grid; they belong between the centre selector and the search kind, where they are shown.
    QWidget* previous = u.CCDs;
    // Each box is chained behind the one before it, starting from CCDs, because setTabOrder()
    // orders just two widgets at a time.
    for (int i = 0; i < u.CStatus->count(); ++i) {
        setTabOrder(previous, u.CStatus->box(i));
        previous = u.CStatus->box(i);
    }
    // Tab leaves a date box at once, as from every other filter; the arrow keys move between
    // day, month and year.
    u.Data1->installEventFilter(this);
    u.Data2->installEventFilter(this);
    // The pages stay hidden until showFirstPage().
    u.PageControl1->setVisible(false);
    // On a narrow screen the order kind box may shorten its longest entries; with room to spare
    // it grows back to show them whole.
    {
        int widest = 0;
        for (int i = 0; i < u.CTipo->count(); ++i)
            widest = qMax(widest, u.CTipo->fontMetrics().horizontalAdvance(u.CTipo->itemText(i)));
        // What remains of the minimum width after taking off the minimum content stands for frame
        // and arrow. With a hint of 90, a length of 10 and an "x" 6 wide, that is 30; a longest
        // entry of 120 then allows 30 + 120 + 4 = 154.
        const int frame =
            u.CTipo->minimumSizeHint().width() -
            u.CTipo->minimumContentsLength() * u.CTipo->fontMetrics().horizontalAdvance(QLatin1Char('x'));
        u.CTipo->setMaximumWidth(qMax(u.CTipo->minimumSizeHint().width(), frame + widest + 4));
        u.LayoutFiltros1->setStretchFactor(u.CTipo, 1);
    }

    u.CCDs->setInfoIBDatabase(d->AIBZav.get());
    u.CCDs->setPrompts(d->prompts);
    // The box runs its own handlers through this function, so their exceptions reach the error
    // handler with CCDs as the sender.
    u.CCDs->setGuard([this](const std::function<void()>& handler) { guard(d->ui.CCDs, handler); });
    connect(u.CCDs, &TInfoCDDBComboBox::centreSelected, this, &TFormPrincipal::centreSwitched);

    // Each query has a transaction of its own, so ending one piece of work does not end the
    // transaction of another query.
    for (auto [q, t] : {std::pair{d->Qry_Geral.get(), d->Tr_Geral.get()},
                        std::pair{d->Qry_Pedidos.get(), d->Tr_Pedidos.get()},
                        std::pair{d->Qry_Excluir.get(), d->Tr_Excluir.get()}}) {
        q->setDatabase(d->AIBZav.get());
        q->setTransaction(t);
    }

    // The controls' own behaviour.
    for (QWidget* w : {static_cast<QWidget*>(u.ETipo), static_cast<QWidget*>(u.EVendedor),
                       static_cast<QWidget*>(u.CCampos), static_cast<QWidget*>(u.EValor),
                       static_cast<QWidget*>(u.LSelecaoIndividual), static_cast<QWidget*>(u.LSelecaoTodos)})
        w->installEventFilter(this);
    connect(u.CTipos, &QComboBox::currentIndexChanged, this,
            [this] { guard(d->ui.CTipos, [this] { CTiposChange(); }); });
    connect(u.CStatus, &ui::CheckGroup::itemClicked, this,
            [this](int index) { guard(d->ui.CStatus, [this, index] { CStatusClick(index); }); });
    connect(u.EValor, &QLineEdit::textChanged, this, &TFormPrincipal::EValorChange);

    // What the order pages do.
    connect(u.PageControl1, &QTabWidget::currentChanged, this, &TFormPrincipal::pageChanged);
    connect(u.BtConsultar, &QPushButton::clicked, this, &TFormPrincipal::refreshClicked);
    connect(u.CRepresentante, &QComboBox::activated, this, &TFormPrincipal::sellerChosen);
    connect(u.CSupervisor, &QComboBox::activated, this, &TFormPrincipal::sellerChosen);
    connect(u.BtCampos, &QPushButton::clicked, this, &TFormPrincipal::columnsClicked);
    connect(u.BtFiltrar, &QPushButton::clicked, this, &TFormPrincipal::filterClicked);
    connect(u.BtImprimir, &QPushButton::clicked, this, &TFormPrincipal::printClicked);

    // The host does not lay this window out; its resize events are watched in eventFilter() so
    // that the window can follow its size.
    if (parent)
        parent->installEventFilter(this);
    // An explicitly hidden child is not shown along with its parent, so the window waits for
    // showInHost().
    hide();
}

TFormPrincipal::~TFormPrincipal() {
    // Done while d still exists, because eventFilter() reads the controls through it.
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
}

ui::Prompts& TFormPrincipal::prompts() const {
    return *d->prompts;
}
plugin::AppExceptionHandler& TFormPrincipal::errorHandler() const {
    return *d->errorHandler;
}
db::TInfoIBDatabase& TFormPrincipal::AIBZav() const {
    return *d->AIBZav;
}
db::TInfoIBDatabase& TFormPrincipal::DBSuporte() const {
    return *d->DBSuporte;
}
db::TInfoIBDatabase& TFormPrincipal::DB1() const {
    return *d->DB1;
}
db::TInfoIBQuery& TFormPrincipal::Qry_Geral() const {
    return *d->Qry_Geral;
}
db::TInfoIBTransaction& TFormPrincipal::Tr_Geral() const {
    return *d->Tr_Geral;
}
db::TInfoIBQuery& TFormPrincipal::Qry_Pedidos() const {
    return *d->Qry_Pedidos;
}
db::TInfoIBTransaction& TFormPrincipal::Tr_Pedidos() const {
    return *d->Tr_Pedidos;
}
db::TInfoIBQuery& TFormPrincipal::Qry_Excluir() const {
    return *d->Qry_Excluir;
}
db::TInfoIBTransaction& TFormPrincipal::Tr_Excluir() const {
    return *d->Tr_Excluir;
}
ui::WaitPanel& TFormPrincipal::PAguarde() const {
    return *d->PAguarde;
}
dataset::TClientDataSet* TFormPrincipal::centres() const {
    return d->centres.get();
}

void TFormPrincipal::setCaption(const QString& caption) {
    setWindowTitle(caption);
    // The error handler was given the title at construction, so a later change has to be passed on
    // to it as well.
    d->errorHandler->setCaption(caption);
}

void TFormPrincipal::connectMain(const QString& databaseName, const QString& userName,
                                 const QString& password) {
    // The old connection is closed first, so that the new name and parameters apply to the one
    // opened at the end.
    d->AIBZav->setConnected(false);
    d->AIBZav->setDatabaseName(databaseName);
    d->AIBZav->setParams({QStringLiteral("user_name=") + userName, QStringLiteral("password=") + password});
    // Handed over before connecting, so the handler already has it if opening the connection
    // throws.
    d->errorHandler->addSecret(password);
    d->AIBZav->setConnected(true);
}

void TFormPrincipal::connectSupport(const QString& databaseName) {
    d->DBSuporte->setConnected(false);
    d->DBSuporte->setDatabaseName(databaseName);
    // The user and password come from the main database, so connectMain() has to run first.
    d->DBSuporte->setParams(d->AIBZav->Params());
    d->DBSuporte->setConnected(true);
}

void TFormPrincipal::showFirstPage() {
    d->ui.PageControl1->setCurrentIndex(0);
    d->ui.PageControl1->setVisible(true);
}

void TFormPrincipal::setDateFilters(const QDate& serverDate) {
    // The range follows the server's date, not the clock of this computer: 31 March gives 1 March
    // to 31 March.
    d->ui.Data1->setDate(serverDate.addDays(-30));
    d->ui.Data2->setDate(serverDate);
}

void TFormPrincipal::loadCentres(std::unique_ptr<dataset::TClientDataSet> centres,
                                 const QString& defaultName) {
    // The box lets go of the old dataset before the assignment below destroys it; otherwise it
    // would be left with a dangling pointer. The names can be loaded only after the new one is
    // attached.
    d->ui.CCDs->setCDDataSet(nullptr);
    d->centres = std::move(centres);
    d->ui.CCDs->setCDDataSet(d->centres.get());
    d->ui.CCDs->LoadItems(defaultName);
}

void TFormPrincipal::checkAllStatuses() {
    d->ui.CStatus->setAllChecked(true);
}

void TFormPrincipal::resetSearchKinds() {
    d->ui.CTipos->clear();
    d->ui.CTipos->addItems({"TODOS", "PEDIDO", "CLIENTE", "ORD ENTREGA", "NF-E"});
    d->ui.CTipos->setCurrentIndex(0);
}

void TFormPrincipal::runPedidosSemItens() {
    execGeral(QStringLiteral("execute procedure pedidos_sem_itens"));
}

// Runs one statement without a result set in a transaction of its own and commits it. Qry_Geral is
// shared, so database and transaction are set again on every call. If the statement throws, the
// commit is not reached and the exception goes to the caller; the next call starts by making the
// transaction inactive.
void TFormPrincipal::execGeral(const QString& sql, const std::function<void(db::TInfoIBQuery&)>& bind) {
    db::TInfoIBQuery& q = *d->Qry_Geral;
    db::TInfoIBTransaction& tr = *d->Tr_Geral;
    q.setDatabase(d->AIBZav.get());
    tr.setDefaultDatabase(d->AIBZav.get());
    q.setTransaction(&tr);
    tr.setActive(false);
    tr.StartWork();
    q.close();
    q.setSQL(sql);
    // Values are bound after setSQL(), since the parameters belong to the new text; an empty
    // function means there are none.
    if (bind)
        bind(q);
    q.ExecSQL();
    tr.CommitWork();
}

void TFormPrincipal::styleGridTitles() {
    for (QTableView* grid : findChildren<QTableView*>()) {
        FormGridColumns columns(grid, objectName());
        plugin::StyleGridTitles(columns);
    }
}

// Rebuilds the list of fields and keeps the user's choice by field name, not by position. A field
// that was at index 3 and is now at 5 stays chosen; one that has gone falls back to the first
// entry. The item data carries the field name that quickSearchField() returns.
void TFormPrincipal::fillFieldChooser() {
    QComboBox* box = d->ui.CCampos;
    const QString chosen = box->currentData().toString();
    // Without the blocker, clearing and refilling would announce index changes that the user did
    // not make.
    const QSignalBlocker quiet(box);
    box->clear();
    if (d->Qry_Pedidos->active()) {
        QList<plugin::FieldListEntry> entries;
        plugin::FillFieldList(*d->Qry_Pedidos, entries, false);
        for (const auto& e : entries)
            box->addItem(e.text, e.field ? e.field->fieldName() : QString());
    } else {
        // Nothing listed yet (a gateway site opens with an empty list): the grid's columns name
        // the same fields.
        const QAbstractItemModel* m = d->ui.Grade1->model();
        // A grid without a model leaves the list empty.
        for (int c = 0; m && c < m->columnCount(); ++c)
            box->addItem(m->headerData(c, Qt::Horizontal).toString(),
                         m->headerData(c, Qt::Horizontal, ui::DataSetTableModel::FieldNameRole));
    }
    const int keep = chosen.isEmpty() ? -1 : box->findData(chosen);
    if (box->count() > 0)
        box->setCurrentIndex(keep >= 0 ? keep : 0);
}

void TFormPrincipal::applyOrderGridVisibility() {
    FormGridColumns columns(d->ui.Grade1, objectName());
    plugin::ApplyGridColumnVisibility(columns);
}

void TFormPrincipal::showInHost() {
    if (parentWidget()) {
        // Sized before it is shown, because eventFilter() ignores the host's resizes while the
        // window is hidden.
        fillParent();
        show();
        raise();
    } else {
        showMaximized();
    }
    layoutMemos();
}

void TFormPrincipal::ShowWaitPanel(const QString& text) {
    d->PAguarde->showCentred(text);
}

void TFormPrincipal::HideWaitPanel() {
    d->PAguarde->hideWait();
}

void TFormPrincipal::guard(QObject* sender, const std::function<void()>& handler) {
    // An exception must not travel through Qt's event dispatch, so it is stopped here. The handler
    // is called inside the catch block because the current exception exists only there.
    try {
        handler();
    } catch (...) {
        d->errorHandler->handleCurrentException(sender);
    }
}

QString TFormPrincipal::focusedControlName() const {
    QWidget* focus = QApplication::focusWidget();
    // Inside a host the focus may be in a window that is not ours; the name is then empty.
    return focus && isAncestorOf(focus) ? focus->objectName() : QString();
}

QTableView* TFormPrincipal::Grade1() const {
    return d->ui.Grade1;
}

QTableView* TFormPrincipal::Grade4() const {
    return d->ui.Grade4;
}

// Takes a snapshot of the controls, so later changes on screen do not alter a result already
// returned. Seller and supervisor are reduced to a code by entryCode(); the other choices are
// passed as shown.
OrderFilters TFormPrincipal::filters() const {
    const Ui::TFormPrincipal& u = d->ui;
    OrderFilters f;
    f.data1 = u.Data1->date();
    f.data2 = u.Data2->date();
    f.lancado = u.CLancado->currentText();
    f.ie = u.CIE->currentText();
    f.baixado = u.CBaixado->currentText();
    f.allStatuses = u.CStatus->count() > 0 && u.CStatus->isChecked(0);
    for (int i = 1; i < u.CStatus->count(); ++i)
        if (u.CStatus->isChecked(i))
            f.statuses << u.CStatus->itemText(i);
    f.searchKind = u.CTipos->currentText();
    f.searchText = u.ETipo->text();
    f.seller = OrderFilters::entryCode(u.CRepresentante->currentText());
    f.extraSeller = u.CVendExtra->isChecked();
    f.supervisor = OrderFilters::entryCode(u.CSupervisor->currentText());
    f.tipo = u.CTipo->currentText();
    f.pgto = u.CPgto->currentText();
    return f;
}

void TFormPrincipal::setData1(const QDate& date) {
    d->ui.Data1->setDate(date);
}

QString TFormPrincipal::centreName() const {
    return d->ui.CCDs->currentText();
}

bool TFormPrincipal::selectionChecked() const {
    return d->ui.CSelecao->isChecked();
}

void TFormPrincipal::setSelectionChecked(bool checked) {
    d->ui.CSelecao->setChecked(checked);
}

int TFormPrincipal::currentPage() const {
    return d->ui.PageControl1->currentIndex();
}

// Enables the controls that the given page uses and disables the rest of the full list. A control
// has to be in that list to be switched at all, so a new one belongs there as well as under its
// pages. An unknown page, or -1 for none, disables the whole list.
void TFormPrincipal::enableControlsForPage(int page) {
    Ui::TFormPrincipal& u = d->ui;
    const QList<QWidget*> all{
        u.CLancado,    u.Data1,     u.Data2,   u.CIE,    u.CBaixado,       u.CTipo,     u.CPgto,
        u.CSelecao,    u.CCDs,      u.CStatus, u.CTipos, u.CVendExtra,     u.EVendedor, u.CRepresentante,
        u.CSupervisor, u.CCampos,   u.EValor,  u.P1,     u.BtMovimentacao, u.BtFaltas,  u.BtEditarPedidos,
        u.BtImprimir,  u.BtFiltrar, u.BtCampos};
    QList<QWidget*> enabled;
    switch (page) {
    case 0:
        enabled = all;
        break;
    case 1:
    case 3:
        enabled = {u.CCDs};
        break;
    case 2:
        enabled = {u.Data1, u.Data2, u.CCDs, u.EVendedor, u.CRepresentante};
        break;
    case 4:
        enabled = {u.Data1, u.Data2, u.CCDs, u.CCampos, u.EValor, u.BtFiltrar, u.BtCampos};
        break;
    case 5:
        enabled = {u.CCDs, u.CVendExtra, u.CCampos, u.EValor};
        break;
    case 6:
        enabled = {u.CStatus, u.CCDs, u.CVendExtra, u.CCampos, u.EValor};
        break;
    default:
        break;
    }
    for (QWidget* w : all)
        w->setEnabled(enabled.contains(w));
    // Kept apart from the list because it also depends on the search kind, by the same rule as in
    // CTiposChange().
    u.ETipo->setEnabled(page == 0 && u.CTipos->currentIndex() > 0);
    u.BtConsultar->setEnabled(true);
}

namespace {

void setEntries(QComboBox* box, const QStringList& entries) {
    box->clear();
    box->addItems(entries);
    // On an empty list this leaves nothing selected. sellerChosen() is connected to activated,
    // which fires for the user's choice only, so refilling does not set it off.
    box->setCurrentIndex(0);
    // The box may be narrower than a long name; its list shows every name whole.
    box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 24);
}

} // namespace

void TFormPrincipal::setSellerEntries(const QStringList& entries) {
    setEntries(d->ui.CRepresentante, entries);
}

void TFormPrincipal::setSupervisorEntries(const QStringList& entries) {
    setEntries(d->ui.CSupervisor, entries);
}

QString TFormPrincipal::sellerEntry() const {
    return d->ui.CRepresentante->currentText();
}

void TFormPrincipal::selectSellerEntry(const QString& entry) {
    // An entry that is not in the list gives -1, which clears the selection.
    d->ui.CRepresentante->setCurrentIndex(d->ui.CRepresentante->findText(entry));
}

QString TFormPrincipal::sellerCode() const {
    return d->ui.EVendedor->text();
}

void TFormPrincipal::setSellerCode(const QString& code) {
    d->ui.EVendedor->setText(code);
}

void TFormPrincipal::focusSellerCode() {
    d->ui.EVendedor->setFocus();
    // With the text selected, the next digit typed replaces the old code.
    d->ui.EVendedor->selectAll();
}

void TFormPrincipal::clearSearch() {
    d->ui.ETipo->clear();
    d->ui.ETipo->setFocus();
}

QString TFormPrincipal::quickSearchField() const {
    // The item data is the field name, not the label on screen; it is empty when nothing is
    // chosen.
    return d->ui.CCampos->currentData().toString();
}

void TFormPrincipal::showOrderTotals(const QString& expected, const QString& real,
                                     const QString& countAndSheets) {
    d->ui.LTotalEsperado->setText(expected);
    d->ui.LTotalReal->setText(real);
    d->ui.LQtd->setText(countAndSheets);
}

void TFormPrincipal::showCancelledTotal(const QString& text) {
    d->ui.LCancelados->setText(text);
}

void TFormPrincipal::showFilterState(const QString& text) {
    d->ui.LFiltro->setText(text);
    d->ui.LFiltro->setToolTip(text);
}

QString TFormPrincipal::filterState() const {
    return d->ui.LFiltro->text();
}

void TFormPrincipal::showSelectedCount(int count) {
    d->ui.LSelecionados->setText(QStringLiteral("Selecionados: %1").arg(count));
}

void TFormPrincipal::showNotes(const QString& authorisation, const QString& observation,
                               const QString& cancelledAuthorisation) {
    d->ui.MAutorizacao->setPlainText(authorisation);
    d->ui.MObs->setPlainText(observation);
    d->ui.MAutorizacaoCancelado->setPlainText(cancelledAuthorisation);
}

void TFormPrincipal::colourOrderGrid(ui::DataGrid& grade1, const SelectionList& selection) {
    Ui::TFormPrincipal& u = d->ui;
    Grade1Colours::styleLegend(u.LLegendaAnalise, u.LLegendaObs, u.LLegendaNaoAutorizado, u.LInvalido,
                               u.LIncompleto);
    Grade1Colours::apply(grade1, selection, u.LInvalido, u.LIncompleto);
}

QMenu* TFormPrincipal::makeMovementMenu() {
    // The button is the menu's parent and deletes it, since setMenu() alone does not take
    // ownership.
    auto* menu = new QMenu(d->ui.BtMovimentacao);
    menu->setObjectName(QStringLiteral("PopupMenu2"));
    d->ui.BtMovimentacao->setMenu(menu);
    return menu;
}

void TFormPrincipal::closeEvent(QCloseEvent* event) {
    // A disconnect that throws is reported by guard(), and the window still closes.
    guard(this, [this] {
        d->AIBZav->setConnected(false);
        d->DB1->setConnected(false);
        d->DBSuporte->setConnected(false);
    });
    event->accept(); // hidden, not destroyed
}

void TFormPrincipal::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutMemos();
}

bool TFormPrincipal::eventFilter(QObject* watched, QEvent* event) {
    Ui::TFormPrincipal& u = d->ui;
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        fillParent();
    if ((watched == u.Data1 || watched == u.Data2) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl and Alt combinations are left to their usual meaning.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            // Forward only for Tab without Shift; Backtab and Shift+Tab go back. Returning true
            // keeps the date box from also using the key to move between its sections.
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && keyInFilterBox(watched, static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == u.LSelecaoIndividual)
            emit selectOneClicked();
        else if (watched == u.LSelecaoTodos)
            emit selectAllClicked();
    }
    // The mouse releases handled above still go on to the label, because only the keys are
    // consumed.
    return QWidget::eventFilter(watched, event);
}

// Returns true when the key is used up and must not reach the box. In CCampos and EValor only
// Enter counts and moves the focus on; in ETipo and EVendedor it announces the entry, and what is
// left is filtered to digits.
bool TFormPrincipal::keyInFilterBox(QObject* watched, QKeyEvent* key) {
    Ui::TFormPrincipal& u = d->ui;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == u.CCampos || watched == u.EValor) {
        if (enter)
            static_cast<QWidget*>(watched)->nextInFocusChain()->setFocus(Qt::TabFocusReason);
        return enter;
    }
    if (watched != u.ETipo && watched != u.EVendedor)
        return false;
    if (enter) {
        if (watched == u.ETipo)
            emit searchEntered();
        else
            emit sellerCodeEntered();
        return true;
    }
    if (watched == u.ETipo && key->key() == Qt::Key_F3) {
        emit searchScanned();
        return true;
    }
    // Digits only: anything else that types a character is dropped.
    const QString t = key->text();
    // "7" passes and "a" is dropped. Keys without text, such as the arrows, and control codes pass
    // too, so moving and shortcuts keep working.
    return !t.isEmpty() && key->key() != Qt::Key_Backspace && !(t.size() == 1 && t[0].isDigit()) &&
           t[0].isPrint();
}

void TFormPrincipal::CTiposChange() {
    Ui::TFormPrincipal& u = d->ui;
    const bool on = u.CTipos->currentIndex() > 0;
    u.ETipo->setEnabled(on);
    if (on) {
        u.ETipo->setFocus();
        u.ETipo->selectAll();
    }
}

void TFormPrincipal::CStatusClick(int index) {
    ui::CheckGroup* s = d->ui.CStatus;
    // Only checking the "all" box spreads to the others; clearing it leaves their marks alone.
    if (index == 0 && s->isChecked(0))
        s->setAllChecked(true);
}

// Makes sure quickSearchEdited is sent once per change, in upper case. Typing "ab" sets "AB",
// which enters here again and emits "AB"; the outer call then restores the cursor and returns
// without emitting.
void TFormPrincipal::EValorChange(const QString& typed) {
    QLineEdit* e = d->ui.EValor;
    if (typed != typed.toUpper()) {
        const int at = e->cursorPosition();
        e->setText(typed.toUpper()); // comes back here with the upper-case text
        e->setCursorPosition(at);
        return;
    }
    emit quickSearchEdited(typed);
}

void TFormPrincipal::fillParent() {
    if (QWidget* p = parentWidget())
        setGeometry(p->rect());
}

// At a width of 1000 each box is 497 wide, the left one starts at 0 and the right one at 499,
// ending at 996. Called on each resize and from showInHost(), as nothing else here places these
// boxes.
void TFormPrincipal::layoutMemos() {
    // The memo panel has no layout: the left box takes half the window width minus 3, the right
    // one sits 2 pixels further with the same width.
    const int half = width() / 2 - 3;
    const int h = d->ui.PMemos->height();
    d->ui.MAutorizacao->setGeometry(0, 0, half, h);
    d->ui.MObs->setGeometry(half + 2, 0, half, h);
}

} // namespace varnelo::inbox
