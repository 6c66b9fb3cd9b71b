#pragma once
// The deterministic demo-data generator: clients, sellers, products, drivers, vehicles and the
// handheld orders of every centre, from one seed and one reference date. Every order is built
// from its own random stream (seed, centre, index), so any order can be made on its own, in any
// sequence, and parts of one handheld order in other centres can copy the default centre's
// header without generating all of its orders. Values only; no database access and no errors.
//
// Fixed cases: the first orders of every centre (index 0 to scenarioCount() - 1) cover one
// situation each, described by scenarioDescription(); the rest are drawn at random.

#include "schema/demodata.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

namespace varnelo::schema {

struct DemoDriver {
    int codigo = 0;
    QString nome;
    QString ativo;
};

struct DemoVehicle {
    QString placa;
    QString descricao;
};

struct DemoLot {
    int numero = 0;
    int codVendedor = 0;
    QString status;
    QDate dataAbertura;
    double vale = 0;
    QVector<int> pedidos;
};

struct DemoRouteStop {
    int ordem = 0;
    QString uf;
    QString cidade;
};

struct DemoLoad {
    int carregamento = 0;
    QString motorista;
    QString veiculo;
    QDate dataSaida;
    QDate previsao;
    int kmInicial = 0;
    double vale = 0;
    QString fechado;
    QVector<DemoLot> lots;
    QVector<DemoRouteStop> route;
    bool voucherPosted = false;
};

// What the load builder needs to know of an order that travels.
struct DemoLoadCandidate {
    int pedido = 0;
    int codVendedor = 0;
    QString uf;
    QString cidade;
    QDate data;
    bool delivered = false; // ENTREGUE (closed load) or CARREGADO (open load)
    // A load of its own, open, with its lot in ABERTURA (1) or already past it (2); 0 pools the
    // order with others.
    int ownLoad = 0;
};

class DemoGenerator {
public:
    DemoGenerator(std::uint64_t seed, QDate referenceDate, int defaultCentreOrders, int linesPerOrder);

    std::uint64_t seed() const { return m_seed; }
    QDate referenceDate() const { return m_reference; }

    const QVector<DemoClient>& clients() const { return m_clients; }
    const QVector<DemoSeller>& sellers() const { return m_sellers; }
    const QVector<DemoProduct>& products() const { return m_products; } // base rows, then band rows
    const QVector<DemoDriver>& drivers() const { return m_drivers; }
    const QVector<DemoVehicle>& vehicles() const { return m_vehicles; }

    // Stock and shortage block of the products in one centre (the centre's own warehouse).
    void stockFor(int centreIndex, QVector<int>& estoque, QVector<int>& eNeutro) const;

    static int firstOrderNumber(int centreIndex) { return (centreIndex + 1) * 1000000 + 1; }
    // Two-letter code of a centre inside CODDH ("VE" for VELDRA).
    static QString centreCode(const QString& centreName) { return centreName.left(2).toUpper(); }

    DemoOrder order(int centreIndex, const QString& centreName, int index) const;

    // Loads, lots and routes over the orders that travel, numbered from 1 in each centre.
    QVector<DemoLoad> loads(int centreIndex, const QVector<DemoLoadCandidate>& candidates) const;

    static int scenarioCount();
    static QString scenarioDescription(int index);

    // The seven-character client key of the delivery order, from the client's CPF/CNPJ digits.
    static QString deliveryKey(const QString& cpfCnpj);

private:
    struct Handheld {
        QString prefix; // the 18-character group key
        int cliente = 0;
        int vendedor = 0;
        QDate data;
        QString pgto;
        QString tipo;
    };
    Handheld handheld(int centreIndex, int index) const;
    void makeClients();
    void makeSellers();
    void makeProducts();
    void makeFleet();
    int sellerForClient(int cliente, std::uint64_t draw) const;

    std::uint64_t m_seed;
    QDate m_reference;
    int m_defaultCentreOrders;
    int m_linesPerOrder;
    QVector<DemoClient> m_clients;
    QVector<DemoSeller> m_sellers;
    QVector<int> m_fieldSellers; // sellers that take handheld orders
    QVector<int> m_telesales;    // telesales seller codes
    QVector<DemoProduct> m_products;
    int m_baseProducts = 0;
    QVector<QVector<int>> m_bandRows; // per base product, indexes of its band rows
    QVector<DemoDriver> m_drivers;
    QVector<DemoVehicle> m_vehicles;
};

} // namespace varnelo::schema
