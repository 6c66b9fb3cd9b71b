// Builds the large demo set (default 200000 orders of about 10 lines in the default centre) in a
// temporary folder, embedded, and prints its build time and size, then the time of a few
// statements of the inbox on it.
//
//   bench_schema_demoset [--orders N] [--lines N] [--keep DIR]

#include "platform/firebird/attachment.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"
#include "schema/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace varnelo;

namespace {

// Creates a set of demo databases, reports how long that took and how large the files are, then
// opens the first centre's file and times statements on it. The selects go through the timed
// lambda in main, which calls drain to fetch every row in a transaction of its own. The values
// bound to them come partly from what createDemoSet returned, such as the first order, so the set
// must exist before anything is queried. The procedure at the end returns no rows and is timed
// separately.
double seconds(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

// Runs a select to its end; returns the rows.
int drain(firebird::Attachment& db, const QString& sql, const QVariantList& params = {}) {
    // Each call starts, prepares, fetches and commits afresh, so the time measured around it
    // covers all of these and not just the fetching.
    firebird::Transaction tr(db);
    tr.start();
    firebird::Statement st(tr, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParameter(i, params[i]);
    int rows = 0;
    st.openCursor();
    while (st.fetch())
        ++rows;
    // The cursor is closed while its transaction is still active, before the commit ends it.
    st.closeCursor();
    tr.commit();
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    schema::DemoOptions options;
    options.orders = 200000;
    options.linesPerOrder = 10;
    QString keep;
    const QStringList args = app.arguments();
    // Reads the arguments as pairs of name and value. An unknown name is skipped together with its
    // value, and a last name without a value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--orders"))
            options.orders = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--lines"))
            options.linesPerOrder = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--keep"))
            keep = args[i + 1];
    }
    // Deletes its folder when main returns. A set built under --keep lies outside it and stays on
    // disk.
    QTemporaryDir tmp;
    const QString folder = keep.isEmpty() ? tmp.filePath(QStringLiteral("demo")) : keep;

    QElapsedTimer t;
    t.start();
    const schema::DemoSet set = schema::createDemoSet(folder, options);
    const double build = seconds(t);
    qint64 bytes = 0;
    for (const QFileInfo& f : QDir(set.folder).entryInfoList({QStringLiteral("*.fdb")}, QDir::Files))
        bytes += f.size();
    // Refers into set, which therefore has to stay alive and hold at least one centre.
    const schema::DemoCentre& veldra = set.centres.front();
    const qint64 veldraBytes = QFileInfo(QDir(set.folder).filePath(veldra.fileName)).size();
    std::printf("demo set build: %.1f s, %d centres, %.1f MB in all\n", build, int(set.centres.size()),
                bytes / 1048576.0);
    // The lines are those of this centre, while the time is that of the whole set with its other
    // centres.
    std::printf("  %s: %d orders, %d lines, %.1f MB, %.0f lines/s overall\n", qPrintable(veldra.name),
                veldra.orders, veldra.lines, veldraBytes / 1048576.0, veldra.lines / build);

    firebird::Attachment db;
    firebird::AttachOptions embedded;
    embedded.embeddedOnly = true;
    db.attach(veldra.database, QStringLiteral("SYSDBA"), {}, embedded);
    // Comes from the same options the set was built with, not from a clock read here, so the
    // 30-day window is tied to the data.
    const QDate today = options.referenceDate;
    auto timed = [&](const char* name, const QString& sql, const QVariantList& params = {}) {
        QElapsedTimer q;
        q.start();
        const int rows = drain(db, sql, params);
        std::printf("  %-40s %8d rows %8.3f s\n", name, rows, seconds(q));
    };
    // Fills the place after BETWEEN with two quoted dates. Firebird reads dates with slashes as
    // month first: for 31 December 2026 the text is '12/01/2026' AND '12/31/2026'.
    const QString range = QStringLiteral("'%1' AND '%2'")
                              .arg(today.addDays(-30).toString(QStringLiteral("MM/dd/yyyy")),
                                   today.toString(QStringLiteral("MM/dd/yyyy")));
    timed("order list, 30 days, not launched",
          QStringLiteral("SELECT PEDIDOS_PALM.PEDIDO, PEDIDOS_PALM.CODDH, CLIENTES.NOME_RAZAO, "
                         "VENDEDORES.NOME, PEDIDOS_MESTRE.TOTAL, "
                         "CAST(SUBSTRING(PEDIDOS_PALM.OBS FROM 1 FOR 3000) AS VARCHAR(3000)) AS OBS FROM "
                         "PEDIDOS_PALM, CLIENTES, "
                         "VENDEDORES, PEDIDOS_MESTRE WHERE PEDIDOS_PALM.CODIGO_CLIENTE = CLIENTES.CODIGO AND "
                         "PEDIDOS_PALM.CODIGO_VENDEDOR = VENDEDORES.CODIGO AND PEDIDOS_MESTRE.PEDIDO = "
                         "PEDIDOS_PALM.PEDIDO AND "
                         "PEDIDOS_MESTRE.DATA BETWEEN %1 AND PEDIDOS_PALM.LANCADO = 'NÃO' "
                         "ORDER BY PEDIDOS_PALM.CODIGO_VENDEDOR, PEDIDOS_PALM.PEDIDO, PEDIDOS_PALM.DATA")
              .arg(range));
    timed("lines of one order",
          QStringLiteral("select * from pedidos_produtos where cod_pedido = ? order by sequencia"),
          {veldra.firstOrder});
    // Runs once, outside the timing, to look up the coddh that the next statement takes as its
    // parameter. If the order has no row the result is an empty string.
    const QString coddh = [&] {
        firebird::Transaction tr(db);
        tr.start();
        firebird::Statement st(tr, QStringLiteral("select coddh from pedidos_palm where pedido = ?"));
        st.setParameter(0, veldra.firstOrder);
        st.openCursor();
        // The value is taken while the cursor is still on the row, before it is closed.
        const QString v = st.fetch() ? st.value(0).toString() : QString();
        st.closeCursor();
        tr.commit();
        return v;
    }();
    timed("saldo_pedido", QStringLiteral("select * from saldo_pedido(?)"), {coddh});
    timed("products in orders, one product",
          QStringLiteral(
              "select pedidos_mestre.pedido, sum(pedidos_produtos.quantidade) from pedidos_mestre, "
              "pedidos_produtos where "
              "pedidos_mestre.pedido = pedidos_produtos.cod_pedido and pedidos_mestre.baixado = 'NÃO' and "
              "pedidos_produtos.codigo_referencia = ? group by 1 order by 2 desc"),
          {1000001});
    timed("open loads",
          QStringLiteral(
              "select distinct (carregamento ||' | '|| data_abertura ||' | '|| veiculo ||' | '|| motorista) "
              "as carregamento from lotes_mestre where (status <> 'BAIXADO') and (fechado = 'NÃO') and "
              "(carregamento > 0) order by data_abertura"));
    {
        // Run at every start of the inbox.
        QElapsedTimer q;
        // The time includes starting and committing the transaction. The empty 13-character column
        // stands where the other lines print 8 digits and the word rows, which keeps the seconds
        // aligned.
        q.start();
        firebird::Transaction tr(db);
        tr.start();
        tr.executeImmediate(QStringLiteral("execute procedure pedidos_sem_itens"));
        tr.commit();
        std::printf("  %-40s %13s %8.3f s\n", "pedidos_sem_itens", "", seconds(q));
    }
    // Detaches before tmp goes out of scope, so the database file is no longer open when its
    // folder is deleted.
    db.detach();
    return 0;
}
