#pragma once
// Imports one waiting order file into its centre's database and files it away: the order header
// (PEDIDOS_MESTRE), its lines (PEDIDOS_PRODUTOS) and the handheld order (PEDIDOS_PALM, with
// ARQUIVO_XML = the path as listed) in one transaction; then the file and its items file (.ixml,
// rowset XML) go to <centre>\<mmm-yyyy>\<seller>\ with the month abbreviated the Brazilian way.
//
// The order XML is described in README.md. An order whose CODDH the database already holds is
// refused, so a file imported twice lands once.
//
// Errors: import() throws varnelo::Error (bad file, refused order, database failure); nothing is
// written to the database and no file moves then.

#include "host/orderfiles/orderfolder.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <mutex>

namespace varnelo::orderfiles {

struct CentreDatabase {
    QString database; // connection string; a plain path opens the file in this process
    QString user;
    QString password;
};

class OrderImporter {
public:
    // Order files larger than this are refused.
    static constexpr qint64 kMaxOrderBytes = 4 * 1024 * 1024;

    OrderImporter(const OrderFolder& folder, QHash<QString, CentreDatabase> centres);

    // Returns the message for the operator ("Pedido 123 importado ...").
    QString import(const QString& listedPath);

    // "veldra\mai-2013\0012\PED0012...ixml" for "veldra\PED0012...xml".
    static QString itemsPath(const QString& listedPath);

private:
    const OrderFolder& m_folder;
    QHash<QString, CentreDatabase> m_centres;
    std::mutex m_mutex; // one import at a time: order numbers come from the highest in use
};

} // namespace varnelo::orderfiles
