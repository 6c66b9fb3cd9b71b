/*
 * Runs the dialog in which a load is put together: trip data, voucher, orders and the sequence of
 * cities. The caller fills it through the setters, addOrder and addRouteEntry, and reads the
 * result back with trip(). Orders live in an in-memory dataset behind the grid, while the route
 * lives only in the LSelecionadas list, whose order is the route order. The dialog itself writes
 * nothing to the database and only queries it to look up an order added by number. Button handlers
 * run through run(), which decides where their exceptions go.
 */
#include "src/loads/tformcarregamento.h"

#include "platform/dataset/tclientdataset.h"
#include "platform/text/numberformat.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/prompts.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/inbox/formgridcolumns.h"
#include "src/inbox/gridsorter.h"
#include "src/loads/loadstatements.h"
#include "src/plugin/conversions.h"
#include "src/plugin/gridtools.h"
#include "ui_tformcarregamento.h"

#include <QApplication>
#include <QRegularExpressionValidator>

namespace varnelo::loads {

namespace {

const QString kAmountMask = QStringLiteral("#,###,###,##0.00");

// Keeps BCD totals exact by using the unscaled integer and scale; other numeric types go through a
// double. A null total becomes a default Decimal.
text::Decimal decimalOf(const dataset::TField& f) {
    if (f.isNull())
        return {};
    if (f.dataType() == dataset::ftBCD || f.dataType() == dataset::ftFMTBcd)
        return text::Decimal::fromScaled(f.asBcdUnscaled(), f.scale());
    return text::Decimal::fromDouble(f.asFloat());
}

} // namespace

// Without a prompts object the current global one is used. Qry_GeralLote takes the raw pointer of
// Tr_GeralLote in the initializer list, so the transaction must be declared before the query in
// the class.
TFormCarregamento::TFormCarregamento(db::TInfoIBDatabase& main, QWidget* parent, ui::Prompts* prompts)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFormCarregamento>()), m_main(main),
      m_prompts(prompts ? prompts : &ui::currentPrompts()),
      Tr_GeralLote(std::make_unique<db::TInfoIBTransaction>(&main)),
      Qry_GeralLote(std::make_unique<db::TInfoIBQuery>(&main, Tr_GeralLote.get())),
      m_orders(std::make_unique<dataset::TClientDataSet>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FormCarregamento"));
    setFixedSize(size());

    // A money box: digits, thousands points and two decimals after the comma.
    m_ui->EVale->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]{0,15}(,[0-9]{0,2})?")), m_ui->EVale));
    // Leaving the box parses its text and writes it back formatted, so "1250,5" comes back as
    // "1.250,50". Text that can't be parsed turns into zero.
    connect(m_ui->EVale, &QLineEdit::editingFinished, this, [this] { setVoucher(trip().voucher); });

    struct Column {
        const char* name;
        dataset::TFieldType type;
        int size;
        const char* title;
    };
    // One table drives both the dataset fields and the grid columns, so the two can't drift apart.
    // The names are the keys used by addOrder, trip and totalText; a rename here must be made
    // there too.
    const Column columns[] = {{"PEDIDO", dataset::ftInteger, 0, "Pedido"},
                              {"TIPO", dataset::ftString, 15, "Tipo"},
                              {"DATA", dataset::ftDate, 0, "Data"},
                              {"CLIENTE", dataset::ftString, 50, "Cliente"},
                              {"VENDEDOR", dataset::ftString, 50, "Vendedor"},
                              {"TOTAL", dataset::ftFloat, 0, "Total"}};
    QList<ui::GridColumn> gridColumns;
    for (const Column& c : columns) {
        dataset::TField* f = m_orders->addField(QString::fromLatin1(c.name), c.type, c.size);
        f->setDisplayLabel(QString::fromUtf8(c.title));
        gridColumns.append({f->fieldName(), f->displayLabel(), {}, {}});
    }
    m_orders->fieldByName(QStringLiteral("TOTAL"))->setDisplayFormat(kAmountMask);
    // The fields must all be added before this call, which builds the empty dataset from them.
    m_orders->createDataSet();
    m_grid = new ui::DataGrid(m_ui->GradeLote);
    m_grid->setColumns(gridColumns);
    m_grid->setDataSet(m_orders.get());
    m_grid->setStripes(QApplication::palette().color(QPalette::Midlight),
                       QApplication::palette().color(QPalette::Base));
    m_grid->setGuard([this](QObject* sender, const std::function<void()>& h) { run(sender, h); });
    // A title click sorts the in-memory orders. The indicator changes only if indexSort succeeds.
    connect(m_grid, &ui::DataGrid::titleClicked, this, [this](int, const QString& field) {
        run(m_ui->GradeLote, [this, field] {
            if (inbox::GridSorter::indexSort(*m_orders, field, false, *m_prompts))
                m_grid->setSortIndicator(field, Qt::AscendingOrder);
        });
    });
    inbox::FormGridColumns titles(m_ui->GradeLote, objectName());
    plugin::StyleGridTitles(titles);

    connect(m_ui->BtAplicar, &QPushButton::clicked, this,
            [this] { run(m_ui->BtAplicar, [this] { BtAplicarClick(); }); });
    // Cancelling goes straight to reject() with no handler, as it has nothing to check or undo.
    connect(m_ui->BtCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->BtExcluir, &QPushButton::clicked, this,
            [this] { run(m_ui->BtExcluir, [this] { BtExcluirClick(); }); });
    connect(m_ui->BtAdicionar, &QPushButton::clicked, this,
            [this] { run(m_ui->BtAdicionar, [this] { BtAdicionarClick(); }); });
    connect(m_ui->S4, &QToolButton::clicked, this, [this] { run(m_ui->S4, [this] { S4Click(); }); });
    connect(m_ui->S5, &QToolButton::clicked, this, [this] { run(m_ui->S5, [this] { S5Click(); }); });

    // Starting state of a new load: number 0, today for both dates, first page. For an existing
    // load the caller overwrites these through the same setters.
    setLoadNumber(0);
    setDates(QDate::currentDate(), QDate::currentDate());
    showFirstPage();
    updateTotal();
}

TFormCarregamento::~TFormCarregamento() = default;

// With a guard set, exceptions are the guard's business. Without one, a std::exception is caught
// here and its text shown, so a failed lookup leaves the dialog open with what was already
// entered.
void TFormCarregamento::run(QObject* sender, const std::function<void()>& handler) {
    if (m_guard) {
        m_guard(sender, handler);
        return;
    }
    try {
        handler();
    } catch (const std::exception& e) {
        m_prompts->information(QString::fromUtf8(e.what()));
    }
}

void TFormCarregamento::setLoadNumber(int load) {
    m_ui->LCarregamento->setText(QStringLiteral("Carregamento: ") + QString::number(load));
}

// Must come before selectDriver, since refilling clears the choice. Index -1 leaves the box with
// no driver, which BtAplicarClick refuses until one is picked.
void TFormCarregamento::setDrivers(const QStringList& names) {
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    m_ui->CMotoristas->clear();
    m_ui->CMotoristas->addItems(sorted);
    m_ui->CMotoristas->setCurrentIndex(-1);
}

void TFormCarregamento::setVehicles(const QStringList& plates) {
    QStringList sorted = plates;
    sorted.sort(Qt::CaseInsensitive);
    m_ui->CVeiculos->clear();
    m_ui->CVeiculos->addItems(sorted);
    m_ui->CVeiculos->setCurrentIndex(-1);
}

// A name missing from the list gives -1 from findText, so nothing is selected and the user has to
// choose again before applying.
void TFormCarregamento::selectDriver(const QString& name) {
    m_ui->CMotoristas->setCurrentIndex(m_ui->CMotoristas->findText(name, Qt::MatchExactly));
}

void TFormCarregamento::selectVehicle(const QString& plate) {
    m_ui->CVeiculos->setCurrentIndex(m_ui->CVeiculos->findText(plate, Qt::MatchExactly));
}

void TFormCarregamento::setDates(const QDate& departure, const QDate& arrival) {
    m_ui->DSaida->setDate(departure);
    m_ui->DPrevisao->setDate(arrival);
}

void TFormCarregamento::setOdometer(int km) {
    m_ui->SKmInicial->setValue(km);
}

void TFormCarregamento::setVoucher(const text::Decimal& amount) {
    m_ui->EVale->setText(amount.format(kAmountMask));
}

// Disabling the controls only stops editing: trip() still reads the amount and the check mark, so
// both keep reaching the caller.
void TFormCarregamento::lockVoucher(bool posted) {
    m_ui->CLancarVale->setChecked(posted);
    m_ui->EVale->setEnabled(false);
    m_ui->CLancarVale->setEnabled(false);
}

void TFormCarregamento::showFirstPage() {
    m_ui->PageControl1->setCurrentIndex(0);
}

// Appends without looking for duplicates; BtAdicionarClick makes that check before calling. The
// total is refreshed after post(), once the record counts as part of the dataset.
void TFormCarregamento::addOrder(const LoadOrderRow& row) {
    m_orders->append();
    m_orders->fieldByName(QStringLiteral("PEDIDO"))->setAsLargeInt(row.order);
    m_orders->fieldByName(QStringLiteral("TIPO"))->setAsString(row.kind);
    m_orders->fieldByName(QStringLiteral("DATA"))->setAsDate(row.date);
    m_orders->fieldByName(QStringLiteral("CLIENTE"))->setAsString(row.client);
    m_orders->fieldByName(QStringLiteral("VENDEDOR"))->setAsString(row.seller);
    m_orders->fieldByName(QStringLiteral("TOTAL"))->setAsFloat(row.total.toDouble());
    m_orders->post();
    updateTotal();
}

// Several orders for the same town give a single stop, kept at the position of its first
// appearance.
void TFormCarregamento::addRouteEntry(const QString& entry) {
    if (m_ui->LSelecionadas->findItems(entry, Qt::MatchExactly).isEmpty())
        m_ui->LSelecionadas->addItem(entry);
}

QStringList TFormCarregamento::route() const {
    QStringList out;
    for (int i = 0; i < m_ui->LSelecionadas->count(); ++i)
        out << m_ui->LSelecionadas->item(i)->text();
    return out;
}

// Reads values by record number, counted from 1, so the grid's current row does not move. The sum
// is kept in Decimal so that binary rounding does not pile up. An order with a null total adds
// nothing but still counts: totals of 100,00 and null give a count of 2 and a sum of 100,00.
QString TFormCarregamento::totalText() const {
    text::Decimal sum;
    const dataset::TField* total = m_orders->fieldByName(QStringLiteral("TOTAL"));
    for (int r = 1; r <= m_orders->recordCount(); ++r)
        if (!m_orders->isNullAt(r, total->index()))
            sum += text::Decimal::fromDouble(m_orders->valueAt(r, total->index()).toDouble());
    return QStringLiteral("Qtd: ") + QString::number(m_orders->recordCount()) + QStringLiteral(" - Total: ") +
           sum.format(kAmountMask);
}

void TFormCarregamento::updateTotal() {
    m_ui->LTotal->setText(totalText());
}

// Takes a snapshot of the controls and does no checking, so it can be called at any time, as the
// voucher box does. The load is fit to save only once BtAplicarClick has accepted the dialog.
LoadTrip TFormCarregamento::trip() const {
    LoadTrip t;
    t.driver = m_ui->CMotoristas->currentText();
    t.vehicle = m_ui->CVeiculos->currentText();
    t.departure = m_ui->DSaida->date();
    t.arrival = m_ui->DPrevisao->date();
    t.odometer = m_ui->SKmInicial->value();
    // An empty or unreadable amount counts as zero instead of failing.
    t.voucher = text::Decimal::tryParseLocal(m_ui->EVale->text()).value_or(text::Decimal());
    t.postVoucher = m_ui->CLancarVale->isChecked();
    const dataset::TField* order = m_orders->fieldByName(QStringLiteral("PEDIDO"));
    for (int r = 1; r <= m_orders->recordCount(); ++r)
        t.orders << m_orders->valueAt(r, order->index()).toLongLong();
    t.route = route();
    return t;
}

// Checks run in order and stop at the first failure, so the user sees one message at a time. Only
// when all pass does accept() close the dialog.
void TFormCarregamento::BtAplicarClick() {
    const auto refuse = [this](const QString& message, QWidget* control, int page) {
        m_prompts->information(message);
        // The page is switched before the focus is set, because a control on a hidden page can't
        // show the focus.
        m_ui->PageControl1->setCurrentIndex(page);
        control->setFocus(Qt::OtherFocusReason);
    };
    if (m_ui->CMotoristas->currentIndex() < 0)
        return refuse(QStringLiteral("Campo Motorista inválido"), m_ui->CMotoristas, 0);
    if (m_ui->CVeiculos->currentIndex() < 0)
        return refuse(QStringLiteral("Campo Veículo inválido"), m_ui->CVeiculos, 0);
    // The odometer must be above zero, so a value left at 0 is refused.
    if (m_ui->SKmInicial->value() <= 0)
        return refuse(QStringLiteral("Campo Km de Saída inválido"), m_ui->SKmInicial, 0);
    if (m_orders->isEmpty())
        return refuse(QStringLiteral("Nenhum pedido selecionado"), m_ui->GradeLote, 1);
    accept();
}

// Deletes the grid's current record after a confirmation. With no orders it returns without
// asking.
void TFormCarregamento::BtExcluirClick() {
    if (m_orders->isEmpty())
        return;
    if (!m_prompts->confirm(QStringLiteral("Deseja realmente excluir esse registro?")))
        return;
    m_orders->deleteRecord();
    updateTotal();
}

// Adds an order by number in stages: ask, check that there are digits, look it up, refuse a
// repeat, then add the order and its town. Every early return comes before addOrder, so a refused
// number changes neither the grid nor the route.
void TFormCarregamento::BtAdicionarClick() {
    const std::optional<QString> answer =
        m_prompts->input(QStringLiteral("Adicionar Pedido"), QStringLiteral("Número do Pedido:"));
    // No answer means the prompt was cancelled, which ends quietly; an answer without digits gets
    // a message instead.
    if (!answer)
        return;
    if (DigitsOnly(*answer).isEmpty()) {
        m_prompts->information(QStringLiteral("Pedido inválido"));
        return;
    }
    const qint64 number = text::parseInteger(*answer);
    // The query is reused for each lookup, so the previous result is released before new SQL is
    // set. It stays open afterwards because the fields are read from it below.
    Tr_GeralLote->setActive(false);
    Qry_GeralLote->close();
    Qry_GeralLote->setSQL(LoadStatements::orderLookup());
    // Limits the lookup to orders whose baixado is still 'NÃO'.
    Qry_GeralLote->ParamByName(QStringLiteral("xbaixado")).setAsString(QStringLiteral("NÃO"));
    Qry_GeralLote->ParamByName(QStringLiteral("xpedido")).setAsLargeInt(number);
    Qry_GeralLote->OpenSQL();
    if (Qry_GeralLote->isEmpty()) {
        m_prompts->information(QStringLiteral("Pedido não encontrado/baixado ou com status diferente de ") +
                               QStringLiteral("EMBALADO"));
        return;
    }
    // Keeps the same order from entering the load twice through this button.
    if (m_orders->locate(QStringLiteral("PEDIDO"), QVariant::fromValue<qlonglong>(number))) {
        m_prompts->information(QStringLiteral("Pedido já lançado"));
        return;
    }
    db::TInfoIBQuery& q = *Qry_GeralLote;
    addOrder({number, q.fieldByName(QStringLiteral("TIPO_PEDIDO"))->asString(),
              q.fieldByName(QStringLiteral("DATA"))->asDate(),
              q.fieldByName(QStringLiteral("NOME_RAZAO"))->asString(),
              q.fieldByName(QStringLiteral("NOME"))->asString(),
              decimalOf(*q.fieldByName(QStringLiteral("TOTAL")))});
    addRouteEntry(LoadStatements::routeEntry(q.fieldByName(QStringLiteral("CIDADE"))->asString(),
                                             q.fieldByName(QStringLiteral("UF"))->asString()));
}

// Shifts the selected town by one place; by is -1 for up and 1 for down.
void TFormCarregamento::moveRoute(int by) {
    QListWidget* list = m_ui->LSelecionadas;
    const int row = list->currentRow();
    // A list can have a current row that is not selected, so both are tested before moving
    // anything.
    if (row < 0 || !list->currentItem()->isSelected()) {
        m_prompts->information(QStringLiteral("Selecione uma cidade/uf na lista"));
        return;
    }
    const int to = row + by;
    // At either end the move is silently ignored: with three towns, moving row 2 down gives 3,
    // which is past the last.
    if (to < 0 || to >= list->count())
        return;
    // takeItem hands the item over to this code and insertItem gives it back to the list. The
    // target index also holds after the removal: moving A down in A, B, C leaves B, C, and
    // inserting at 1 gives B, A, C.
    QListWidgetItem* item = list->takeItem(row);
    list->insertItem(to, item);
    // Selects the town again at its new place, so the button can be pressed repeatedly to keep
    // moving it.
    list->setCurrentRow(to);
}

// Moving up gives the town a lower ordem when the route is saved.
void TFormCarregamento::S4Click() {
    moveRoute(-1);
}

void TFormCarregamento::S5Click() {
    moveRoute(1);
}

} // namespace varnelo::loads
