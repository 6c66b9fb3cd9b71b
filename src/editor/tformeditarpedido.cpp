/*
 * Shows one order in two grids with its totals and turns button clicks into calls on OrderEditing,
 * which holds the datasets and makes the changes. The window's signal handlers that touch data run
 * through guarded(), so a server error ends up in a handler instead of escaping into Qt's event
 * loop. After a change to a line or an exchange the totals are computed again from the datasets.
 * The caller hands over the order with setInputs(), which also decides the enabled buttons, and
 * then fills the grids with openOrder().
 */
#include "src/editor/tformeditarpedido.h"

#include "platform/ui/datagrid.h"
#include "platform/ui/gridcolumn.h"
#include "src/editor/ordertotals.h"
#include "src/editor/tformeditarpedido_p.h"
#include "src/editor/tformmarcafalta.h"
#include "src/inbox/formgridcolumns.h"
#include "src/inbox/gridsorter.h"
#include "src/plugin/appexceptionhandler.h"
#include "src/plugin/gridtools.h"

#include <QApplication>
#include <QPalette>

namespace varnelo::editor {

namespace {

const QString kMoney = QStringLiteral("#,###,###,##0.00");

// VALOR_ORIGINAL is not a column here, yet the query must supply it: the cell styler and the
// totals both read it.
QList<ui::GridColumn> lineColumns() {
    return {{"CODIGO", "Código", {}, {}},
            {"CODIGO_REFERENCIA", "Cód. Ref.", {}, {}},
            {"NOME", "Nome", {}, {}},
            {"FABRICANTE", "Fabricante", {}, {}},
            {"TIPO", "Tipo", {}, {}},
            {"COR", "Cor", {}, {}},
            {"TIPO_PAGAMENTO", "Pgto", {}, {}},
            {"QUANTIDADE", "Quantidade", {}, {}},
            {"VALOR_UNITARIO", "V. Unit.", kMoney, {}},
            {"TOTAL", "Total", kMoney, {}},
            {"DIFERENCA", "Dif", kMoney, {}}};
}

QList<ui::GridColumn> exchangeColumns() {
    return {{"PEDIDO", "Pedido", {}, {}},
            {"NFE", "NF-e", {}, {}},
            {"CODIGO", "Código", {}, {}},
            {"CODIGO_REFERENCIA", "Cód. Ref.", {}, {}},
            {"NOME", "Nome", {}, {}},
            {"FABRICANTE", "Fabricante", {}, {}},
            {"TIPO", "Tipo", {}, {}},
            {"COR", "Cor", {}, {}},
            {"QUANTIDADE", "Quantidade", {}, {}},
            {"VALOR_UNITARIO", "V. Unit.", kMoney, {}},
            {"TOTAL", "Total", kMoney, {}}};
}

} // namespace

TFormEditarPedido::TFormEditarPedido(db::TInfoIBDatabase& database, ui::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFormEditarPedido>()), m_editing(database, prompts),
      m_prompts(prompts) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(800, 450);
    // Keeps OrderEditing free of any dialog class: it asks through this callback, and the question
    // opens on top of the editor. The reason memo is enabled, by the default of ask().
    m_editing.setDeletionAsker([this](const QString& caption, const QString& question, bool shortage) {
        return TFormMarcaFalta::ask(this, caption, question, shortage);
    });

    m_gradePedido = new ui::DataGrid(m_ui->GradePedido);
    m_gradeTroca = new ui::DataGrid(m_ui->GradeTroca);
    m_gradePedido->setColumns(lineColumns());
    m_gradeTroca->setColumns(exchangeColumns());
    const QPalette pal = QApplication::palette();
    for (ui::DataGrid* grid : {m_gradePedido, m_gradeTroca}) {
        grid->setStripes(pal.color(QPalette::Base), pal.color(QPalette::Midlight));
        // Goes through guarded() instead of copying m_guard, which is still empty during
        // construction; a guard set later is therefore used by the grids too.
        grid->setGuard(
            [this](QObject* sender, const std::function<void()>& handler) { guarded(sender, handler); });
        grid->view()->setStyleSheet(QStringLiteral(
            "QTableView { selection-background-color: palette(highlight); selection-color: white; }"));
    }
    // Colours the text by comparing the price sold with the table price: blue above, red below,
    // unchanged when equal. Doubles serve here because the result is only a colour; the sums use
    // exact decimals.
    m_gradePedido->setCellStyler([](const ui::DataSetTableModel::RowValues& row, int, ui::CellStyle& style) {
        const double sold = row.value(QStringLiteral("VALOR_UNITARIO")).toDouble();
        const double table = row.value(QStringLiteral("VALOR_ORIGINAL")).toDouble();
        if (sold > table)
            style.font = Qt::blue;
        else if (sold < table)
            style.font = Qt::red;
    });
    m_gradePedido->setDataSet(&m_editing.lines());
    m_gradeTroca->setDataSet(&m_editing.exchanges());
    // Each connection captures its own grid, so a click on a title sorts the dataset of that grid
    // and leaves the other page alone.
    for (ui::DataGrid* grid : {m_gradePedido, m_gradeTroca})
        connect(grid, &ui::DataGrid::titleClicked, this, [this, grid](int, const QString& field) {
            guarded(grid, [this, grid, field] {
                inbox::GridSorter::indexSort(*grid->dataSet(), field, false, m_prompts);
            });
        });

    // The header boxes are for reading only and Tab passes them by.
    for (QLineEdit* e : m_ui->PTopo->findChildren<QLineEdit*>()) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_ui->ELocProduto, &QLineEdit::textChanged, this, [this](const QString& typed) {
        guarded(m_ui->ELocProduto, [this, typed] { ELocProdutoChange(typed); });
    });
    connect(m_ui->BtQtd, &QPushButton::clicked, this,
            [this] { guarded(m_ui->BtQtd, [this] { BtQtdClick(); }); });
    connect(m_ui->BtExcluirItem, &QPushButton::clicked, this,
            [this] { guarded(m_ui->BtExcluirItem, [this] { BtExcluirItemClick(); }); });
    connect(m_ui->BtExcluirPedido, &QPushButton::clicked, this,
            [this] { guarded(m_ui->BtExcluirPedido, [this] { BtExcluirPedidoClick(); }); });
    // The buttons allowed depend on the page shown, so they are worked out again at each change of
    // page.
    connect(m_ui->PageControl2, &QTabWidget::currentChanged, this, [this] { enableButtons(); });
    m_ui->ELocProduto->setFocus();
}

// Defined here, where the form and the exception handler are complete types, as their unique_ptr
// members need for deletion.
TFormEditarPedido::~TFormEditarPedido() = default;

// With a guard set, errors are left entirely to it. Without one, whatever the handler throws is
// caught here and shown by the editor's own handler, which is made at the first error and kept for
// later ones. The call must stay inside the catch block, because it works on the exception being
// handled.
void TFormEditarPedido::guarded(QObject* sender, const std::function<void()>& handler) {
    if (m_guard) {
        m_guard(sender, handler);
        return;
    }
    try {
        handler();
    } catch (...) {
        if (!m_ownHandler)
            m_ownHandler = std::make_unique<plugin::AppExceptionHandler>(
                windowTitle(), [this] { return plugin::AppExceptionHandler::focusedControlIn(this); },
                &m_editing.database(), &m_prompts);
        m_ownHandler->handleCurrentException(sender);
    }
}

void TFormEditarPedido::setInputs(const EditorInputs& in) {
    // Stored before enableButtons() runs below, which reads the written-off flag from these
    // inputs.
    m_editing.setInputs(in);
    m_ui->EPedido->setText(QString::number(in.pedido));
    m_ui->EData->setText(in.data.toString(QStringLiteral("dd/MM/yyyy")));
    m_ui->ECodCliente->setText(QString::number(in.codCliente));
    m_ui->ENomeCliente->setText(in.nomeCliente);
    m_ui->ECodVendedor->setText(QString::number(in.codVendedor));
    m_ui->ENomeVendedor->setText(in.nomeVendedor);
    m_ui->EReserva->setText(in.reserva);
    enableButtons();
}

bool TFormEditarPedido::exchangePage() const {
    return m_ui->PageControl2->currentIndex() == 1;
}

// A written-off order disables all three buttons. Otherwise the exchange page leaves just the item
// deletion, since the quantity and whole-order actions belong to the lines page.
void TFormEditarPedido::enableButtons() {
    const bool open = !m_editing.inputs().baixado;
    m_ui->BtExcluirItem->setEnabled(open);
    m_ui->BtQtd->setEnabled(open && !exchangePage());
    m_ui->BtExcluirPedido->setEnabled(open && !exchangePage());
}

void TFormEditarPedido::openOrder() {
    m_editing.loadLines();
    m_editing.loadExchanges();
    reloadTotals();
    for (QTableView* grid : {m_ui->GradePedido, m_ui->GradeTroca}) {
        // The dialog's object name is the key under which the stored column visibility is looked
        // up, so renaming the form would lose those settings.
        inbox::FormGridColumns columns(grid, objectName());
        plugin::StyleGridTitles(columns);
    }
    m_ui->PageControl2->setCurrentIndex(0);
    // Called explicitly because setCurrentIndex(0) emits no signal when the first page is already
    // showing.
    enableButtons();
}

// The computation moves the cursor of the very datasets the grids display, so painting is
// suspended to hide the walk. It ends on the first row of each dataset, which means the user's
// current row is not kept after a change.
void TFormEditarPedido::reloadTotals() {
    m_gradePedido->suspendPainting();
    m_gradeTroca->suspendPainting();
    const OrderTotals t = OrderTotals::compute(m_editing.lines(), m_editing.exchanges());
    m_gradePedido->resumePainting();
    m_gradeTroca->resumePainting();
    m_ui->LPN->setText(OrderTotals::display(t.PN));
    m_ui->LP50->setText(OrderTotals::display(t.P50));
    m_ui->LP60->setText(OrderTotals::display(t.P60));
    m_ui->LP70->setText(OrderTotals::display(t.P70));
    m_ui->LP80->setText(OrderTotals::display(t.P80));
    m_ui->LP90->setText(OrderTotals::display(t.P90));
    m_ui->LCredito->setText(OrderTotals::display(t.Credito));
    m_ui->LTotal->setText(OrderTotals::display(t.Total));
    // Shows what is left after the exchanges, not their sum.
    m_ui->LTroca->setText(OrderTotals::display(t.DifTroca));
}

void TFormEditarPedido::BtQtdClick() {
    m_editing.decreaseQuantity();
    reloadTotals();
}

// The page shown decides whether an exchange or a line is deleted. The totals are reloaded even if
// the deletion was refused, which also sends both grids back to their first row.
void TFormEditarPedido::BtExcluirItemClick() {
    m_editing.deleteItem(exchangePage());
    reloadTotals();
}

// A refused or declined deletion leaves the editor open. After a successful one the dialog closes
// as accepted, so there are no totals left to refresh.
void TFormEditarPedido::BtExcluirPedidoClick() {
    if (m_editing.deleteOrder())
        accept();
}

// Typing "ab1" makes setText("AB1") call this method again, and that inner call does the search;
// the outer one then only restores the cursor, which setText() had moved to the end. Text already
// in upper case goes straight to the search, on the dataset of the page shown.
void TFormEditarPedido::ELocProdutoChange(const QString& typed) {
    const QString upper = typed.toUpper();
    if (upper != typed) {
        const int pos = m_ui->ELocProduto->cursorPosition();
        m_ui->ELocProduto->setText(upper);
        m_ui->ELocProduto->setCursorPosition(pos);
        return; // the change of text comes back here in upper case
    }
    OrderEditing::locateProduct(exchangePage() ? m_editing.exchanges() : m_editing.lines(), upper);
}

} // namespace varnelo::editor
