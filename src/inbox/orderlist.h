#pragma once
// The order list of the main window: the filter panel's behaviour, the order query of the page
// "Pedidos" with its totals (LoadOrders), the cancelled orders of the page "Pedidos Cancelados"
// (LoadCancelledOrders), the seller filters, the refresh of the current page with the wait panel,
// the page switching rules and the reaction to a centre switch. It drives the window's own
// controls (found by objectName in the window's form) and its queries.
//
// Ownership: attached to a TFormPrincipal (parent), which must outlive it; it owns the data grids
// over Grade1 and Grade4 (children of those views) and the selection list. Errors: the routines
// throw what the query and session layers throw; the control handlers run inside the window's
// guard, which reports what escapes them.

#include "src/inbox/orderfilters.h"
#include "src/inbox/selectionlist.h"

#include <QObject>
#include <functional>
#include <map>

namespace varnelo::ui {
class DataGrid;
}

namespace varnelo::inbox {

class TFormPrincipal;

class OrderList : public QObject {
    Q_OBJECT
public:
    explicit OrderList(TFormPrincipal& form);
    ~OrderList() override;

    TFormPrincipal& form() const { return m_form; }
    ui::DataGrid& Grade1() const { return *m_grade1; }
    ui::DataGrid& Grade4() const { return *m_grade4; }
    SelectionList& selection() { return m_selection; }

    // The filter panel read into plain values (CSelecao adds the selection condition).
    OrderFilters currentFilters() const;

    void RefreshCurrentTab();
    void LoadOrders();
    // The totals and the notes of the rows the order grid lists now (after a filter too).
    void updateTotals();
    void LoadCancelledOrders();
    void FillSellerFilters();
    void PageControl1Change();
    // Start-up: the selection file (asking whether to clear it), then CSelecao.
    void loadSelection();
    // After the selector switched the centre.
    void centreSwitched();

    // Loader of a page owned elsewhere (1, 3..6); without one the page loads nothing.
    void setTabLoader(int tab, std::function<void()> loader) { m_loaders[tab] = std::move(loader); }
    // Called after a centre switch refilled the seller filters (the open loads of the routing page).
    void setCentreSwitchHook(std::function<void()> hook) { m_centreHook = std::move(hook); }

signals:
    // F3 in ETipo after the refresh it runs (the quick separation follows).
    void searchF3();
    // The order list was (re)loaded.
    void ordersLoaded();
    // The cancelled-order list was (re)loaded.
    void cancelledLoaded();

private:
    void guarded(const std::function<void()>& handler);
    void EVendedorEnter();
    void sellerChosen();
    void showCurrentMemos();

    TFormPrincipal& m_form;
    ui::DataGrid* m_grade1;
    ui::DataGrid* m_grade4;
    SelectionList m_selection;
    std::map<int, std::function<void()>> m_loaders;
    std::function<void()> m_centreHook;
};

} // namespace varnelo::inbox
