#pragma once
// LoadWriter: the database side of a load. A new load is checked against the loads its orders are
// already in, saved through p_carregamento1, found again by its trip data and, when asked, its
// voucher posted as a debit in the cash book; an existing load is saved under its number.
//
// Every write is its own committed transaction on the query and transaction given (the main
// window's general ones); the one-value reads run on temporary connections cloned from the main
// connection. Ownership: borrows the connection, query and transaction, which must outlive it.
// Errors: database errors propagate; what is committed before a failing step stays.

#include "src/loads/loadtrip.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace varnelo::db {
class TInfoIBDatabase;
class TInfoIBQuery;
class TInfoIBTransaction;
} // namespace varnelo::db
namespace varnelo::ui {
class Prompts;
}

namespace varnelo::loads {

// What a cash-book posting takes from outside the load: the server date, the local time of the
// posting, the cost centre of vouchers ("cc_vales") and the centre shown by the selector.
struct VoucherContext {
    QDate serverDate;
    QDateTime now;
    QString costCentre;
    QString centre;
};

class LoadWriter {
public:
    LoadWriter(db::TInfoIBDatabase& main, db::TInfoIBQuery& query, db::TInfoIBTransaction& transaction);

    // The first order of the list that a lot already holds; 0 when none does.
    qint64 orderInAnotherLoad(const QList<qint64>& orders) const;
    // p_carregamento1 with `load` (0: a new load) and the trip.
    void save(int load, const LoadTrip& trip);
    // The number of the load just made for the trip; 0 when none is found.
    int newLoadNumber(const LoadTrip& trip) const;
    void postVoucher(const LoadTrip& trip, int load, const VoucherContext& context);

    // A new load, start to end: the conflict check (its refusal shown), the save, the number,
    // the posting when the trip asks for it and the closing message. The new number, or 0 when
    // an order was already in another load (nothing written then).
    int create(const LoadTrip& trip, const VoucherContext& context, ui::Prompts& prompts);

    // The cash-book texts: the description cut to 80 characters, the document (the driver) to 20.
    static QString voucherDescription(const QString& driver, int load);
    static QString voucherDocument(const QString& driver);

private:
    void execute(const std::function<void()>& bind);

    db::TInfoIBDatabase& m_main;
    db::TInfoIBQuery& m_query;
    db::TInfoIBTransaction& m_transaction;
};

} // namespace varnelo::loads
