#pragma once
// TFormCarregamento: the load dialog, a fixed-size modal window with three pages: the trip
// (driver, vehicle, dates, odometer, voucher), the orders of the load (CS_Pedidos under GradeLote,
// with LTotal) and the route (LSelecionadas, moved up and down with S4 and S5).
//
// The dialog collects and validates; the caller fills it, runs it and saves what trip() gives.
// The one lookup of its own, an order added by number, runs on the main connection given (its
// query Qry_GeralLote and transaction Tr_GeralLote). "Aplicar" is refused, with the message and
// the focus on the control, while a check fails; Cancel and Esc close without checks.
//
// Ownership: created for one use; borrows the connection and prompts. Errors: what escapes a
// handler goes to the guard (setGuard), without one to an information box.

#include "src/loads/loadtrip.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TFormCarregamento;
}
namespace varnelo::dataset {
class TClientDataSet;
}
namespace varnelo::db {
class TInfoIBDatabase;
class TInfoIBQuery;
class TInfoIBTransaction;
} // namespace varnelo::db
namespace varnelo::ui {
class DataGrid;
class Prompts;
} // namespace varnelo::ui

namespace varnelo::loads {

// One order of the load as the dialog lists it.
struct LoadOrderRow {
    qint64 order = 0;
    QString kind;
    QDate date;
    QString client;
    QString seller;
    text::Decimal total;
};

class TFormCarregamento : public QDialog {
    Q_OBJECT
public:
    TFormCarregamento(db::TInfoIBDatabase& main, QWidget* parent = nullptr, ui::Prompts* prompts = nullptr);
    ~TFormCarregamento() override;

    using Guard = std::function<void(QObject* sender, const std::function<void()>& handler)>;
    void setGuard(Guard guard) { m_guard = std::move(guard); }

    // "Carregamento: " and the number (0 for a new load).
    void setLoadNumber(int load);
    void setDrivers(const QStringList& names);
    void setVehicles(const QStringList& plates);
    // Selects the entry with that text; none when the list lacks it.
    void selectDriver(const QString& name);
    void selectVehicle(const QString& plate);
    void setDates(const QDate& departure, const QDate& arrival);
    void setOdometer(int km);
    void setVoucher(const text::Decimal& amount);
    // An existing load's voucher: shown, the box checked when it was posted, both locked.
    void lockVoucher(bool posted);

    // A row of the list; the town is added to the route unless it is there.
    void addOrder(const LoadOrderRow& row);
    void addRouteEntry(const QString& entry);
    dataset::TClientDataSet& CS_Pedidos() const { return *m_orders; }
    QStringList route() const;
    // "Qtd: " + rows + " - Total: " + the sum, also shown in LTotal.
    QString totalText() const;
    void showFirstPage();

    LoadTrip trip() const;

    // The handlers, as the buttons run them.
    void BtAplicarClick();
    void BtExcluirClick();
    void BtAdicionarClick();
    void S4Click();
    void S5Click();

private:
    void run(QObject* sender, const std::function<void()>& handler);
    void updateTotal();
    void moveRoute(int by);

    std::unique_ptr<Ui::TFormCarregamento> m_ui;
    db::TInfoIBDatabase& m_main;
    ui::Prompts* m_prompts;
    std::unique_ptr<db::TInfoIBTransaction> Tr_GeralLote;
    std::unique_ptr<db::TInfoIBQuery> Qry_GeralLote;
    std::unique_ptr<dataset::TClientDataSet> m_orders;
    ui::DataGrid* m_grid = nullptr;
    Guard m_guard;
};

} // namespace varnelo::loads
