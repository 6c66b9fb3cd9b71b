#include "src/inbox/tformprincipal.h"

#include "platform/dataset/tclientdataset.h"
#include "platform/ui/checkgroup.h"
#include "platform/ui/prompts.h"
#include "platform/ui/waitpanel.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/inbox/tinfocddbcombobox.h"
#include "src/inbox/formgridcolumns.h"
#include "src/plugin/appexceptionhandler.h"
#include "src/plugin/fieldlist.h"
#include "src/plugin/gridtools.h"
#include "ui_tformprincipal.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QTableView>

namespace varnelo::inbox {

namespace {

const QStringList kStatuses = {"TODOS",    "APTO",      "ANALISANDO", "EXCLUIR",  "IMPRESSO",  "SEPARADO",
                               "CONFERIDO", "EMBALADO", "CARREGADO",  "ENTREGUE", "ENT.BALCAO"};

} // namespace

TFormPrincipal::TFormPrincipal(QWidget* parent, ui::Prompts* prompts)
    : QWidget(parent), m_ui(std::make_unique<Ui::TFormPrincipal>()),
      m_prompts(prompts ? prompts : &ui::currentPrompts()), m_AIBZav(std::make_unique<db::TInfoIBDatabase>()),
      m_DBSuporte(std::make_unique<db::TInfoIBDatabase>()), m_DB1(std::make_unique<db::TInfoIBDatabase>()),
      m_Tr_Geral(std::make_unique<db::TInfoIBTransaction>(m_AIBZav.get())),
      m_Qry_Geral(std::make_unique<db::TInfoIBQuery>()),
      m_Tr_Pedidos(std::make_unique<db::TInfoIBTransaction>(m_AIBZav.get())),
      m_Qry_Pedidos(std::make_unique<db::TInfoIBQuery>()),
      m_Tr_Excluir(std::make_unique<db::TInfoIBTransaction>(m_AIBZav.get())),
      m_Qry_Excluir(std::make_unique<db::TInfoIBQuery>())
{
    m_ui->setupUi(this);
    // Borderless: inside the host it is a plain child widget that fills the host's window.
    setWindowFlags(parent ? Qt::Widget : Qt::Window);

    // Installed with the window, as everything the window's handlers let escape goes there.
    m_errorHandler = std::make_unique<session::AppExceptionHandler>(
        windowTitle(), [this] { return focusedControlName(); }, m_AIBZav.get(), m_prompts);

    m_PAguarde = new ui::WaitPanel(this);
    m_PAguarde->setObjectName(QStringLiteral("PAguarde"));

    m_ui->CStatus->setColumns(11);
    m_ui->CStatus->setItems(kStatuses);
    // The boxes are made after the form, so they would come last in the Tab order, behind the
    // grid; they belong between the centre selector and the search kind, where they are shown.
    QWidget* previous = m_ui->CCDs;
    for (int i = 0; i < m_ui->CStatus->count(); ++i) {
        setTabOrder(previous, m_ui->CStatus->box(i));
        previous = m_ui->CStatus->box(i);
    }
    // Tab leaves a date box at once, as from every other filter; the arrow keys move between
    // day, month and year.
    m_ui->Data1->installEventFilter(this);
    m_ui->Data2->installEventFilter(this);
    m_ui->PageControl1->setVisible(false);

    m_ui->CCDs->setInfoIBDatabase(m_AIBZav.get());
    m_ui->CCDs->setPrompts(m_prompts);
    m_ui->CCDs->setGuard([this](const std::function<void()>& handler) { guard(m_ui->CCDs, handler); });
    connect(m_ui->CCDs, &TInfoCDDBComboBox::centreSelected, this, &TFormPrincipal::centreSwitched);

    for (auto [q, t] : {std::pair{m_Qry_Geral.get(), m_Tr_Geral.get()}, std::pair{m_Qry_Pedidos.get(), m_Tr_Pedidos.get()},
                        std::pair{m_Qry_Excluir.get(), m_Tr_Excluir.get()}}) {
        q->setDatabase(m_AIBZav.get());
        q->setTransaction(t);
    }

    if (parent)
        parent->installEventFilter(this);
    hide();
}

TFormPrincipal::~TFormPrincipal()
{
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
}

void TFormPrincipal::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    m_errorHandler->setCaption(caption);
}

void TFormPrincipal::connectMain(const QString& databaseName, const QString& userName, const QString& password)
{
    m_AIBZav->setConnected(false);
    m_AIBZav->setDatabaseName(databaseName);
    m_AIBZav->setParams({QStringLiteral("user_name=") + userName, QStringLiteral("password=") + password});
    m_errorHandler->addSecret(password);
    m_AIBZav->setConnected(true);
}

void TFormPrincipal::connectSupport(const QString& databaseName)
{
    m_DBSuporte->setConnected(false);
    m_DBSuporte->setDatabaseName(databaseName);
    m_DBSuporte->setParams(m_AIBZav->Params());
    m_DBSuporte->setConnected(true);
}

void TFormPrincipal::showFirstPage()
{
    m_ui->PageControl1->setCurrentIndex(0);
    m_ui->PageControl1->setVisible(true);
}

void TFormPrincipal::setDateFilters(const QDate& serverDate)
{
    m_ui->Data1->setDate(serverDate.addDays(-30));
    m_ui->Data2->setDate(serverDate);
}

void TFormPrincipal::loadCentres(std::unique_ptr<dataset::TClientDataSet> centres, const QString& defaultName)
{
    m_ui->CCDs->setCDDataSet(nullptr);
    m_centres = std::move(centres);
    m_ui->CCDs->setCDDataSet(m_centres.get());
    m_ui->CCDs->LoadItems(defaultName);
}

void TFormPrincipal::checkAllStatuses()
{
    m_ui->CStatus->setAllChecked(true);
}

void TFormPrincipal::resetSearchKinds()
{
    m_ui->CTipos->clear();
    m_ui->CTipos->addItems({"TODOS", "PEDIDO", "CLIENTE", "ORD ENTREGA", "NF-E"});
    m_ui->CTipos->setCurrentIndex(0);
}

void TFormPrincipal::runPedidosSemItens()
{
    m_Qry_Geral->setDatabase(m_AIBZav.get());
    m_Tr_Geral->setDefaultDatabase(m_AIBZav.get());
    m_Qry_Geral->setTransaction(m_Tr_Geral.get());
    m_Tr_Geral->setActive(false);
    m_Tr_Geral->StartWork();
    m_Qry_Geral->setSQL(QStringLiteral("execute procedure pedidos_sem_itens"));
    m_Qry_Geral->ExecSQL();
    m_Tr_Geral->CommitWork();
}

void TFormPrincipal::styleGridTitles()
{
    for (QTableView* grid : findChildren<QTableView*>()) {
        FormGridColumns columns(grid, objectName());
        session::StyleGridTitles(columns);
    }
}

void TFormPrincipal::fillFieldChooser()
{
    QList<session::FieldListEntry> entries;
    session::FillFieldList(*m_Qry_Pedidos, entries, false);
    m_ui->CCampos->clear();
    for (const auto& e : entries)
        m_ui->CCampos->addItem(e.text, e.field ? e.field->fieldName() : QString());
    if (m_ui->CCampos->count() > 0)
        m_ui->CCampos->setCurrentIndex(0);
}

void TFormPrincipal::applyOrderGridVisibility()
{
    FormGridColumns columns(m_ui->Grade1, objectName());
    session::ApplyGridColumnVisibility(columns);
}

void TFormPrincipal::showInHost()
{
    if (parentWidget()) {
        fillParent();
        show();
        raise();
    } else {
        showMaximized();
    }
    layoutMemos();
}

void TFormPrincipal::ShowWaitPanel(const QString& text)
{
    m_PAguarde->showCentred(text);
}

void TFormPrincipal::HideWaitPanel()
{
    m_PAguarde->hideWait();
}

void TFormPrincipal::guard(QObject* sender, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        m_errorHandler->handleCurrentException(sender);
    }
}

QString TFormPrincipal::focusedControlName() const
{
    QWidget* focus = QApplication::focusWidget();
    return focus && isAncestorOf(focus) ? focus->objectName() : QString();
}

QStringList TFormPrincipal::mandatedControlNames()
{
    return {
        // filter panel
        "CLancado", "Data1", "Data2", "CIE", "CBaixado", "CTipo", "CPgto", "CSelecao", "CCDs", "CStatus", "CTipos",
        "ETipo", "CVendExtra", "EVendedor", "CRepresentante", "CSupervisor", "BtConsultar",
        // tabs
        "PageControl1", "Grade1", "LTotalEsperado", "LTotalReal", "LQtd", "LCancelados", "Grade4",
        // bottom bar and wait panel
        "CCampos", "EValor", "P1", "BtMovimentacao", "BtFaltas", "BtEditarPedidos", "BtImprimir", "BtFiltrar",
        "BtCampos", "PAguarde"};
}

void TFormPrincipal::closeEvent(QCloseEvent* event)
{
    guard(this, [this] {
        m_AIBZav->setConnected(false);
        m_DB1->setConnected(false);
        m_DBSuporte->setConnected(false);
    });
    event->accept(); // hidden, not destroyed
}

void TFormPrincipal::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutMemos();
}

bool TFormPrincipal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        fillParent();
    if ((watched == m_ui->Data1 || watched == m_ui->Data2) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormPrincipal::fillParent()
{
    if (QWidget* p = parentWidget())
        setGeometry(p->rect());
}

void TFormPrincipal::layoutMemos()
{
    // The memo panel has no layout: the left box takes half the window width minus 3, the right
    // one sits 2 pixels further with the same width.
    const int half = width() / 2 - 3;
    const int h = m_ui->PMemos->height();
    m_ui->MAutorizacao->setGeometry(0, 0, half, h);
    m_ui->MObs->setGeometry(half + 2, 0, half, h);
}

} // namespace varnelo::inbox
