#pragma once
// TFormPrincipal: the module's main window, the order inbox. Its top panel holds the filters,
// its middle the page control with the seven tabs, its bottom bar the tools of the current tab.
//
// The window owns its three connections (AIBZav the main one, DBSuporte the support database,
// DB1 a spare for other centres), their queries and transactions, and the central error handler
// through which its event handlers report what escapes them. It is created as a child of the
// host's window and filled to it (borderless and maximised); closing it disconnects AIBZav, DB1
// and DBSuporte in that order and hides it.
//
// The controls stay private to the window (tests find them by objectName). The order pages drive
// the window through the routines and signals below: the values they read (filters(),
// sellerCode() ...), the texts they show (showOrderTotals(), showNotes() ...), the views of the
// two order grids for their data grids, and one signal per user action the window does not handle
// itself. What only concerns the controls (the search kind enabling ETipo, "TODOS" of CStatus,
// digits-only boxes, Enter moving on, the quick search forced to upper case) the window does on
// its own.
//
// Errors: the start-up methods throw what their layers throw (CallProc reports it); event handlers
// run inside guard(), which hands escaping errors to the central handler; receivers of the action
// signals run their work inside guard() too.

#include "src/inbox/orderfilters.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <memory>

class QKeyEvent;
class QMenu;
class QTableView;

namespace varnelo::dataset {
class TClientDataSet;
}
namespace varnelo::db {
class TInfoIBDatabase;
class TInfoIBQuery;
class TInfoIBTransaction;
} // namespace varnelo::db
namespace varnelo::plugin {
class AppExceptionHandler;
}
namespace varnelo::ui {
class Prompts;
class DataGrid;
class WaitPanel;
} // namespace varnelo::ui

namespace varnelo::inbox {

class SelectionList;
class TFormPrincipalPrivate;

class TFormPrincipal : public QWidget {
    Q_OBJECT
public:
    // parent: the host's window (may be null: then a top-level window). prompts: where the
    // window's boxes go; null means ui::currentPrompts(); not owned, must outlive the window.
    explicit TFormPrincipal(QWidget* parent = nullptr, ui::Prompts* prompts = nullptr);
    ~TFormPrincipal() override;

    ui::Prompts& prompts() const;
    plugin::AppExceptionHandler& errorHandler() const;

    db::TInfoIBDatabase& AIBZav() const;
    db::TInfoIBDatabase& DBSuporte() const;
    db::TInfoIBDatabase& DB1() const;
    db::TInfoIBQuery& Qry_Geral() const;
    db::TInfoIBTransaction& Tr_Geral() const;
    db::TInfoIBQuery& Qry_Pedidos() const;
    db::TInfoIBTransaction& Tr_Pedidos() const;
    db::TInfoIBQuery& Qry_Excluir() const;
    db::TInfoIBTransaction& Tr_Excluir() const;
    ui::WaitPanel& PAguarde() const;
    // The centre table given to the selector at start-up (null before).
    dataset::TClientDataSet* centres() const;

    // --- start-up steps ---------------------------------------------------------------------
    void setCaption(const QString& caption);
    // AIBZav: disconnect, database name, exactly the two parameter lines, connect.
    void connectMain(const QString& databaseName, const QString& userName, const QString& password);
    // DBSuporte: disconnect, database name, the parameters of AIBZav, connect.
    void connectSupport(const QString& databaseName);
    // First tab of PageControl1 selected and the page control shown.
    void showFirstPage();
    // Data1 = server date - 30, Data2 = server date.
    void setDateFilters(const QDate& serverDate);
    // The selector CCDs on the centre table (the window keeps it), with the default centre selected.
    void loadCentres(std::unique_ptr<dataset::TClientDataSet> centres, const QString& defaultName);
    void checkAllStatuses();
    void resetSearchKinds();
    // "execute procedure pedidos_sem_itens" on AIBZav through Qry_Geral / Tr_Geral.
    void runPedidosSemItens();
    // One write on the centre's connection in a short transaction of its own (Qry_Geral, Tr_Geral):
    // `bind` sets the statement's parameters; failures propagate after nothing was committed.
    void execGeral(const QString& sql, const std::function<void(db::TInfoIBQuery&)>& bind = {});
    // Every grid of the window gets the common title style.
    void styleGridTitles();
    // CCampos: the display labels of the fields of Qry_Pedidos, the first one selected.
    void fillFieldChooser();
    // The stored column visibility of Grade1.
    void applyOrderGridVisibility();
    // Shows the window filling the host's window (maximised when it has no parent).
    void showInHost();

    // --- routines of the window -------------------------------------------------------------
    void ShowWaitPanel(const QString& text);
    void HideWaitPanel();

    // Runs an event handler; an error escaping it goes to the central error handler.
    void guard(QObject* sender, const std::function<void()>& handler);

    // The objectName of the control with the focus inside this window; empty when none.
    QString focusedControlName() const;

    // --- what the order pages read and drive --------------------------------------------------
    // The views of the order grid and of the cancelled-order grid (the order list puts its data
    // grids over them).
    QTableView* Grade1() const;
    QTableView* Grade4() const;
    // The filter panel as plain values; `selection` stays empty (the order list owns the list).
    OrderFilters filters() const;
    // Data1, moved by the order list to the first date the centre allows.
    void setData1(const QDate& date);
    // The name of the centre selected in CCDs.
    QString centreName() const;
    // CSelecao: restrict the list to the selection.
    bool selectionChecked() const;
    void setSelectionChecked(bool checked);
    // The index of the page PageControl1 shows.
    int currentPage() const;
    // Enables the filter panel and bottom bar for a page; BtConsultar stays enabled on every page.
    void enableControlsForPage(int page);
    // CRepresentante and CSupervisor: the entries given ("TODOS" first), the first one selected.
    void setSellerEntries(const QStringList& entries);
    void setSupervisorEntries(const QStringList& entries);
    // The entry CRepresentante shows; selectSellerEntry() selects the one with that text (none
    // when there is no such entry).
    QString sellerEntry() const;
    void selectSellerEntry(const QString& entry);
    // EVendedor, the seller code box; focusSellerCode() gives it the focus with its text selected.
    QString sellerCode() const;
    void setSellerCode(const QString& code);
    void focusSellerCode();
    // Empties ETipo and gives it the focus (after a scanned order was handled).
    void clearSearch();
    // The field name chosen in CCampos for the quick search; empty when none.
    QString quickSearchField() const;
    // LTotalEsperado, LTotalReal and LQtd.
    void showOrderTotals(const QString& expected, const QString& real, const QString& countAndSheets);
    // LCancelados.
    void showCancelledTotal(const QString& text);
    // LFiltro, at the end of the bottom bar: what filter the list is under (empty: none).
    void showFilterState(const QString& text);
    QString filterState() const;
    // LSelecionados, beside the legend: how many orders the selection holds.
    void showSelectedCount(int count);
    // The memo boxes: MAutorizacao and MObs under the order grid, MAutorizacaoCancelado under
    // the cancelled-order grid.
    void showNotes(const QString& authorisation, const QString& observation,
                   const QString& cancelledAuthorisation);
    // The colour rules on the order grid, with the legend under it (whose "Inválido" and
    // "Incompleto" labels give two of the rules their colours).
    void colourOrderGrid(ui::DataGrid& grade1, const SelectionList& selection);
    // Makes the Movimentação menu (PopupMenu2) of BtMovimentacao; the caller fills it.
    QMenu* makeMovementMenu();

signals:
    // The selector CCDs switched AIBZav to another centre.
    void centreSwitched();
    // PageControl1 shows another page.
    void pageChanged(int page);
    // BtConsultar clicked.
    void refreshClicked();
    // Enter in ETipo.
    void searchEntered();
    // F3 in ETipo (a scanned order number).
    void searchScanned();
    // Enter in EVendedor.
    void sellerCodeEntered();
    // An entry picked in CRepresentante or in CSupervisor.
    void sellerChosen();
    // The text of EValor changed; always upper case.
    void quickSearchEdited(const QString& text);
    // BtCampos and BtFiltrar clicked.
    void columnsClicked();
    void filterClicked();
    // BtImprimir clicked.
    void printClicked();
    // The legend labels "Individual - F5" and "Todos - F6" clicked.
    void selectOneClicked();
    void selectAllClicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutMemos();
    void fillParent();
    void CTiposChange();
    void CStatusClick(int index);
    void EValorChange(const QString& typed);
    bool keyInFilterBox(QObject* watched, QKeyEvent* key);

    std::unique_ptr<TFormPrincipalPrivate> d;
};

} // namespace varnelo::inbox
