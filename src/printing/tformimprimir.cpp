/*
 * Runs the print dialog: the radio groups for printer type, scope and report type decide which
 * controls are enabled, and the print buttons turn the controls' state into text for SayPrint1 or
 * prepared pages. Printing goes through withTextPreview, which can divert text to a temporary file
 * by setting previewFile; printerChoice and PrintOrder read that field to pick the target and to
 * put off counting. The order and list buttons call PrintOrder and then printExchanges for the
 * same order, while the route button hands its options to PrintRouteReports. Handlers that print
 * or query run inside guard, and done saves the printer settings.
 */
#include "src/printing/tformimprimir.h"

#include "platform/core/error.h"
#include "platform/report/export/exporterregistry.h"
#include "platform/report/preview/reportpreview.h"
#include "platform/ui/prompts.h"
#include "src/db/tinfoibquery.h"
#include "src/plugin/conversions.h"
#include "src/printing/documentscope.h"
#include "src/printing/orderreport.h"
#include "src/printing/printersettings.h"
#include "src/printing/tformimprimir_p.h"
#include "src/printing/tformvisualizarmatricial.h"

#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <utility>

namespace varnelo::printing {

namespace {

// The list scope prints only orders whose trimmed STATUS is one of these. The match is exact and
// case-sensitive; an order with another status is skipped without a message.
const QStringList kListStatuses{QStringLiteral("APTO"),     QStringLiteral("IMPRESSO"),
                                QStringLiteral("SEPARADO"), QStringLiteral("CONFERIDO"),
                                QStringLiteral("EMBALADO"), QStringLiteral("CARREGADO")};

// The button id is the number after the last underscore of the object name, so a name ending in
// "_2" gives id 2. The rules below compare these ids, so renaming a button in the form changes
// what it selects. A suffix that is not a number gives id 0.
void addButtons(QButtonGroup& group, QWidget* box) {
    const QList<QAbstractButton*> buttons = box->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
    for (QAbstractButton* b : buttons) {
        const QString name = b->objectName();
        group.addButton(b, name.mid(name.lastIndexOf(QLatin1Char('_')) + 1).toInt());
    }
}

// With the whole text selected, the next digit typed replaces the old number instead of extending
// it.
void focusSelected(QLineEdit* edit) {
    edit->setFocus();
    edit->selectAll();
}

} // namespace

TFormImprimir::TFormImprimir(const PrintDialogContext& context, QWidget* parent, ui::Prompts* prompts)
    : QDialog(parent),
      d(std::make_unique<TFormImprimirPrivate>(context, prompts ? prompts : &ui::currentPrompts())) {
    Ui::TFormImprimir& u = d->ui;
    u.setupUi(this);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    addButtons(d->RTipoImpressora, u.RTipoImpressora);
    addButtons(d->REscopo, u.REscopo);
    addButtons(d->RTipoRelatorio, u.RTipoRelatorio);
    addButtons(d->RTipoRota, u.RTipoRota);

    // Starting state only: before each text order PrintOrder hands this printer to
    // ConfigurePrinter with the port and path in force.
    d->SayPrint1.setObjectName(QStringLiteral("SayPrint1"));
    d->SayPrint1.setPorta(Lpt1);
    d->SayPrint1.setImpressora(imEpsom);
    d->SayPrint1.setEjectPage(true);
    d->SayPrint1.setDelayPauseHide(0);
    d->SayPrint1.setCommandFile(false);

    const PrinterSettings settings = PrinterSettings::load();
    // A saved type with no matching button gives null here, and the form keeps the button it was
    // designed with. The port index is range-checked for the same reason.
    if (QAbstractButton* b = d->RTipoImpressora.button(settings.PrinterType))
        b->setChecked(true);
    if (settings.Choice.PortIndex >= 0 && settings.Choice.PortIndex < u.CPorta->count())
        u.CPorta->setCurrentIndex(settings.Choice.PortIndex);
    u.ECaminho->setText(settings.Choice.Path);
    // The path box is open only for port indexes above 9, the entries that take a path;
    // CPortaClick applies the same limit when the user picks a port.
    u.ECaminho->setEnabled(u.CPorta->isEnabled() && u.CPorta->currentIndex() > 9);

    u.CVisualizar->setEnabled(settings.PrinterType == 0);
    u.EPedido->setText(context.OrderNumber);
    u.CEntrega->setChecked(false);
    u.CUsarCAT->setChecked(true);
    u.CUsarCAT->setEnabled(true);
    u.CVias->setChecked(false);
    u.EVendLote->setText(context.SellerCode);
    u.LVendMotorista->setText(context.SellerName);
    u.D1->setDate(context.DateFrom);
    u.D2->setDate(context.DateTo);
    u.CParciais->setCurrentIndex(0);

    // These signals answer clicks and user picks, not setChecked or setCurrentIndex, so the values
    // set above run no rule. The first scopeRule comes from showEvent.
    connect(&d->REscopo, &QButtonGroup::idClicked, this, [this] { guard([this] { scopeRule(); }); });
    connect(&d->RTipoImpressora, &QButtonGroup::idClicked, this,
            [this] { guard([this] { printerTypeRule(); }); });
    connect(&d->RTipoRelatorio, &QButtonGroup::idClicked, this,
            [this] { guard([this] { reportTypeRule(); }); });
    connect(&d->RTipoRota, &QButtonGroup::idClicked, this, [this] { guard([this] { RTipoRotaClick(); }); });
    connect(u.CPorta, &QComboBox::activated, this, [this] { CPortaClick(); });
    connect(u.CEntrega, &QCheckBox::clicked, this, [this] { CEntregaClick(); });
    connect(u.BtImprimirPedido, &QPushButton::clicked, this,
            [this] { guard([this] { BtImprimirPedidoClick(); }); });
    connect(u.BtImprimirLista, &QPushButton::clicked, this,
            [this] { guard([this] { BtImprimirListaClick(); }); });
    connect(u.BtImprimirRota, &QPushButton::clicked, this,
            [this] { guard([this] { BtImprimirRotaClick(); }); });
    // The button rejects, and reject ends in done, so leaving this way saves the printer settings
    // too.
    connect(u.BtOk, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget* w : {static_cast<QWidget*>(u.EPedido), static_cast<QWidget*>(u.EVendLote),
                       static_cast<QWidget*>(u.D1), static_cast<QWidget*>(u.D2)})
        w->installEventFilter(this);
}

// Defined here and not in the header because unique_ptr needs the complete TFormImprimirPrivate to
// delete it.
TFormImprimir::~TFormImprimir() = default;

void TFormImprimir::setPageOutput(PageOutput output) {
    d->output = std::move(output);
}

void TFormImprimir::showPage(const report::PreparedReport& prepared) {
    if (d->output.Preview) {
        d->output.Preview(prepared);
        return;
    }
    // Static because the preview is given a pointer to it: the registry is built on the first
    // preview and outlives each one.
    static const report::ExporterRegistry exporters = report::ExporterRegistry::standard();
    report::ReportPreview preview(this);
    preview.setExporters(&exporters);
    report::PrintOptions options;
    options.printerName = QStringLiteral("Padrão");
    preview.setPrintOptions(options);
    preview.setReport(prepared);
    preview.exec();
}

void TFormImprimir::printPage(const report::PreparedReport& prepared, int copies, bool askPrinter) {
    if (d->output.Print) {
        d->output.Print(prepared, copies, askPrinter);
        return;
    }
    PrintPageDocument(prepared, copies, askPrinter, this);
}

TSayPrint& TFormImprimir::SayPrint1() const {
    return d->SayPrint1;
}

// Accept, reject and the close box all come through here, so this is the one place that saves. The
// controls are read before the base class ends the dialog.
void TFormImprimir::done(int result) {
    PrinterSettings settings;
    settings.PrinterType = d->RTipoImpressora.checkedId();
    settings.Choice.PortIndex = d->ui.CPorta->currentIndex();
    settings.Choice.Path = d->ui.ECaminho->text();
    try {
        settings.save();
    } catch (const std::exception& e) {
        // The dialog closes all the same; the user learns the choice was not kept.
        d->prompts->error(QString::fromStdString(e.what()));
    }
    QDialog::done(result);
}

// Runs at each showing and brings the enabled state in line with the selected scope; it also puts
// the focus on the order number when that box is open.
void TFormImprimir::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    scopeRule();
}

// Returning true swallows the key. In the date boxes Enter moves to the next control; in the
// number boxes it starts the matching print and is swallowed, so the dialog does not also press
// its default button.
bool TFormImprimir::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    Ui::TFormImprimir& u = d->ui;
    if (watched == u.D1 || watched == u.D2) {
        if (enter) {
            focusNextChild();
            return true;
        }
        return false;
    }
    if (watched == u.EPedido || watched == u.EVendLote) {
        if (enter) {
            if (watched == u.EPedido)
                guard([this] { BtImprimirPedidoClick(); });
            else
                guard([this] { BtImprimirRotaClick(); });
            return true;
        }
        // Keys without text, such as the arrows, and Ctrl shortcuts pass through. Pasting can
        // therefore still bring in other characters, which is why the handlers put the text
        // through DigitsOnly before converting it.
        const QString text = key->text();
        if (key->key() == Qt::Key_Backspace || text.isEmpty() || key->modifiers() & Qt::ControlModifier)
            return false;
        // Only digits are typed into the number boxes.
        return !(text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128);
    }
    return QDialog::eventFilter(watched, event);
}

// Qt does not support exceptions leaving a slot or event handler, so calls that reach the database
// or a printer are wrapped here. CPortaClick and CEntregaClick only touch widgets and are
// connected without it.
void TFormImprimir::guard(const std::function<void()>& handler) {
    if (d->context.Guard) {
        d->context.Guard(handler);
        return;
    }
    try {
        handler();
    } catch (const Error& e) {
        d->prompts->error(e.message());
    } catch (const std::exception& e) {
        d->prompts->error(QString::fromStdString(e.what()));
    }
}

// --- enabling rules --------------------------------------------------------------------------

void TFormImprimir::barCodeRule() {
    // Bar codes and address order belong to loading copies (type 1) of orders (scope 0 or 1) on a
    // page printer. The tick follows the enabled state because PrintOrder reads CBarras by its
    // tick alone; it also means that each run of this rule overwrites a choice the user made by
    // hand.
    Ui::TFormImprimir& u = d->ui;
    const bool on = d->RTipoImpressora.checkedId() != 0 && d->REscopo.checkedId() < 2 &&
                    d->RTipoRelatorio.checkedId() == 1;
    for (QCheckBox* box : {u.CBarras, u.CEndereco}) {
        box->setEnabled(on);
        box->setChecked(on);
    }
}

// Scope 0 is a single order, 1 the list and 2 the route reports. The route reports exist only as
// text, so scope 2 with a page printer leaves both the order group and the route group disabled.
void TFormImprimir::scopeRule() {
    Ui::TFormImprimir& u = d->ui;
    const int s = d->REscopo.checkedId();
    const bool m = d->RTipoImpressora.checkedId() == 0;
    const int t = d->RTipoRelatorio.checkedId();
    const bool orders = s < 2;
    u.RTipoRelatorio->setEnabled(orders);
    u.GPedidos->setEnabled(orders);
    const bool route = s == 2 && m;
    u.GRota->setEnabled(route);
    u.Label1->setEnabled(s == 0);
    u.EPedido->setEnabled(s == 0);
    u.BtImprimirPedido->setEnabled(s == 0);
    u.BtImprimirLista->setEnabled(s == 1);
    u.CUsarCAT->setEnabled(orders);
    u.CObs->setEnabled(orders);
    u.CVias->setEnabled(orders && t == 1);
    for (QWidget* w : std::initializer_list<QWidget*>{u.Label11, u.Label9, u.Label10, u.Label5, u.EVendLote,
                                                      u.D1, u.D2, u.CParciais, u.BtImprimirRota, u.RTipoRota})
        w->setEnabled(route);
    barCodeRule();
    if (u.EPedido->isEnabled())
        focusSelected(u.EPedido);
}

void TFormImprimir::printerTypeRule() {
    Ui::TFormImprimir& u = d->ui;
    const bool m = d->RTipoImpressora.checkedId() == 0;
    const bool route = d->REscopo.checkedId() == 2 && m;
    u.CPorta->setEnabled(m);
    u.ECaminho->setEnabled(m);
    u.CVisualizar->setEnabled(m);
    // Same condition as in scopeRule: changing the printer type while scope 2 is selected must
    // open or close the route group at once.
    u.RTipoRota->setEnabled(route);
    u.GRota->setEnabled(route);
    u.CVias->setEnabled(d->RTipoRelatorio.checkedId() == 1);
    barCodeRule();
}

void TFormImprimir::reportTypeRule() {
    Ui::TFormImprimir& u = d->ui;
    const bool m = d->RTipoImpressora.checkedId() == 0;
    const bool loading = d->RTipoRelatorio.checkedId() == 1;
    // Here the two options are open only for a loading copy on the text printer: with printer type
    // 0 and report type 1 they are enabled, with report type 0 they are not.
    u.CUsarCAT->setEnabled(m && loading);
    u.CObs->setEnabled(m && loading);
    u.CVias->setEnabled(loading);
    barCodeRule();
    if (u.EPedido->isEnabled())
        focusSelected(u.EPedido);
}

void TFormImprimir::CPortaClick() {
    d->ui.ECaminho->setEnabled(d->ui.CPorta->currentIndex() > 9);
}

// A delivery locks the CAT option off and, on the text printer, asks for two copies. Clearing the
// box goes back to the dialog's defaults, not to what the user had ticked before.
void TFormImprimir::CEntregaClick() {
    Ui::TFormImprimir& u = d->ui;
    if (u.CEntrega->isChecked()) {
        u.CUsarCAT->setChecked(false);
        u.CUsarCAT->setEnabled(false);
        u.CVias->setChecked(d->RTipoImpressora.checkedId() == 0);
    } else {
        u.CUsarCAT->setChecked(true);
        u.CUsarCAT->setEnabled(true);
        u.CVias->setChecked(false);
    }
}

void TFormImprimir::RTipoRotaClick() {
    Ui::TFormImprimir& u = d->ui;
    // By selection (id 1), the dates are closed and the seller's name is looked up in the
    // database; that query is why this handler is connected through guard.
    const bool bySelection = d->RTipoRota.checkedId() == 1;
    u.D1->setEnabled(!bySelection);
    u.D2->setEnabled(!bySelection);
    if (bySelection) {
        u.LVendMotorista->setText(
            SellerNameOf(*d->context.Database, d->Tr_Geral, DigitsOnly(u.EVendLote->text()).toInt()));
        u.Label11->setText(QStringLiteral("Sel:"));
    } else {
        u.Label11->setText(QStringLiteral("Rep:"));
    }
}

// --- printing --------------------------------------------------------------------------------

bool TFormImprimir::PrintOrder(int orderNumber, int copies) {
    Ui::TFormImprimir& u = d->ui;
    db::TInfoIBDatabase& database = *d->context.Database;
    const bool text = d->RTipoImpressora.checkedId() == 0;
    // Set up again for each order, because the target can change between calls: the port on one
    // print, the preview's file on the next.
    if (text) {
        const PrinterChoice choice = printerChoice();
        ConfigurePrinter(d->SayPrint1, choice.PortIndex, choice.Path);
    }
    const bool byAddress = u.CEndereco->isEnabled() && u.CEndereco->isChecked();
    const std::vector<OrderPrintRow> rows = LoadOrderPrintRows(database, d->Tr_Geral, orderNumber, byAddress);
    // In the single scope an unknown number is reported, and a found one is written back to the
    // box from the first row. BtImprimirPedidoClick reads the box again for printExchanges, so
    // this must happen before that call.
    if (d->REscopo.checkedId() == 0) {
        if (rows.empty()) {
            d->prompts->information(QStringLiteral("Pedido não encontrado: ") + QString::number(orderNumber));
            focusSelected(u.EPedido);
            return false;
        }
        u.EPedido->setText(QString::number(rows.front().PEDIDO));
    }
    if (rows.empty())
        return false; // an order of the list without lines has nothing to print
    const QString loadLot = LoadLotOf(database, d->Tr_Geral, orderNumber);
    if (text) {
        OrderTextArgs args;
        args.ReportType = d->RTipoRelatorio.checkedId();
        args.WithObs = u.CObs->isChecked();
        args.CentreName = d->context.CentreName;
        args.LoadLot = loadLot;
        args.UserName = d->context.UserName;
        args.TwoCopies = u.CVias->isChecked();
        args.UseCat = u.CUsarCAT->isChecked();
        args.Delivery = u.CEntrega->isChecked();
        PrintOrderText(d->SayPrint1, rows, args);
    } else {
        OrderReportArgs args;
        args.ReportType = d->RTipoRelatorio.checkedId();
        args.WithBarcodes = u.CBarras->isChecked();
        args.WithObs = u.CObs->isChecked();
        args.LoadLot = loadLot;
        args.UserName = d->context.UserName;
        args.UseCat = u.CUsarCAT->isChecked();
        args.Delivery = u.CEntrega->isChecked();
        const report::PreparedReport prepared = PrepareOrderReport(rows, args);
        const int scope = d->REscopo.checkedId();
        if (scope == 0) {
            // The single scope opens a preview and does not use copies; only the list scope passes
            // the count on.
            showPage(prepared);
        } else if (scope == 1) {
            // The printer is asked for once per list; the following orders print with its settings.
            bool& ask = d->askPrinter[std::size_t(args.ReportType)];
            // ask is a reference into askPrinter, one flag per report type. The first order of a
            // list prints with true and the rest with false; it is cleared only after printPage
            // returns, so a print that throws leaves the question open.
            printPage(prepared, copies, ask);
            ask = false;
        }
    }
    // Counting comes last, so an order whose printing threw is not counted. While previewing, the
    // number is only noted, and withTextPreview counts it once the text has really been printed.
    if (!d->previewFile.isEmpty())
        d->previewedOrders.push_back(orderNumber);
    else
        CountOrderPrint(database, d->Tr_Geral, orderNumber);
    return true;
}

PrinterChoice TFormImprimir::printerChoice() const {
    // Index 10 is above the limit of 9, so it is a port entry that takes a path; here the path is
    // the preview's file.
    if (!d->previewFile.isEmpty())
        return {10, d->previewFile};
    return {d->ui.CPorta->currentIndex(), d->ui.ECaminho->text()};
}

void TFormImprimir::withTextPreview(const std::function<void()>& print) {
    if (d->RTipoImpressora.checkedId() != 0 || !d->ui.CVisualizar->isChecked()) {
        print();
        return;
    }
    // The text goes to a file first; the preview shows those bytes and sends them on.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw Error(QStringLiteral("Não foi possível criar a pasta temporária da visualização"));
    // Setting this field is what diverts the print: from here until it is cleared, printerChoice
    // returns this file.
    d->previewFile = folder.filePath(QStringLiteral("matricial.prn"));
    d->previewedOrders.clear();
    QByteArray bytes;
    try {
        print();
    } catch (...) {
        // Without this reset the next print would still be sent to a file in a folder that is
        // removed when this function ends.
        d->previewFile.clear();
        d->previewedOrders.clear();
        throw;
    }
    QFile file(d->previewFile);
    // Cleared before the preview is built, because printerChoice must now return the dialog's own
    // port; otherwise the preview would send the bytes back to the temporary file. The QFile
    // already holds its own copy of the name.
    d->previewFile.clear();
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Nothing was written, for example because the order was not found: no window opens and no
    // order is counted.
    if (bytes.isEmpty())
        return;
    // Takes the list and leaves the member empty, so these orders cannot be counted again by a
    // later print.
    const std::vector<int> orders = std::exchange(d->previewedOrders, {});
    TFormVisualizarMatricial preview(bytes, printerChoice(), this, d->prompts);
    preview.exec();
    // A preview closed without printing leaves the orders as they were: nothing went to paper.
    if (preview.printed()) {
        for (int order : orders)
            CountOrderPrint(*d->context.Database, d->Tr_Geral, order);
    }
}

void TFormImprimir::printExchanges(const QString& orderNumber) {
    // The callback lays out the rows as a page document: scope 0 shows it, another scope prints
    // one copy without asking for a printer, whatever askPrinter holds.
    PrintExchangeSlip(d->SayPrint1, d->REscopo.checkedId(), d->RTipoImpressora.checkedId(), orderNumber,
                      *d->context.Database, [this](const std::vector<ExchangeRow>& rows, int scope) {
                          const report::PreparedReport prepared = PrepareExchangeSlip(rows);
                          if (scope == 0)
                              showPage(prepared);
                          else
                              printPage(prepared, 1, false);
                      });
}

void TFormImprimir::BtImprimirPedidoClick() {
    Ui::TFormImprimir& u = d->ui;
    const QString digits = DigitsOnly(u.EPedido->text());
    if (digits.isEmpty()) {
        u.EPedido->setFocus();
        return;
    }
    d->askPrinter = {true, true, true};
    withTextPreview([&] {
        // One document: a file output keeps the order's copies and its exchange slip.
        DocumentScope document(d->SayPrint1);
        // Copies is 0 because the single scope never reads it.
        PrintOrder(digits.toInt(), 0);
        printExchanges(u.EPedido->text());
    });
    u.EPedido->clear();
    focusSelected(u.EPedido);
}

void TFormImprimir::BtImprimirListaClick() {
    d->askPrinter = {true, true, true};
    // Two copies on a page printer come from this count; on the text printer PrintOrder reads
    // CVias itself and passes it on as TwoCopies.
    const int copies = d->ui.CVias->isChecked() ? 2 : 1;
    db::TInfoIBQuery* list = d->context.OrderList;
    bool reachedEnd = true;
    withTextPreview([&] {
        if (!list || !list->active())
            return;
        DocumentScope document(d->SayPrint1);
        // This walks the main window's own query, so its current record moves with the loop.
        for (list->first(); !list->eof(); list->next()) {
            const dataset::TField* flag = list->fieldByName(QStringLiteral("FLAG"));
            // A FLAG of 1 or more stops the whole list, not just this order. Orders before it stay
            // printed, or still go to the preview, and reachedEnd keeps the dialog open. A null
            // FLAG does not stop it.
            if (!flag->isNull() && flag->asInteger() >= 1) {
                d->prompts->information(QStringLiteral("Esse cliente: ") +
                                        list->fieldByName(QStringLiteral("NOME_RAZAO"))->asString() +
                                        QStringLiteral(" não foi validado.\nNão é possível imprimir"));
                reachedEnd = false;
                return;
            }
            if (!kListStatuses.contains(list->fieldByName(QStringLiteral("STATUS"))->asString().trimmed()))
                continue;
            const QString order = list->fieldByName(QStringLiteral("PEDIDO"))->asString();
            PrintOrder(order.toInt(), copies);
            printExchanges(order);
        }
    });
    // A missing, inactive or empty list also counts as finished, so the dialog closes then too.
    if (reachedEnd)
        accept();
}

void TFormImprimir::BtImprimirRotaClick() {
    Ui::TFormImprimir& u = d->ui;
    db::TInfoIBDatabase& database = *d->context.Database;
    const int seller = DigitsOnly(u.EVendLote->text()).toInt();
    const QString name = SellerNameOf(database, d->Tr_Geral, seller);
    u.LVendMotorista->setText(name);
    // A blank name is taken as an unknown representative, and the handler ends before it asks for
    // exceptions.
    if (name.trimmed().isEmpty()) {
        d->prompts->information(QStringLiteral("Representante não encontrado."));
        focusSelected(u.EVendLote);
        return;
    }
    const std::optional<QString> answer = d->prompts->input(
        QStringLiteral("Exceções à Impressão"),
        QStringLiteral("Especifique a lista de pedidos para a exceção. Ex: 99999;99999;99999"), {}, 500);
    // No answer means that the user cancelled the box, which drops the whole print.
    if (!answer)
        return;
    std::vector<int> exceptions;
    try {
        // A list that cannot be parsed is reported here and ends the handler before anything is
        // printed; the error does not travel on to guard.
        exceptions = ParseExceptionList(*answer);
    } catch (const Error& e) {
        d->prompts->error(e.message());
        return;
    }

    RoutePrintOptions options;
    options.Selection.DateFrom = u.D1->date();
    options.Selection.DateTo = u.D2->date();
    options.Selection.SellerCode = seller;
    options.Selection.Exceptions = exceptions;
    // The main window's filters are copied only for reports by selection; otherwise the dates,
    // seller and exceptions are all that is set.
    if (d->RTipoRota.checkedId() == 1) {
        options.Selection.BySelection = true;
        options.Selection.LaunchFilter = d->context.LaunchFilter;
        options.Selection.Statuses = d->context.Statuses;
        options.Selection.OrderType = d->context.OrderType;
        options.Selection.PaymentFilter = d->context.PaymentFilter;
        options.Selection.SelectedOrders = d->context.SelectedOrders;
    }
    options.SellerText = u.EVendLote->text();
    // The combo's index is cast straight to the enum, so its entries must stay in the order of
    // RoutePartials' values.
    options.Partials = static_cast<RoutePartials>(u.CParciais->currentIndex());
    options.UserName = d->context.UserName;
    options.CentreName = d->context.CentreName;
    RouteOutcome outcome;
    withTextPreview(
        [&] { outcome = PrintRouteReports(d->SayPrint1, database, d->Tr_Geral, printerChoice(), options); });
    // Shown only after withTextPreview has returned, so the message follows a preview instead of
    // covering it.
    if (!outcome.Message.isEmpty()) {
        d->prompts->information(outcome.Message);
        focusSelected(u.EVendLote);
    }
}

} // namespace varnelo::printing
