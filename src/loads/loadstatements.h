#pragma once
// LoadStatements: the SQL texts of loads, lots and routes. The two SELECT texts handed to
// p_carregamento1 are built here from the lists (order numbers are numbers; route texts become
// quoted literals with inner quotes doubled); every other statement takes its values as bound
// parameters. Also the cash-book key of a voucher posting. Pure functions, no errors.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace varnelo::loads {

class LoadStatements {
public:
    // A route entry: "CITY/UF".
    static QString routeEntry(const QString& city, const QString& uf);
    // The city (before the first "/") and the state (the two characters after it) of an entry.
    static QString cityOf(const QString& entry);
    static QString stateOf(const QString& entry);
    // Text as an SQL string literal: single quotes, inner quotes doubled.
    static QString quoted(const QString& text);

    // "select cod_vendedor, pedido, tipo_pedido from pedidos_mestre where pedido in (101,205)".
    static QString orders(const QList<qint64>& orders);
    // One "select cast(N as integer) as ordem, ... from rdb$database" per entry, joined by
    // "union"; empty for an empty route.
    static QString route(const QStringList& entries);

    // "execute procedure p_carregamento1(...)" with its ten parameters.
    static QString saveProcedure();
    // The greatest load number of the trip's driver, plate, departure (a date literal) and odometer
    // among open lots; :XMOTORISTA and :XVEICULO bound.
    static QString newLoadNumber(const QDate& departure, int odometer);
    // How many lots already hold an order.
    static QString orderInLoads(qint64 order);
    // The cash-book row of a voucher; :XDESCRICAO, :XDOCUMENTO, :XCODDH, :XCENTRO_CUSTO, :XCD bound.
    static QString voucherInsert(const QDate& serverDate, const QString& amount, int load);
    // yyyymmddhhnnsszzz, the weekday (1 Sunday to 7 Saturday) and "MV": 20 characters.
    static QString cashBookKey(const QDateTime& local);

    // An order added by number (:XBAIXADO, :XPEDIDO): its fields, client town and total.
    static QString orderLookup();
    // The orders of an open load (:XCARREGAMENTO) with the trip data of their lots.
    static QString loadOrders();
    static QString loadRoute();
    static QString loadVoucher(int load);
    static QString voucherPostings(int load);
    // The open loads as "carregamento | data_abertura | veiculo | motorista", oldest first.
    static QString openLoads();
    // The route of a load and the lots of its sellers (:XCARREGAMENTO).
    static QString routeRows();
    static QString sellerLots();
    static QString drivers();
    static QString vehicles();
};

} // namespace varnelo::loads
