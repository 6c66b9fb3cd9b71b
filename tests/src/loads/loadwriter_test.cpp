/*
 * Saves loads through the writer against the demo database and reads the tables back to see what
 * was stored. Each test picks orders that no lot holds, fills a trip, calls create or save, and
 * then checks lots, orders, route and cash book by the load number that create returned. The
 * writer works on the form's own query and transaction, while the checks read through a separate
 * transaction, so they see only what has been committed.
 */
#include "src/loads/loadstatements.h"
#include "src/loads/loadwriter.h"
#include "tests/src/loads/loadfixture.h"

#include <gtest/gtest.h>

using varnelo::loads::LoadTrip;
using varnelo::loads::LoadWriter;
using varnelo::loads::VoucherContext;
using varnelo::text::Decimal;

namespace {

struct LoadWriterTest : varnelo::test::LoadFixture {
    // Gives a new writer at each call, so nothing can carry over between two saves except what is
    // in the database or in the form's query and transaction.
    LoadWriter writer() const { return LoadWriter(form->AIBZav(), form->Qry_Geral(), form->Tr_Geral()); }
    // Fills the fields the tests share and leaves the route empty. Posting the voucher is not set
    // here, so a test that wants a cash book entry must ask for it.
    LoadTrip trip(const QList<qint64>& orders, const char* voucher, int km) const {
        LoadTrip t;
        t.driver = "GENIVALDO LIMA";
        t.vehicle = value("select first 1 placa from veiculos order by placa");
        t.departure = QDate(2026, 12, 20);
        t.arrival = QDate(2026, 12, 22);
        t.odometer = km;
        t.voucher = Decimal::parse(QString::fromLatin1(voucher));
        t.orders = orders;
        return t;
    }
    // Fixed dates make the posted row predictable: the first date ends up in the entry's data
    // column, and the date with time becomes its key.
    VoucherContext context() const {
        return {QDate(2026, 12, 19), QDateTime(QDate(2013, 5, 15), QTime(14, 30, 5, 123)), "VALES", "VELDRA"};
    }
};

// Two orders of two sellers must give two lots under one load number.
TEST_F(LoadWriterTest, NewLoadWithLotsPerSellerRouteAndPostedVoucher) {
    const QList<qint64> orders = freeOrders(2);
    ASSERT_EQ(orders.size(), 2);
    LoadTrip t = trip(orders, "320.5", 123457);
    t.route = {"OLHO D'ÁGUA DAS FLORES/AL", "MACEIÓ/AL"};
    t.postVoucher = true;
    const int before = value("select max(carregamento) from lotes_mestre").toInt();

    const int load = writer().create(t, context(), prompts);
    EXPECT_GT(load, before);
    EXPECT_EQ(prompts.informations(), QStringList{QString("Operação concluída. Carregamento: %1").arg(load)});

    // One lot per seller, every lot with the trip, the voucher summed over the lots.
    EXPECT_EQ(value(QString("select count(*) from lotes_mestre where carregamento = %1").arg(load)), "2");
    // With distinct, a single row proves that both lots carry the same trip values.
    EXPECT_EQ(rows(QString("select distinct motorista, km_inicial, fechado, status from lotes_mestre "
                           "where carregamento = %1")
                       .arg(load)),
              QStringList{"GENIVALDO LIMA|123457|NÃO|ABERTURA"});
    // The voucher is summed because the load has two lots: 320.5 is the total for the load and
    // must not be repeated in full on each lot.
    EXPECT_DOUBLE_EQ(
        value(QString("select sum(vale_viagem) from lotes_mestre where carregamento = %1").arg(load))
            .toDouble(),
        320.5);
    EXPECT_EQ(
        rows(QString("select l.pedido from lotes_pedidos l join lotes_mestre m on m.numero = l.num_lote "
                     "where m.carregamento = %1 order by 1")
                 .arg(load)),
        (QStringList{QString::number(orders[0]), QString::number(orders[1])}));
    // The order numbers follow the list given, not the alphabet: OLHO D'ÁGUA DAS FLORES stays 1
    // and MACEIÓ 2. The apostrophe must come back single.
    EXPECT_EQ(
        rows(QString("select ordem, uf, cidade from lotes_roteamento where num_carregamento = %1 order by 1")
                 .arg(load)),
        (QStringList{"1|AL|OLHO D'ÁGUA DAS FLORES", "2|AL|MACEIÓ"}));

    // The column prest holds the load number, which ties the cash book entry to its load.
    EXPECT_EQ(rows(QString("select valor, descricao, documento, coddh, centro_custo, cd, deb_cre, data "
                           "from caixaempresarial where prest = %1")
                       .arg(load)),
              QStringList{QString("320.5000|VALE VIAGEM MOTORISTA GENIVALDO LIMA - CARR: %1|GENIVALDO LIMA|"
                                  "201305151430051234MV|VALES|VELDRA|DÉBITO|2026-12-19")
                              .arg(load)});
}

// Posting depends on the request, not on the amount: a voucher of zero still gets its row when
// asked for.
TEST_F(LoadWriterTest, ZeroVoucherIsPostedWhenAskedAndEmptyRouteLeavesNone) {
    const QList<qint64> orders = freeOrders(1);
    ASSERT_EQ(orders.size(), 1);
    LoadTrip t = trip(orders, "0.00", 98765);
    t.driver = "FRANCISCO DE ASSIS PEREIRA DO NASCIMENTO FILHO JUNIOR";
    t.postVoucher = true;
    const int load = writer().create(t, context(), prompts);
    ASSERT_GT(load, 0);
    EXPECT_EQ(value(QString("select count(*) from lotes_roteamento where num_carregamento = %1").arg(load)),
              "0");
    // This name has 53 characters, so the description would reach 84 before the load number. The
    // cut at 80 therefore drops the number completely, and the row can only be found by prest.
    EXPECT_EQ(
        rows(QString("select valor, char_length(descricao), documento from caixaempresarial where prest = %1")
                 .arg(load)),
        QStringList{"0.0000|80|FRANCISCO DE ASSIS P"});

    // Unchecked, nothing is posted.
    const QList<qint64> more = freeOrders(1);
    // The first order now sits in a lot, so the query for free orders passes over it and gives a
    // different one.
    ASSERT_EQ(more.size(), 1);
    LoadTrip u = trip(more, "150", 98766);
    const int second = writer().create(u, context(), prompts);
    ASSERT_GT(second, load);
    EXPECT_EQ(value(QString("select count(*) from caixaempresarial where prest = %1").arg(second)), "0");
}

// The loaded order comes second in the list, so the free one before it must not be written either.
// The return value 0 means that no load was made.
TEST_F(LoadWriterTest, OrderAlreadyInALoadStopsBeforeAnyWrite) {
    const QList<qint64> free = freeOrders(1);
    const qint64 loaded = value("select first 1 pedido from lotes_pedidos order by pedido").toLongLong();
    ASSERT_EQ(free.size(), 1);
    const QString lots = value("select count(*) from lotes_mestre");
    LoadTrip t = trip({free[0], loaded}, "10", 55555);
    t.postVoucher = true;
    EXPECT_EQ(writer().create(t, context(), prompts), 0);
    EXPECT_EQ(
        prompts.informations(),
        QStringList{QString("O pedido: %1 já está em outro carregamento. Retire-o dessa lista e continue o "
                            "processo")
                        .arg(loaded)});
    EXPECT_EQ(value("select count(*) from lotes_mestre"), lots);
    EXPECT_EQ(value("select count(*) from caixaempresarial where valor = 10"), "0");
}

// Saving under an existing number replaces its orders and route instead of adding to them.
TEST_F(LoadWriterTest, EditingReplacesOrdersAndRouteUnderTheSameNumber) {
    const QList<qint64> orders = freeOrders(2);
    ASSERT_EQ(orders.size(), 2);
    LoadTrip t = trip(orders, "200", 424242);
    t.route = {"RECIFE/PE"};
    const int load = writer().create(t, context(), prompts);
    ASSERT_GT(load, 0);
    t.orders = {orders[1]};
    t.route = {"CARUARU/PE", "RECIFE/PE"};
    t.odometer = 424243;
    writer().save(load, t);
    // One row is left: the dropped order is gone, and the remaining lot carries the whole voucher
    // of 200 and the new odometer.
    EXPECT_EQ(
        rows(QString("select l.pedido, m.km_inicial, m.vale_viagem from lotes_pedidos l join lotes_mestre m "
                     "on m.numero = l.num_lote where m.carregamento = %1")
                 .arg(load)),
        QStringList{QString("%1|424243|200").arg(orders[1])});
    EXPECT_EQ(rows(QString("select cidade from lotes_roteamento where num_carregamento = %1 order by ordem")
                       .arg(load)),
              (QStringList{"CARUARU", "RECIFE"}));
}

} // namespace
