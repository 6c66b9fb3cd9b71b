#pragma once
// LoadTrip: what a load is made of when it is saved, as the load dialog collected it: the trip
// data, the voucher and the two lists (the orders and the route entries "CITY/UF", both in the
// order the user left them). A plain value.

#include "platform/text/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace varnelo::loads {

struct LoadTrip {
    QString driver;  // motorista.nome
    QString vehicle; // veiculos.placa
    QDate departure;
    QDate arrival;
    int odometer = 0;
    text::Decimal voucher;
    bool postVoucher = false; // post the voucher in the cash book (new loads only)
    QList<qint64> orders;
    QStringList route;
};

} // namespace varnelo::loads
