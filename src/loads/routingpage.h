#pragma once
// RoutingPage: the "Roteamento" page of the main window: an open load chosen in CCarregamento or
// typed in ECarregamento, its route in GradeCarregamento and one line per seller's lot in
// LVendedores. Filled by the window's refresh while the page shows (and by Enter in
// ECarregamento); the list of open loads at start-up and after every change of centre.
//
// Ownership: a child of the window's page; the order pages must outlive it. Errors: database
// errors escape to the window's guard.

#include "platform/text/decimal.h"

#include <QWidget>
#include <memory>

namespace Ui {
class RoutingPage;
}
namespace varnelo::db {
class TInfoIBQuery;
class TInfoIBTransaction;
} // namespace varnelo::db
namespace varnelo::inbox {
class OrderInbox;
class OrderList;
} // namespace varnelo::inbox
namespace varnelo::ui {
class DataGrid;
}

namespace varnelo::loads {

class RoutingPage : public QWidget {
    Q_OBJECT
public:
    explicit RoutingPage(inbox::OrderInbox& inbox);
    ~RoutingPage() override;

    // CCarregamento anew from the open loads of the centre.
    void fillOpenLoads();
    // The route and seller lines of the chosen load (the typed number when none is chosen).
    void refresh();

    // The seller line: code in 4 zero-filled, a blank, the name before its first "-" in 25,
    // " -", the order count in 4, "-", the total in 10.
    static QString sellerLine(qint64 code, const QString& name, qint64 orders, const text::Decimal& total);

private:
    std::unique_ptr<Ui::RoutingPage> m_ui;
    inbox::OrderList& m_list;
    std::unique_ptr<db::TInfoIBTransaction> m_transaction;
    std::unique_ptr<db::TInfoIBQuery> Qry_Roteamento;
    ui::DataGrid* m_grid = nullptr;
};

} // namespace varnelo::loads
