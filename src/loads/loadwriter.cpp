/*
 * Writes loads and their voucher postings to the database. create() runs the whole sequence for a
 * new load, and save() and postVoucher() each hand execute() a function that sets the SQL and its
 * parameters. All writes share one borrowed query and transaction, so execute() resets both before
 * each use.
 */
#include "src/loads/loadwriter.h"

#include "platform/ui/prompts.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/loads/loadstatements.h"
#include "src/plugin/queryhelpers.h"

#include <QDateTime>
#include <QTime>

namespace varnelo::loads {

LoadWriter::LoadWriter(db::TInfoIBDatabase& main, db::TInfoIBQuery& query,
                       db::TInfoIBTransaction& transaction)
    : m_main(main), m_query(query), m_transaction(transaction) {}

// Asks the database once per order and stops at the first hit, so later conflicts in the list are
// not reported.
qint64 LoadWriter::orderInAnotherLoad(const QList<qint64>& orders) const {
    for (qint64 order : orders)
        if (plugin::QueryInteger(m_main, LoadStatements::orderInLoads(order)) > 0)
            return order;
    return 0;
}

// The query and transaction are shared, so both are pointed at the main connection again and any
// transaction left active is ended before a new one starts. bind must set the SQL before the
// parameters. An exception from bind or ExecSQL skips CommitWork, so a failed write is not
// committed here.
void LoadWriter::execute(const std::function<void()>& bind) {
    m_query.setDatabase(&m_main);
    m_transaction.setDefaultDatabase(&m_main);
    m_query.setTransaction(&m_transaction);
    m_transaction.setActive(false);
    m_transaction.StartWork();
    m_query.close();
    bind();
    m_query.ExecSQL();
    m_transaction.CommitWork();
}

void LoadWriter::save(int load, const LoadTrip& trip) {
    execute([&] {
        m_query.setSQL(LoadStatements::saveProcedure());
        m_query.ParamByName(QStringLiteral("xcarregamento")).setAsInteger(load);
        m_query.ParamByName(QStringLiteral("xmotorista")).setAsString(trip.driver);
        m_query.ParamByName(QStringLiteral("xveiculo")).setAsString(trip.vehicle);
        // Midnight leaves no time part, which lets newLoadNumber match data_saida against a plain
        // date literal.
        m_query.ParamByName(QStringLiteral("xdata_saida"))
            .setAsDateTime(QDateTime(trip.departure, QTime(0, 0)));
        m_query.ParamByName(QStringLiteral("xprevisao")).setAsDateTime(QDateTime(trip.arrival, QTime(0, 0)));
        m_query.ParamByName(QStringLiteral("xkm_inicial")).setAsInteger(trip.odometer);
        m_query.ParamByName(QStringLiteral("xvale_viagem")).setAsFloat(trip.voucher.toDouble());
        // The order list and the route travel as the text of SELECT statements inside string
        // parameters, not as rows.
        m_query.ParamByName(QStringLiteral("xpedidos")).setAsString(LoadStatements::orders(trip.orders));
        m_query.ParamByName(QStringLiteral("xroteamento")).setAsString(LoadStatements::route(trip.route));
        m_query.ParamByName(QStringLiteral("xfechado")).setAsString(QStringLiteral("NÃO"));
    });
}

int LoadWriter::newLoadNumber(const LoadTrip& trip) const {
    return plugin::QueryInteger(
        m_main, LoadStatements::newLoadNumber(trip.departure, trip.odometer),
        {{QStringLiteral("xmotorista"), trip.driver}, {QStringLiteral("xveiculo"), trip.vehicle}});
}

// The fixed words take 31 characters, leaving 49 for the driver's name and the number before the
// cut at 80.
QString LoadWriter::voucherDescription(const QString& driver, int load) {
    return (QStringLiteral("VALE VIAGEM MOTORISTA ") + driver + QStringLiteral(" - CARR: ") +
            QString::number(load))
        .left(80);
}

QString LoadWriter::voucherDocument(const QString& driver) {
    return driver.left(20);
}

void LoadWriter::postVoucher(const LoadTrip& trip, int load, const VoucherContext& context) {
    // Rounded to four decimals with halves going up, so 12.34565 is written as 12.3457. The text
    // goes into the statement itself, not into a parameter.
    const QString amount = trip.voucher.rescaled(4, text::Rounding::HalfUp).toString();
    execute([&] {
        m_query.setSQL(LoadStatements::voucherInsert(context.serverDate, amount, load));
        m_query.ParamByName(QStringLiteral("xdescricao")).setAsString(voucherDescription(trip.driver, load));
        m_query.ParamByName(QStringLiteral("xdocumento")).setAsString(voucherDocument(trip.driver));
        m_query.ParamByName(QStringLiteral("xcoddh")).setAsString(LoadStatements::cashBookKey(context.now));
        m_query.ParamByName(QStringLiteral("xcentro_custo")).setAsString(context.costCentre);
        m_query.ParamByName(QStringLiteral("xcd")).setAsString(context.centre);
    });
}

int LoadWriter::create(const LoadTrip& trip, const VoucherContext& context, ui::Prompts& prompts) {
    // Runs before any write, so a refused load leaves the database as it was.
    if (const qint64 taken = orderInAnotherLoad(trip.orders)) {
        prompts.information(
            QStringLiteral("O pedido: %1 já está em outro carregamento. Retire-o dessa lista e "
                           "continue o processo")
                .arg(taken));
        return 0;
    }
    // The number is looked up only after save() has committed, because that read runs on another
    // connection, which would not see uncommitted rows.
    save(0, trip);
    const int load = newLoadNumber(trip);
    // Needs the number just found, which goes into both the description and PREST.
    if (trip.postVoucher)
        postVoucher(trip, load, context);
    prompts.information(QStringLiteral("Operação concluída. Carregamento: ") + QString::number(load));
    return load;
}

} // namespace varnelo::loads
