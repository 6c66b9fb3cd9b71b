#pragma once
// TFormImprimir ("Impressão de Pedidos"): the modal dialog from which orders are printed one by
// one or as the whole order list of the main window, as a checking or loading copy, on a
// dot-matrix or a page printer, and from which a representative's route reports are printed.
// Printing an order moves it from APTO to IMPRESSO and counts the print.
//
// The opener fills a PrintDialogContext (the main window's connection, order list and filters),
// creates the dialog, shows it modally and frees it. The printer type, port and path come from
// the host settings when it is created and go back to them whenever it closes.
//
// Ownership: the context's database and order list are borrowed and must outlive the dialog.
// Errors: a handler that meets a database or printer error shows it as an error box and ends;
// orders printed before it keep their new status.

#include "platform/report/prepared/preparedreport.h"
#include "src/printing/printjob.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace varnelo::db {
class TInfoIBQuery;
}
namespace varnelo::ui {
class Prompts;
}

namespace varnelo::printing {

class TFormImprimirPrivate;

// What the opener hands the dialog.
struct PrintDialogContext {
    db::TInfoIBDatabase* Database = nullptr;
    QString UserName;
    QString CentreName;
    // The main window's order list, walked by "Imprimir Lista"; null: an empty list.
    db::TInfoIBQuery* OrderList = nullptr;
    // The current order of the main window.
    QString OrderNumber;
    QString SellerCode;
    QString SellerName;
    // The main window's date filter.
    QDate DateFrom;
    QDate DateTo;
    // The main window's filters for the route reports "Por Seleção" ("TODOS" or empty: none).
    QString LaunchFilter;
    std::optional<std::vector<QString>> Statuses;
    QString OrderType;
    QString PaymentFilter;
    // "Seleção" on: the orders of the selection list.
    std::vector<int> SelectedOrders;
    // Runs each event handler of the dialog, reporting what escapes it (the main window's central
    // error handler); without one an escaping error is shown as an error box.
    std::function<void(const std::function<void()>&)> Guard;
};

// Where the page-printer documents go: Preview for the individual scope, Print (copies, whether
// the printer dialog comes first) for the list. By default the preview window and the system's
// print queues, "Padrão" being the default printer.
struct PageOutput {
    std::function<void(const report::PreparedReport&)> Preview;
    std::function<void(const report::PreparedReport&, int copies, bool askPrinter)> Print;
};

class TFormImprimir : public QDialog {
    Q_OBJECT
public:
    // prompts: where the boxes go; null means ui::currentPrompts(). Not owned.
    explicit TFormImprimir(const PrintDialogContext& context, QWidget* parent = nullptr,
                           ui::Prompts* prompts = nullptr);
    ~TFormImprimir() override;

    TSayPrint& SayPrint1() const;
    // Replaces where page documents go (tests keep them as PDF files).
    void setPageOutput(PageOutput output);

    // Closing in any way (Fechar, Escape, the window's close box, the end of a list) saves the
    // printer settings.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scopeRule();
    void printerTypeRule();
    void reportTypeRule();
    void barCodeRule();
    void CPortaClick();
    void CEntregaClick();
    void RTipoRotaClick();

    void BtImprimirPedidoClick();
    void BtImprimirListaClick();
    void BtImprimirRotaClick();
    // Prints one order; false when it was not found (individual scope).
    bool PrintOrder(int orderNumber, int copies);
    void printExchanges(const QString& orderNumber);
    // Where the text goes: the dialog's port, or the preview's file while previewing.
    PrinterChoice printerChoice() const;
    // Runs a text print; with "Visualizar" checked its bytes are shown before they are sent.
    void withTextPreview(const std::function<void()>& print);
    void showPage(const report::PreparedReport& prepared);
    void printPage(const report::PreparedReport& prepared, int copies, bool askPrinter);
    void guard(const std::function<void()>& handler);

    std::unique_ptr<TFormImprimirPrivate> d;
};

} // namespace varnelo::printing
