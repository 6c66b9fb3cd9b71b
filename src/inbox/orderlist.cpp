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
#include "src/inbox/tinfocddbcombobox.h"
#include "src/plugin/cachedtables.h"
#include "src/plugin/conversions.h"
#include "src/plugin/fieldlist.h"
#include "src/plugin/gridtools.h"
#include "src/plugin/queryhelpers.h"
#include "ui_tformprincipal.h"

#include <QKeyEvent>
#include <QTableView>

namespace varnelo::inbox {

namespace {

using ui::GridColumn;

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

// Both halves take only orders the handheld marked for deletion: the first those whose header was
// cancelled and not settled (with the header's authorisation text), the second the others (with
// the order's own note). Without the mark the second half would list every live order of the
// period as cancelled.
const char* const kCancelledSql =
    "SELECT PEDIDOS_PALM.PEDIDO, PEDIDOS_PALM.DATA, PEDIDOS_PALM.CODIGO_CLIENTE, CLIENTES.NOME_RAZAO, "
    "CLIENTES.CIDADE, CLIENTES.UF, PEDIDOS_PALM.CODIGO_VENDEDOR, VENDEDORES.NOME, PEDIDOS_PALM.TOTAL, "
    "CAST(PEDIDOS_MESTRE.AUTORIZACAO AS VARCHAR(3000)) AS AUTORIZACAO\n"
    "FROM PEDIDOS_PALM, CLIENTES, VENDEDORES, PEDIDOS_MESTRE\n"
    "WHERE PEDIDOS_PALM.STATUS = 'EXCLUIR' AND PEDIDOS_PALM.DATA BETWEEN :XDATA1 AND :XDATA2\n"
    " AND PEDIDOS_PALM.CODIGO_CLIENTE = CLIENTES.CODIGO AND PEDIDOS_PALM.CODIGO_VENDEDOR = VENDEDORES.CODIGO\n"
    " AND PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PALM.PEDIDO AND PEDIDOS_MESTRE.CODDH = PEDIDOS_PALM.CODDH\n"
    " AND PEDIDOS_MESTRE.STATUS = 'CANCELADO' AND PEDIDOS_MESTRE.BAIXADO = 'NÃO'%1\n"
    "UNION\n"
    "SELECT PEDIDOS_PALM.PEDIDO, PEDIDOS_PALM.DATA, PEDIDOS_PALM.CODIGO_CLIENTE, CLIENTES.NOME_RAZAO, "
    "CLIENTES.CIDADE, CLIENTES.UF, PEDIDOS_PALM.CODIGO_VENDEDOR, VENDEDORES.NOME, PEDIDOS_PALM.TOTAL, "
    "CAST(SUBSTRING(PEDIDOS_PALM.OBS FROM 1 FOR 3000) AS VARCHAR(3000)) AS AUTORIZACAO\n"
    "FROM PEDIDOS_PALM, CLIENTES, VENDEDORES\n"
    "WHERE PEDIDOS_PALM.STATUS = 'EXCLUIR' AND PEDIDOS_PALM.DATA BETWEEN :XDATA3 AND :XDATA4\n"
    " AND PEDIDOS_PALM.CODIGO_CLIENTE = CLIENTES.CODIGO AND PEDIDOS_PALM.CODIGO_VENDEDOR = VENDEDORES.CODIGO%1\n"
    " AND PEDIDOS_PALM.PEDIDO NOT IN (SELECT PEDIDOS_MESTRE.PEDIDO FROM PEDIDOS_MESTRE WHERE PEDIDOS_MESTRE.DATA "
    "BETWEEN :XDATA5 AND :XDATA6 AND PEDIDOS_MESTRE.STATUS = 'CANCELADO' AND PEDIDOS_MESTRE.BAIXADO = 'NÃO')\n"
    "ORDER BY 5";

QString sellerEntry(const dataset::TClientDataSet& t)
{
    return PadText(u'0', u'A', t.fieldByName(QStringLiteral("CODIGO"))->asString(), 4) + QStringLiteral(" - ") +
           t.fieldByName(QStringLiteral("NOME"))->asString();
}

void fillEntries(QComboBox* box, dataset::TClientDataSet& t)
{
    QStringList items{QStringLiteral("TODOS")};
    if (t.active()) {
        for (t.first(); !t.eof(); t.next())
            items << sellerEntry(t);
    }
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(0);
}

// The fields carry the grid's titles, so that the field chooser of the toolbar and the filter
// dialog offer "Nome do Cliente" where the grid shows it, and not the column name.
void labelFields(dataset::TClientDataSet& ds, const QList<GridColumn>& columns)
{
    if (!ds.active())
        return;
    for (const GridColumn& c : columns)
        if (dataset::TField* f = ds.findField(c.fieldName); f && !c.title.isEmpty())
            f->setDisplayLabel(c.title);
}

} // namespace

OrderList::OrderList(TFormPrincipal& form)
    : QObject(&form), m_form(form), m_grade1(new ui::DataGrid(form.form().Grade1)),
      m_grade4(new ui::DataGrid(form.form().Grade4))
{
    Ui::TFormPrincipal& u = form.form();
    m_grade1->setColumns(kOrderColumns);
    m_grade1->setDataSet(&form.Qry_Pedidos());
    m_grade4->setColumns(kCancelledColumns);
    m_grade4->setDataSet(&form.Qry_Excluir());
    for (ui::DataGrid* grid : {m_grade1, m_grade4})
        grid->setGuard(
            [&form](QObject* sender, const std::function<void()>& handler) { form.guard(sender, handler); });

    u.ETipo->installEventFilter(this);
    u.EVendedor->installEventFilter(this);
    u.CCampos->installEventFilter(this);
    u.EValor->installEventFilter(this);

    connect(u.CTipos, &QComboBox::currentIndexChanged, this, [this] { guarded(m_form.form().CTipos, [this] { CTiposChange(); }); });
    connect(u.CStatus, &ui::CheckGroup::itemClicked, this,
            [this](int index) { guarded(m_form.form().CStatus, [this, index] { CStatusClick(index); }); });
    connect(u.BtConsultar, &QPushButton::clicked, this, [this] { guarded(m_form.form().BtConsultar, [this] { RefreshCurrentTab(); }); });
    connect(u.CRepresentante, &QComboBox::activated, this, [this] { guarded(m_form.form().CRepresentante, [this] { sellerChosen(); }); });
    connect(u.CSupervisor, &QComboBox::activated, this, [this] { guarded(m_form.form().CSupervisor, [this] { sellerChosen(); }); });
    connect(u.PageControl1, &QTabWidget::currentChanged, this,
            [this] { guarded(m_form.form().PageControl1, [this] { PageControl1Change(); }); });
    connect(&form, &TFormPrincipal::centreSwitched, this, [this] { guarded(m_form.form().CCDs, [this] { centreSwitched(); }); });
    // Every open of the queries (refresh, re-sort, filter) makes their fields anew.
    connect(&m_grade1->model(), &QAbstractItemModel::modelReset, this,
            [this] { labelFields(m_form.Qry_Pedidos(), kOrderColumns); });
    connect(&m_grade4->model(), &QAbstractItemModel::modelReset, this,
            [this] { labelFields(m_form.Qry_Excluir(), kCancelledColumns); });
    connect(&m_grade1->model(), &ui::DataSetTableModel::currentRowChanged, this, [this] { showCurrentMemos(); });
    connect(&m_grade4->model(), &ui::DataSetTableModel::currentRowChanged, this, [this] { showCurrentMemos(); });
}

OrderList::~OrderList() = default;

void OrderList::guarded(QObject* sender, const std::function<void()>& handler)
{
    m_form.guard(sender, handler);
}

int OrderList::entryCode(const QString& entry)
{
    if (entry.isEmpty() || entry == QLatin1String("TODOS"))
        return -1;
    bool ok = false;
    const int code = entry.left(4).trimmed().toInt(&ok);
    return ok ? code : -1;
}

OrderFilters OrderList::currentFilters() const
{
    Ui::TFormPrincipal& u = m_form.form();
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
    f.seller = entryCode(u.CRepresentante->currentText());
    f.extraSeller = u.CVendExtra->isChecked();
    f.supervisor = entryCode(u.CSupervisor->currentText());
    f.tipo = u.CTipo->currentText();
    f.pgto = u.CPgto->currentText();
    if (u.CSelecao->isChecked())
        f.selection = m_selection.condition();
    return f;
}

void OrderList::RefreshCurrentTab()
{
    m_form.ShowWaitPanel(QStringLiteral("Aguarde..."));
    const int tab = m_form.form().PageControl1->currentIndex();
    if (tab == 0) {
        LoadOrders();
    } else if (tab == 2) {
        LoadCancelledOrders();
    } else if (auto it = m_loaders.find(tab); it != m_loaders.end() && it->second) {
        it->second();
    }
    m_form.HideWaitPanel();
}

void OrderList::LoadOrders()
{
    Ui::TFormPrincipal& u = m_form.form();
    // 1. How far back the centre lets the list go.
    QVariant limit = 0;
    session::LookupCached(QStringLiteral("seg07.data"), QStringLiteral("limite_fat_entrada"),
                          session::cachedRowFilter(QStringLiteral("nome"), u.CCDs->currentText()), limit);
    if (!limit.isValid() || limit.isNull())
        throw Error(QStringLiteral("Limite de data do CD \"%1\" não encontrado").arg(u.CCDs->currentText()));
    int days = 0;
    const QString limitText = limit.toString().trimmed();
    if (!limitText.isEmpty()) {
        bool ok = false;
        days = limitText.toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' não é um número inteiro válido").arg(limitText));
    }
    const QDate first = session::ServerDate().addDays(-days);
    if (first > u.Data1->date()) {
        m_form.prompts().information(QStringLiteral("Seu limite de regressão de data de faturamento foi alcançado\r"
                                                    "O sistema está retornando até a primeira data permitida"));
        u.Data1->setDate(first);
    }

    // 2.-6. The statement on the centre's database.
    db::TInfoIBQuery& q = m_form.Qry_Pedidos();
    db::TInfoIBTransaction& tr = m_form.Tr_Pedidos();
    q.setDatabase(&m_form.AIBZav());
    tr.setDefaultDatabase(&m_form.AIBZav());
    q.setTransaction(&tr);
    tr.setActive(false);
    tr.setActive(true);
    const OrderListQuery::Statement st = OrderListQuery::build(currentFilters());
    q.close();
    q.setSQL(st.sql);
    for (const auto& [name, value] : st.params)
        q.ParamByName(name).setValue(value);
    q.OpenSQL();

    // 7. Totals.
    updateTotals();
    emit ordersLoaded();
}

void OrderList::updateTotals()
{
    Ui::TFormPrincipal& u = m_form.form();
    db::TInfoIBQuery& q = m_form.Qry_Pedidos();
    double expected = 0;
    double real = 0;
    qint64 sheets = 0;
    int rows = 0;
    if (q.active()) {
        m_grade1->suspendPainting();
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
    u.LTotalEsperado->setText(text::formatAmount(expected));
    u.LTotalReal->setText(text::formatAmount(real));
    u.LQtd->setText(QStringLiteral("%1 / %2").arg(rows).arg(sheets));
    showCurrentMemos();
}

void OrderList::LoadCancelledOrders()
{
    Ui::TFormPrincipal& u = m_form.form();
    db::TInfoIBQuery& q = m_form.Qry_Excluir();
    db::TInfoIBTransaction& tr = m_form.Tr_Excluir();
    q.setDatabase(&m_form.AIBZav());
    tr.setDefaultDatabase(&m_form.AIBZav());
    q.setTransaction(&tr);
    tr.setActive(false);
    tr.setActive(true);
    const int seller = entryCode(u.CRepresentante->currentText());
    const QString sellerCondition =
        seller >= 0 ? QStringLiteral(" AND PEDIDOS_PALM.CODIGO_VENDEDOR = ") + QString::number(seller) : QString();
    q.close();
    q.setSQL(QString::fromUtf8(kCancelledSql).arg(sellerCondition));
    for (int i = 1; i <= 6; ++i)
        q.ParamByName(QStringLiteral("XDATA%1").arg(i)).setAsDate(i % 2 ? u.Data1->date() : u.Data2->date());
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
    u.LCancelados->setText(QStringLiteral("Total de Pedidos Cancelados:: ") + text::formatAmount(total));
    showCurrentMemos();
}

void OrderList::FillSellerFilters()
{
    Ui::TFormPrincipal& u = m_form.form();
    session::CacheSellers(m_form.AIBZav());
    std::unique_ptr<dataset::TClientDataSet> sellers = session::OpenCachedTable(QStringLiteral("seg04.data"));
    if (sellers->active())
        sellers->setFiltered(false);
    fillEntries(u.CRepresentante, *sellers);
    if (sellers->active()) {
        sellers->setFilter(session::cachedRowFilter(QStringLiteral("funcao"), QStringLiteral("SUPERVISOR")));
        sellers->setFiltered(true);
    }
    fillEntries(u.CSupervisor, *sellers);
}

void OrderList::loadSelection()
{
    m_selection.load(m_form.prompts());
    m_form.form().CSelecao->setChecked(!m_selection.isEmpty());
}

void OrderList::centreSwitched()
{
    FillSellerFilters();
    if (m_centreHook)
        m_centreHook();
    m_form.Qry_Pedidos().close();
    updateTotals();
}

void OrderList::PageControl1Change()
{
    Ui::TFormPrincipal& u = m_form.form();
    const QList<QWidget*> all{u.CLancado,  u.Data1,          u.Data2,       u.CIE,       u.CBaixado,  u.CTipo,
                              u.CPgto,     u.CSelecao,       u.CCDs,        u.CStatus,   u.CTipos,    u.CVendExtra,
                              u.EVendedor, u.CRepresentante, u.CSupervisor, u.CCampos,   u.EValor,    u.P1,
                              u.BtMovimentacao, u.BtFaltas,  u.BtEditarPedidos, u.BtImprimir, u.BtFiltrar, u.BtCampos};
    const int tab = u.PageControl1->currentIndex();
    QList<QWidget*> enabled;
    switch (tab) {
    case 0: enabled = all; break;
    case 1: case 3: enabled = {u.CCDs}; break;
    case 2: enabled = {u.Data1, u.Data2, u.CCDs, u.EVendedor, u.CRepresentante}; break;
    case 4: enabled = {u.Data1, u.Data2, u.CCDs, u.CCampos, u.EValor, u.BtFiltrar, u.BtCampos}; break;
    case 5: enabled = {u.CCDs, u.CVendExtra, u.CCampos, u.EValor}; break;
    case 6: enabled = {u.CStatus, u.CCDs, u.CVendExtra, u.CCampos, u.EValor}; break;
    default: break;
    }
    for (QWidget* w : all)
        w->setEnabled(enabled.contains(w));
    u.ETipo->setEnabled(tab == 0 && u.CTipos->currentIndex() > 0);
    u.BtConsultar->setEnabled(true);
    if (tab == 0) {
        m_form.fillFieldChooser();
        m_form.applyOrderGridVisibility();
    }
    if (!m_form.AIBZav().multiTier() && tab != 2 && tab != 6)
        RefreshCurrentTab();
}

void OrderList::CTiposChange()
{
    Ui::TFormPrincipal& u = m_form.form();
    const bool on = u.CTipos->currentIndex() > 0;
    u.ETipo->setEnabled(on);
    if (on) {
        u.ETipo->setFocus();
        u.ETipo->selectAll();
    }
}

void OrderList::CStatusClick(int index)
{
    ui::CheckGroup* s = m_form.form().CStatus;
    if (index == 0 && s->isChecked(0))
        s->setAllChecked(true);
}

void OrderList::EVendedorEnter()
{
    Ui::TFormPrincipal& u = m_form.form();
    const QString code = DigitsOnly(u.EVendedor->text());
    if (code.isEmpty())
        return;
    const QString name = session::QueryString(m_form.AIBZav(), QStringLiteral("select nome from vendedores where codigo = :xcodigo"),
                                              {{QStringLiteral("xcodigo"), QVariant::fromValue(code.toLongLong())}});
    u.CRepresentante->setCurrentIndex(u.CRepresentante->findText(PadText(u'0', u'A', code, 4) + QStringLiteral(" - ") + name));
    RefreshCurrentTab();
    u.EVendedor->setFocus();
    u.EVendedor->selectAll();
}

void OrderList::sellerChosen()
{
    Ui::TFormPrincipal& u = m_form.form();
    const QString entry = u.CRepresentante->currentText();
    u.EVendedor->setText(entry == QLatin1String("TODOS") ? QString() : DigitsOnly(entry.left(4)));
    RefreshCurrentTab();
}

void OrderList::showCurrentMemos()
{
    Ui::TFormPrincipal& u = m_form.form();
    const auto text = [](db::TInfoIBQuery& q, const char* field) {
        if (!q.active() || q.isEmpty())
            return QString();
        dataset::TField* f = q.findField(QString::fromLatin1(field));
        return f ? f->asString() : QString();
    };
    u.MAutorizacao->setPlainText(text(m_form.Qry_Pedidos(), "AUTORIZACAO"));
    u.MObs->setPlainText(text(m_form.Qry_Pedidos(), "OBS"));
    u.MAutorizacaoCancelado->setPlainText(text(m_form.Qry_Excluir(), "AUTORIZACAO"));
}

bool OrderList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    Ui::TFormPrincipal& u = m_form.form();
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == u.CCampos || watched == u.EValor) {
        if (enter) {
            static_cast<QWidget*>(watched)->nextInFocusChain()->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    }
    if (watched == u.ETipo || watched == u.EVendedor) {
        if (enter) {
            if (watched == u.ETipo)
                guarded(u.ETipo, [this] { RefreshCurrentTab(); });
            else
                guarded(u.EVendedor, [this] { EVendedorEnter(); });
            return true;
        }
        if (watched == u.ETipo && key->key() == Qt::Key_F3) {
            guarded(u.ETipo, [this] {
                RefreshCurrentTab();
                emit searchF3();
            });
            return true;
        }
        // Digits only: anything else that types a character is dropped.
        const QString t = key->text();
        if (!t.isEmpty() && key->key() != Qt::Key_Backspace && !(t.size() == 1 && t[0].isDigit()) &&
            t[0].isPrint())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace varnelo::inbox
