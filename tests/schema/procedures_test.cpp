// The server-side objects the inbox relies on, on fresh databases with small hand-made rows:
// p_carregamento1 (new and replaced loads, lots per seller, route, voucher), pedidos_sem_itens,
// saldo_pedido and the generator numtitulo.

#include "platform/firebird/databaseerror.h"
#include "schema/schemaerror.h"
#include "schematestdb.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace varnelo::schema::test {
namespace {

using firebird::Attachment;
using firebird::Statement;
using firebird::Transaction;

// The positions in this text decide which argument of the procedure a value reaches. The names let
// the two places that use it, callLoad and RefusedLoadCallsWriteNothing, bind the ten values one
// by one. The values for :xpedidos and :xroteamento are themselves SQL text, not plain data.
const QString kCall = QStringLiteral("execute procedure p_carregamento1(:xcarregamento, :xmotorista, "
                                     ":xveiculo, :xdata_saida, :xprevisao, :xkm_inicial, "
                                     ":xvale_viagem, :xpedidos, :xroteamento, :xfechado)");

// Gives the orders as the text of a select: {101, 103} ends in "where pedido in (101,103)". The
// list must not be empty, because "in ()" is not valid SQL; callLoad handles that case before it
// calls this.
QString ordersText(const QList<int>& orders) {
    QStringList n;
    for (int o : orders)
        n << QString::number(o);
    return QStringLiteral("select cod_vendedor, pedido, tipo_pedido from pedidos_mestre where pedido in (%1)")
        .arg(n.join(u','));
}

// Doubles each single quote and puts quotes around the result, so a name with an apostrophe stays
// one SQL literal: D'ÁGUA becomes 'D''ÁGUA'. The copy QString(s) is needed because replace changes
// the string it is called on.
QString literal(const QString& s) {
    return QLatin1Char('\'') + QString(s).replace(u'\'', QStringLiteral("''")) + QLatin1Char('\'');
}

// The route text as the load dialog builds it: one piece per city, "union " between them, the
// last six characters cut.
QString routeText(const QList<QPair<QString, QString>>& stops) {
    QString text;
    // A stop is a pair of city and state, while the select lists the state first, hence second
    // before first below. The order number counts from 1 in the sequence of the list. Both names
    // go into one arg call, which replaces in a single pass, so a percent sign in a name is not
    // taken for a place marker.
    for (int i = 0; i < stops.size(); ++i)
        text += QStringLiteral("select cast(%1 as integer) as ordem, cast(%2 as varchar(2)) as uf, cast(%3 "
                               "as varchar(30)) as cidade "
                               "from rdb$database union ")
                    .arg(i + 1)
                    .arg(literal(stops[i].second), literal(stops[i].first));
    // "union " is six characters with its blank, so this removes the one after the last piece.
    // With no stops the text is empty, and chop leaves it empty.
    text.chop(6);
    return text;
}

// Each test gets its own folder and database, so it may commit changes without touching another
// test. callLoad commits its work, and the query helpers open transactions of their own, so they
// see what it left in the tables.
class Procedures : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on a database
        // that could not be created.
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("centre.fdb"));
        createCentreDatabase(m_path, QStringLiteral("SYSDBA"), {});
        m_db = attach(m_path);
        // Three sellers, five orders; order 105 has no lines.
        for (int seller : {10, 20, 30})
            exec(m_db, QStringLiteral("insert into vendedores (codigo, nome) values (?, ?)"),
                 {seller, QStringLiteral("VENDEDOR %1").arg(seller)});
        // Orders 101 and 102 have the same first 18 characters in their code and differ in the
        // ending, which makes them two parts of one handheld order. The ending of 104 is longer
        // than two characters, and the code of 105 contains % and _, the wildcards of LIKE. The
        // balance test depends on these differences.
        const struct {
            int pedido, vendedor;
            const char* coddh;
        } orders[] = {{101, 10, "201305151430051234VE"},
                      {102, 10, "201305151430051234AR"},
                      {103, 20, "201305161000000005VE"},
                      {104, 30, "201305171000000006VE-0030"},
                      {105, 20, "2013051810%0_00007VE"}};
        // An order needs a row in both tables under the same number: pedidos_palm holds the state
        // that pedidos_sem_itens changes, pedidos_mestre the header that the loads select from.
        for (const auto& o : orders) {
            exec(m_db,
                 QStringLiteral("insert into pedidos_palm (pedido, coddh, codigo_vendedor, status, lancado, "
                                "lote_completo) "
                                "values (?, ?, ?, 'APTO', 'NÃO', 'SIM')"),
                 {o.pedido, QString::fromLatin1(o.coddh), o.vendedor});
            // The total of 99 is not the sum of the lines. It has to differ from 0, so that the
            // tests can tell a header set to 0 from one left alone.
            exec(m_db,
                 QStringLiteral("insert into pedidos_mestre (pedido, coddh, cod_vendedor, tipo_pedido, "
                                "total, comissao, baixado) "
                                "values (?, ?, ?, 'VENDA', 99, 5, 'NÃO')"),
                 {o.pedido, QString::fromLatin1(o.coddh), o.vendedor});
        }
        // Lines: quantity, sold price, table price.
        const struct {
            int pedido, seq, qtd;
            // The sold price goes to valor_unitario and the table price to valor_original. Order
            // 104 sells 4 pieces at 5 against 6, which is the balance of -4 expected later; order
            // 103 sells at the table price and gives 0.
            double vu, vo;
        } lines[] = {{101, 1, 2, 10.0, 12.0},
                     {101, 2, 1, 15.0, 12.5},
                     {102, 1, 3, 20.0, 19.0},
                     {103, 1, 1, 7.0, 7.0},
                     {104, 1, 4, 5.0, 6.0}};
        for (const auto& l : lines)
            exec(m_db,
                 QStringLiteral("insert into pedidos_produtos (cod_pedido, sequencia, codigo, "
                                "tipo_pagamento, quantidade, "
                                "valor_unitario, valor_original) values (?, ?, 1000001, '1', ?, ?, ?)"),
                 {l.pedido, l.seq, l.qtd, l.vu, l.vo});
    }

    // Detaches while the database file is still there; the folder is removed later, when the
    // fixture object is destroyed.
    void TearDown() override { m_db.detach(); }

    // A load number of 0 asks for a new load, and any other number names the load to replace. The
    // call runs in a transaction of its own and is committed, because the checks that follow read
    // from other transactions. When execute throws, the commit is not reached.
    void callLoad(int carregamento, const QList<int>& orders, const QString& route, double vale,
                  const QDate& saida, const QString& motorista = QStringLiteral("JOSÉ CÍCERO DOS SANTOS")) {
        Transaction tr(m_db);
        tr.start();
        Statement st(tr, kCall);
        st.setParameter(QStringLiteral("xcarregamento"), carregamento);
        st.setParameter(QStringLiteral("xmotorista"), motorista);
        // The vehicle here and the 45000 km below are repeated in the query of findNewLoad.
        // Changing one side alone makes the new load impossible to find.
        st.setParameter(QStringLiteral("xveiculo"), QStringLiteral("ABC1D23"));
        // The tests compare departure and arrival with plain dates, so the 14:30 and 9:00 passed
        // here must not remain in the stored values.
        st.setParameter(QStringLiteral("xdata_saida"), QDateTime(saida, QTime(14, 30)));
        st.setParameter(QStringLiteral("xprevisao"), QDateTime(saida.addDays(2), QTime(9, 0)));
        st.setParameter(QStringLiteral("xkm_inicial"), 45000);
        st.setParameter(QStringLiteral("xvale_viagem"), vale);
        // An empty list becomes a select for order 0, which the fixture does not contain, so the
        // text stays a valid select that finds no rows.
        st.setParameter(QStringLiteral("xpedidos"),
                        orders.isEmpty() ? QStringLiteral("select cod_vendedor, pedido, tipo_pedido from "
                                                          "pedidos_mestre where pedido in (0)")
                                         : ordersText(orders));
        st.setParameter(QStringLiteral("xroteamento"), route);
        st.setParameter(QStringLiteral("xfechado"), QStringLiteral("NÃO"));
        st.execute();
        tr.commit();
    }

    // The lookup the load dialog runs after creating a load.
    int findNewLoad(const QDate& saida, const QString& motorista = QStringLiteral("JOSÉ CÍCERO DOS SANTOS")) {
        // The load is looked up by its trip data, with the date written month first, as
        // 12/23/2026. With no match max gives null, which toInt turns into 0, so callers check for
        // a number above 0. Among loads with the same driver, vehicle and date the greatest number
        // wins; the tests therefore give a second load another driver.
        return scalar(m_db,
                      QStringLiteral("select max(carregamento) from lotes_mestre where motorista = ? and "
                                     "fechado = 'NÃO' and "
                                     "veiculo = 'ABC1D23' and data_saida = '%1' and km_inicial = 45000")
                          .arg(saida.toString(QStringLiteral("MM/dd/yyyy"))),
                      {motorista})
            .toInt();
    }

    int count(const QString& sql, const QVariantList& params = {}) {
        return scalar(m_db, sql, params).toInt();
    }
    // A load has one lotes_mestre row per seller, but its voucher is one amount for the whole
    // trip. The sum shows whether it was repeated: 150.5 stored on both of two lots would give
    // 301.
    double sumVale(int carregamento) {
        return scalar(m_db,
                      QStringLiteral("select sum(vale_viagem) from lotes_mestre where carregamento = ?"),
                      {carregamento})
            .toDouble();
    }
    // Gives 0 for an order that is in no lot. It reads the first row found, so it relies on an
    // order being in one lot at most, which AnOrderTravelsOnOneLoadOnly checks.
    int lotOf(int pedido) {
        return scalar(m_db, QStringLiteral("select num_lote from lotes_pedidos where pedido = ?"), {pedido})
            .toInt();
    }

    // Declared before m_db and therefore destroyed after it, so the attachment is gone before the
    // folder and the database file in it are removed.
    QTemporaryDir m_dir;
    QString m_path;
    Attachment m_db;
};

TEST_F(Procedures, NewLoadMakesOneOpenLotPerSellerWithRouteAndVoucher) {
    const QDate saida(2026, 12, 23);
    // Orders 101 and 102 belong to seller 10 and 103 to seller 20. The list puts 103 between the
    // two, so grouping by seller has to work for orders that are not next to each other. Three
    // orders must give two lots.
    callLoad(0, {101, 103, 102},
             routeText({{QStringLiteral("OLHO D'ÁGUA DAS FLORES"), QStringLiteral("AL")},
                        {QStringLiteral("MACEIÓ"), QStringLiteral("AL")}}),
             150.5, saida);
    const int load = findNewLoad(saida);
    ASSERT_GT(load, 0);

    EXPECT_EQ(count(QStringLiteral("select count(*) from lotes_mestre where carregamento = ?"), {load}), 2);
    EXPECT_EQ(
        count(QStringLiteral(
                  "select count(*) from lotes_mestre where carregamento = ? and status = 'ABERTURA' and "
                  "data_abertura = current_date and fechado = 'NÃO' and previsao_chegada = ?"),
              {load, saida.addDays(2)}),
        2);
    // Orders of one seller share a lot; the lot belongs to that seller.
    EXPECT_EQ(lotOf(101), lotOf(102));
    EXPECT_NE(lotOf(101), lotOf(103));
    EXPECT_EQ(
        scalar(m_db, QStringLiteral("select cod_vendedor from lotes_mestre where numero = ?"), {lotOf(103)})
            .toInt(),
        20);
    EXPECT_DOUBLE_EQ(sumVale(load), 150.5);

    // The route is read row by row because the sequence and the end both count: first city 1, then
    // city 2, then no further row.
    firebird::Transaction tr(m_db);
    tr.start();
    Statement route(
        tr, QStringLiteral(
                "select ordem, uf, cidade from lotes_roteamento where num_carregamento = ? order by ordem"));
    route.setParameter(0, load);
    route.openCursor();
    ASSERT_TRUE(route.fetch());
    EXPECT_EQ(route.value(0).toInt(), 1);
    // The apostrophe was doubled by literal in the route text and must arrive in the table as a
    // single one.
    EXPECT_EQ(route.value(2).toString(), QStringLiteral("OLHO D'ÁGUA DAS FLORES"));
    ASSERT_TRUE(route.fetch());
    EXPECT_EQ(route.value(2).toString(), QStringLiteral("MACEIÓ"));
    EXPECT_FALSE(route.fetch());
    route.closeCursor();
    tr.commit();

    // A second load gets a greater number.
    callLoad(0, {104}, QString(), 0, saida, QStringLiteral("GENIVALDO LIMA"));
    // Vehicle, date and mileage are those of the first load, so only the other driver lets the
    // lookup tell the two apart. Order 104 was in no load before, so the first load keeps all its
    // orders.
    EXPECT_GT(findNewLoad(saida, QStringLiteral("GENIVALDO LIMA")), load);
    // The second load was created with an empty route text, which is accepted and gives no route
    // rows.
    EXPECT_EQ(count(QStringLiteral("select count(*) from lotes_roteamento where num_carregamento = ?"),
                    {findNewLoad(saida, QStringLiteral("GENIVALDO LIMA"))}),
              0);
}

TEST_F(Procedures, ReplacingALoadKeepsItsNumberAndRegroupsItsLots) {
    const QDate saida(2026, 12, 23);
    callLoad(0, {101, 103}, routeText({{QStringLiteral("PENEDO"), QStringLiteral("AL")}}), 200, saida);
    const int load = findNewLoad(saida);
    ASSERT_GT(load, 0);
    // Taken before the replacement, because the lot must have the same number afterwards.
    const int lotOfSeller10 = lotOf(101);
    // Outside the module the lot moved on; replacing the load must not reset it.
    exec(m_db,
         QStringLiteral(
             "update lotes_mestre set status = 'FATURADO', data_abertura = '2026-12-01' where numero = ?"),
         {lotOfSeller10});

    // The load changes from sellers 10 and 20 to sellers 10 and 30, so one call covers a lot that
    // stays, one that goes and one that is new. Order 102 was not in the load before, but its
    // seller already has a lot there and it must join that one.
    callLoad(load, {101, 102, 104},
             routeText({{QStringLiteral("ARAPIRACA"), QStringLiteral("AL")},
                        {QStringLiteral("RECIFE"), QStringLiteral("PE")}}),
             80.25, saida.addDays(1));

    EXPECT_EQ(lotOf(101), lotOfSeller10);
    EXPECT_EQ(lotOf(102), lotOfSeller10);
    EXPECT_EQ(
        scalar(m_db, QStringLiteral("select status from lotes_mestre where numero = ?"), {lotOfSeller10})
            .toString(),
        QStringLiteral("FATURADO"));
    EXPECT_EQ(scalar(m_db, QStringLiteral("select data_abertura from lotes_mestre where numero = ?"),
                     {lotOfSeller10})
                  .toDate(),
              QDate(2026, 12, 1));
    // Seller 20 left the load with its order; seller 30 came in with a new open lot.
    EXPECT_EQ(count(QStringLiteral("select count(*) from lotes_pedidos where pedido = 103")), 0);
    EXPECT_EQ(count(QStringLiteral(
                        "select count(*) from lotes_mestre where carregamento = ? and cod_vendedor = 20"),
                    {load}),
              0);
    EXPECT_EQ(scalar(m_db, QStringLiteral("select status from lotes_mestre where numero = ?"), {lotOf(104)})
                  .toString(),
              QStringLiteral("ABERTURA"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from lotes_mestre where carregamento = ?"), {load}), 2);
    // Trip data of every lot replaced; the voucher sums to the new one; the route replaced.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from lotes_mestre where carregamento = ? and data_saida = ?"),
              {load, saida.addDays(1)}),
        2);
    // The voucher was 200 and is now 80.25 over two lots: nothing of the old amount may remain,
    // and the new one may count once only.
    EXPECT_DOUBLE_EQ(sumVale(load), 80.25);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from lotes_roteamento where num_carregamento = ?"), {load}), 2);
    EXPECT_EQ(
        scalar(m_db,
               QStringLiteral("select cidade from lotes_roteamento where num_carregamento = ? and ordem = 2"),
               {load})
            .toString(),
        QStringLiteral("RECIFE"));

    // An empty route text leaves the load without route rows.
    callLoad(load, {101}, QString(), 80.25, saida);
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from lotes_roteamento where num_carregamento = ?"), {load}), 0);
    // Order 101 alone is left in the load, and the voucher still sums to the amount passed.
    EXPECT_DOUBLE_EQ(sumVale(load), 80.25);
}

// The second load asks for an order that the first one already holds. The order must move: one row
// in lotes_pedidos, belonging to the second load, while 101 stays where it was.
TEST_F(Procedures, AnOrderTravelsOnOneLoadOnly) {
    const QDate saida(2026, 12, 23);
    callLoad(0, {101, 102}, QString(), 10, saida);
    const int first = findNewLoad(saida);
    callLoad(0, {102}, QString(), 20, saida, QStringLiteral("GENIVALDO LIMA"));
    const int second = findNewLoad(saida, QStringLiteral("GENIVALDO LIMA"));
    // If neither load were found, both numbers would be 0 and the comparisons below would say
    // nothing about the move.
    ASSERT_NE(first, second);
    EXPECT_EQ(count(QStringLiteral("select count(*) from lotes_pedidos where pedido = 102")), 1);
    EXPECT_EQ(
        scalar(m_db, QStringLiteral("select carregamento from lotes_mestre where numero = ?"), {lotOf(102)})
            .toInt(),
        second);
    EXPECT_EQ(
        scalar(m_db, QStringLiteral("select carregamento from lotes_mestre where numero = ?"), {lotOf(101)})
            .toInt(),
        first);
}

TEST_F(Procedures, RefusedLoadCallsWriteNothing) {
    const QDate saida(2026, 12, 23);
    // Each case spoils one argument and leaves the others usable. 777 is no load of a fresh
    // database, and 999 is not among the orders 101 to 105. The two texts that are not selects
    // would delete or change order headers if they were executed.
    const struct {
        const char* name;
        int carregamento;
        QString pedidos;
        QString rota;
    } cases[] = {
        {"unknown load number", 777, ordersText({101}), QString()},
        {"orders text that is not a select", 0, QStringLiteral("delete from pedidos_mestre"), QString()},
        {"orders that do not exist", 0, ordersText({999}), QString()},
        {"route text that is not a select", 0, ordersText({101}),
         QStringLiteral("update pedidos_mestre set total = 0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // callLoad is not used here because the transaction must stay in reach, to be rolled back
        // after the exception.
        Transaction tr(m_db);
        tr.start();
        Statement st(tr, kCall);
        st.setParameter(QStringLiteral("xcarregamento"), c.carregamento);
        st.setParameter(QStringLiteral("xmotorista"), QStringLiteral("JOSÉ"));
        st.setParameter(QStringLiteral("xveiculo"), QStringLiteral("ABC1D23"));
        st.setParameter(QStringLiteral("xdata_saida"), QDateTime(saida, QTime(8, 0)));
        st.setParameter(QStringLiteral("xprevisao"), QDateTime(saida, QTime(8, 0)));
        st.setParameter(QStringLiteral("xkm_inicial"), 1);
        st.setParameter(QStringLiteral("xvale_viagem"), 1.0);
        st.setParameter(QStringLiteral("xpedidos"), c.pedidos);
        st.setParameter(QStringLiteral("xroteamento"), c.rota);
        st.setParameter(QStringLiteral("xfechado"), QStringLiteral("NÃO"));
        EXPECT_THROW(st.execute(), firebird::DatabaseError);
        tr.rollback();
        // These counts run in new transactions after the rollback, so they show what a caller
        // finds after a refused call. The database is fresh for this test, so a single lot would
        // be one too many.
        EXPECT_EQ(count(QStringLiteral("select count(*) from lotes_mestre")), 0);
        // Five headers and none with a total of 0 mean that neither the delete nor the update
        // passed as text has left a trace.
        EXPECT_EQ(count(QStringLiteral("select count(*) from pedidos_mestre")), 5);
        EXPECT_EQ(count(QStringLiteral("select count(*) from pedidos_mestre where total = 0")), 0);
    }
}

TEST_F(Procedures, OrdersWithoutLinesAreMarkedIncomplete) {
    // Order 106 has no lines, just as 105, but it is launched, so the procedure must pass it over.
    exec(m_db, QStringLiteral("insert into pedidos_palm (pedido, status, lancado, lote_completo) values "
                              "(106, 'APTO', 'SIM', 'SIM')"));
    exec(m_db,
         QStringLiteral(
             "insert into pedidos_mestre (pedido, total, comissao, baixado) values (106, 50, 2, 'NÃO')"));
    // The second run meets an order that is already marked and must leave the same state as the
    // first.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        Transaction tr(m_db);
        tr.start();
        tr.executeImmediate(QStringLiteral("execute procedure pedidos_sem_itens"));
        tr.commit();
        // 105: not launched, header without lines.
        EXPECT_EQ(scalar(m_db, QStringLiteral("select lote_completo from pedidos_palm where pedido = 105"))
                      .toString(),
                  QStringLiteral("NÃO"));
        EXPECT_EQ(
            scalar(m_db, QStringLiteral("select total from pedidos_mestre where pedido = 105")).toDouble(),
            0.0);
        // Orders with lines, and a launched order, are left as they are.
        EXPECT_EQ(count(QStringLiteral(
                      "select count(*) from pedidos_palm where pedido <> 105 and lote_completo = 'SIM'")),
                  5);
        // The five are 101 to 104, which have lines, and 106, which is launched. Their totals of
        // 99 and 50 must survive.
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from pedidos_mestre where pedido <> 105 and total <> 0")),
            5);
    }
}

TEST_F(Procedures, BalanceSumsEveryPartOfTheHandheldOrder) {
    const struct {
        const char* name;
        // A QVariant can hold null as well as an empty string, and the list below needs both.
        QVariant coddh;
        double saldo;
    } cases[] = {
        // 101 and 102 share the prefix: 2*(10-12) + 1*(15-12.5) + 3*(20-19) = 1.5
        {"code of one part", QStringLiteral("201305151430051234VE"), 1.5},
        {"code of the other part", QStringLiteral("201305151430051234AR"), 1.5},
        {"group key alone", QStringLiteral("201305151430051234"), 1.5},
        {"order at table price", QStringLiteral("201305161000000005VE"), 0.0},
        {"order below table price", QStringLiteral("201305171000000006VE-0030"), -4.0},
        {"order without lines", QStringLiteral("2013051810%0_00007VE"), 0.0},
        {"wildcards are plain characters", QStringLiteral("2013051%"), 0.0},
        {"unknown code", QStringLiteral("999999999999999999XX"), 0.0},
        {"empty code", QStringLiteral(""), 0.0},
        {"null code", QVariant(), 0.0},
    };
    // The wildcard case shows why the code must not be used as a pattern unescaped: 2013051% would
    // match all five orders and give 1.5 + 0 - 4 = -2.5 instead of 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transaction tr(m_db);
        tr.start();
        Statement st(tr, QStringLiteral("select * from saldo_pedido(:xcoddh)"));
        st.setParameter(QStringLiteral("xcoddh"), c.coddh);
        st.openCursor();
        // One row must come back for an unknown, empty or null code too, since the caller reads
        // its value directly; the second fetch below checks that there is no more than one.
        ASSERT_TRUE(st.fetch());
        // Firebird reports names written without quotes in upper case, and the value is then read
        // by that name.
        EXPECT_EQ(st.column(0).name, QStringLiteral("SALDO"));
        EXPECT_NEAR(st.value(QStringLiteral("SALDO")).toDouble(), c.saldo, 1e-9);
        EXPECT_FALSE(st.fetch());
        st.closeCursor();
        tr.commit();
    }
}

TEST(SupportDatabase, TitleNumbersAlwaysGrow) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("support.fdb"));
    createSupportDatabase(path, QStringLiteral("SYSDBA"), {});
    Attachment db = attach(path);
    qlonglong last = 0;
    for (int i = 0; i < 3; ++i) {
        // gen_id adds the step and returns the new value, so each call uses up a number.
        const qlonglong n =
            scalar(db, QStringLiteral("select gen_id (numtitulo, 1) from rdb$database")).toLongLong();
        EXPECT_GT(n, last);
        last = n;
    }
    // A rolled-back transaction does not give its number back.
    {
        Transaction tr(db);
        tr.start();
        Statement st(tr, QStringLiteral("select gen_id (numtitulo, 1) from rdb$database"));
        st.openCursor();
        ASSERT_TRUE(st.fetch());
        st.closeCursor();
        tr.rollback();
    }
    // The rolled-back transaction has used up last + 1. If the loop ended at 3, that one took 4
    // and this call gets 5.
    EXPECT_EQ(scalar(db, QStringLiteral("select gen_id (numtitulo, 1) from rdb$database")).toLongLong(),
              last + 2);
    // The system tables hold names created without quotes in upper case, so they are compared in
    // upper case here.
    for (const char* table : {"BOLETO_CEDENTES", "DATA_BASE_RETORNO", "TIPOS_PREST"})
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = ?"),
                         {QString::fromLatin1(table)})
                      .toInt(),
                  1)
            << table;
}

TEST(CentreDatabase, ExistingDatabaseIsKeptUnlessReplacing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("centre.fdb"));
    CentreOptions noTitles;
    // Switches off a table that is otherwise created, as the replacement with the default value of
    // this option shows at the end.
    noTitles.withBoletoTitulos = false;
    createCentreDatabase(path, QStringLiteral("SYSDBA"), {}, noTitles);
    {
        // The block ends this attachment before createCentreDatabase is called for the same file
        // again.
        Attachment db = attach(path);
        // This row marks the first database. It must still be there after the refused call and be
        // gone after the replacement.
        exec(db, QStringLiteral("insert into cds (descricao, padrao) values ('VELDRA', 'SIM')"));
        EXPECT_EQ(
            scalar(db, QStringLiteral(
                           "select count(*) from rdb$relations where rdb$relation_name = 'BOLETO_TITULOS'"))
                .toInt(),
            0);
    }
    // Without replaceExisting the call throws instead of overwriting, and the count that follows
    // shows that the data was not touched before the exception.
    EXPECT_THROW(createCentreDatabase(path, QStringLiteral("SYSDBA"), {}), SchemaError);
    {
        Attachment db = attach(path);
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from cds")).toInt(), 1);
    }
    CentreOptions replace;
    replace.replaceExisting = true;
    createCentreDatabase(path, QStringLiteral("SYSDBA"), {}, replace);
    Attachment db = attach(path);
    // An empty table shows that the file was built anew and not just extended by the table that
    // was left out before.
    EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from cds")).toInt(), 0);
    EXPECT_EQ(scalar(db, QStringLiteral(
                             "select count(*) from rdb$relations where rdb$relation_name = 'BOLETO_TITULOS'"))
                  .toInt(),
              1);
    EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name in "
                                        "('PEDIDOS_SEM_ITENS', 'SALDO_PEDIDO', 'P_CARREGAMENTO1')"))
                  .toInt(),
              3);
}

} // namespace
} // namespace varnelo::schema::test
