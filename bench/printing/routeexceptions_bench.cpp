// Prints how the route queries' cost grows with the length of the exception list: the list
// applied to the rows read (what the module does) against one SQL condition per number (how it
// was done before), on an embedded centre database with a few hundred orders.
// Usage: bench_route_exceptions [orders]

#include "schema/schema.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/printing/printqueries.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

using namespace varnelo;
using namespace varnelo::printing;

namespace {

// Fills an embedded database with orders of one seller, then times two ways of leaving a list of
// order numbers out of the result. main creates the file, inserts the orders through exec and
// commits them before a second transaction reads them. LoadCommissionRows gets its list in the
// selection's Exceptions, while conditionPerNumber turns each number into SQL text and a bound
// parameter. Both loops print the rows found beside the time, so a change that alters the result
// shows next to its cost.
void exec(db::TInfoIBDatabase& conn, db::TInfoIBTransaction& tr, const QString& sql) {
    db::TInfoIBQuery q(&conn, &tr);
    q.setSQL(sql);
    q.ExecSQL();
}

// The former form: "m.pedido <> :XEXCECAOi" for every number, each bound by name.
qsizetype conditionPerNumber(db::TInfoIBDatabase& conn, db::TInfoIBTransaction& tr,
                             const std::vector<int>& numbers) {
    QString sql = QStringLiteral("select m.pedido from pedidos_mestre m where m.cod_vendedor = :XVENDEDOR");
    for (size_t i = 0; i < numbers.size(); ++i)
        sql += QStringLiteral(" and m.pedido <> :XEXCECAO%1").arg(i);
    // The statement ends up with one parameter per number plus the seller, so 4000 exceptions bind
    // 4001 parameters.
    db::TInfoIBQuery q(&conn, &tr);
    q.setSQL(sql);
    q.ParamByName(QStringLiteral("XVENDEDOR")).setAsInteger(7);
    for (size_t i = 0; i < numbers.size(); ++i)
        q.ParamByName(QStringLiteral("XEXCECAO%1").arg(i)).setAsInteger(numbers[i]);
    // The caller passes the same transaction on every call, so it is ended and started again to
    // run each select in a new one.
    tr.setActive(false);
    tr.setActive(true);
    q.OpenSQL();
    qsizetype rows = 0;
    for (q.first(); !q.eof(); q.next())
        ++rows;
    return rows;
}

// With the default 400 orders, numbered 1000000 to 1000399, the first 200 entries hit the even
// ones and later entries match nothing. conditionPerNumber then returns 200 rows for 1000, 2000
// and 4000 alike.
std::vector<int> exceptions(int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back(1000000 + i * 2); // every other one matches an order of the bench
    return v;
}

} // namespace

int main(int argc, char** argv) {
    // Text that is not a number makes atoi return 0, and then no orders are inserted.
    const int orders = argc > 1 ? std::atoi(argv[1]) : 400;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.fdb"));
    schema::createCentreDatabase(path, QStringLiteral("SYSDBA"), QString());
    db::TInfoIBDatabase conn;
    conn.setUseRegProps(false);
    conn.setDatabaseName(path);
    conn.setLogin(QStringLiteral("SYSDBA"), QStringLiteral("unused"));
    firebird::AttachOptions options;
    options.embeddedOnly = true;
    conn.setAttachOptions(options);
    conn.setConnected(true);
    {
        db::TInfoIBTransaction tr(&conn);
        tr.setActive(false);
        tr.StartWork();
        exec(conn, tr, QStringLiteral("insert into vendedores (codigo, nome) values (7, 'BENCH')"));
        for (int i = 0; i < orders; ++i) {
            const int n = 1000000 + i;
            exec(conn, tr,
                 QStringLiteral("insert into pedidos_mestre (pedido, data, coddh, cod_vendedor) values (%1, "
                                "'2026-12-10', 'B%1', 7)")
                     .arg(n));
            exec(conn, tr,
                 QStringLiteral(
                     "insert into pedidos_produtos (cod_pedido, sequencia, codigo, nome, tipo_pagamento, "
                     "quantidade, valor_unitario, valor_original) values (%1, 1, 1, 'PNEU', '1', 1, 1, 1)")
                     .arg(n));
        }
        // The transaction declared further down sees the inserted rows because they are committed
        // here.
        tr.CommitWork();
    }

    db::TInfoIBTransaction tr(&conn);
    RouteSelection s;
    // The inserted orders are dated 2026-12-10 and belong to seller 7, so the date range and the
    // seller code both take them in.
    s.DateFrom = QDate(2026, 12, 1);
    s.DateTo = QDate(2026, 12, 31);
    s.SellerCode = 7;
    std::printf("%d orders of one representative\n", orders);
    for (int count : {1000, 4000, 16000, 64000}) {
        s.Exceptions = exceptions(count);
        QElapsedTimer t;
        t.start();
        const size_t rows = LoadCommissionRows(conn, tr, s).size();
        std::printf("applied to the rows    %6d exceptions  %9.1f ms  %5zu rows\n", count,
                    t.nsecsElapsed() / 1e6, rows);
    }
    for (int count : {1000, 2000, 4000}) {
        QElapsedTimer t;
        t.start();
        const qsizetype rows = conditionPerNumber(conn, tr, exceptions(count));
        std::printf("one condition each     %6d exceptions  %9.1f ms  %5lld rows\n", count,
                    t.nsecsElapsed() / 1e6, static_cast<long long>(rows));
    }
    return 0;
}
