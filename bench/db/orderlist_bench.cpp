// The order list's statement (all filters on "TODOS", a date range that takes every header) over a
// demo centre with N orders, opened through TInfoIBQuery:
//   direct mode, against the server and embedded on a copy of the file,
//   the bare fetch of the same statement through the Firebird layer (rows read, nothing converted),
//   isql-fb running the statement with its output to /dev/null,
//   multi-tier mode through the gateway on loopback, compressed and plain.
// Prints the rows each path returned, the median of the runs and the ratios. isql-fb's output goes
// to /dev/null while it is timed, so its row count is its own, from one more run outside the rounds.
//
// Needs VARNELO_FB_HOST, VARNELO_FB_USER, VARNELO_FB_PASSWORD and VARNELO_FB_DATA (the private
// server). The demo centre is built once in VARNELO_FB_DATA/bench-orderlist-N and reused.
//
// usage: bench_db_orderlist [orders=100000] [runs=5] [only=0,1,...]   (only: the paths to time)

#include "host/gateway/gatewayserver.h"
#include "platform/firebird/attachment.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"
#include "schema/schema.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/db/uihooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace varnelo;

namespace {

// The one text that every path runs, kept without a closing semicolon because the programming
// interface takes none; the isql-fb files add it. QTD_FOLHAS adds two yes/no lookups per order:
// products with FILO B and K together give 1, B and M give 2, none of the four gives 0. The text
// is UTF-8 because of the accented literal, hence fromUtf8 wherever it becomes a QString.
const char* kOrderList =
    R"(SELECT PEDIDOS_PALM.PEDIDO, PEDIDOS_PALM.TIPO_PEDIDO, PEDIDOS_PALM.DATA, PEDIDOS_PALM.CODIGO_CLIENTE,
 CLIENTES.CPF_CNPJ, CLIENTES.NOME_RAZAO, CLIENTES.UF, CLIENTES.CIDADE AS CIDADECLIENTE,
 CLIENTES.TELEFONE_COMERCIAL AS TELEFONECLIENTE, PEDIDOS_PALM.TIPO_CLIENTE, PEDIDOS_PALM.CODIGO_VENDEDOR,
 VENDEDORES.NOME, PEDIDOS_MESTRE.VEND_EXTRA, PEDIDOS_PALM.PGTO, PEDIDOS_PALM.TOTAL AS TOTAL_ESPERADO,
 PEDIDOS_MESTRE.TOTAL AS TOTAL_REAL,
 CAST((CASE WHEN EXISTS (SELECT 1 FROM PEDIDOS_PRODUTOS PP JOIN PRODUTOS PR ON PR.CODIGO = PP.CODIGO_REFERENCIA
   WHERE PP.COD_PEDIDO = PEDIDOS_MESTRE.PEDIDO AND PR.FILO IN ('B', 'K')) THEN 1 ELSE 0 END) +
  (CASE WHEN EXISTS (SELECT 1 FROM PEDIDOS_PRODUTOS PP JOIN PRODUTOS PR ON PR.CODIGO = PP.CODIGO_REFERENCIA
   WHERE PP.COD_PEDIDO = PEDIDOS_MESTRE.PEDIDO AND PR.FILO IN ('M', 'O')) THEN 1 ELSE 0 END) AS INTEGER) AS QTD_FOLHAS,
 PEDIDOS_MESTRE.NUMERO_NFE, CAST(SUBSTRING(PEDIDOS_PALM.OBS FROM 1 FOR 3000) AS VARCHAR(3000)) AS OBS, CAST(NULL AS DATE) AS DATA_ABERTURA,
 PEDIDOS_PALM.STATUS, PEDIDOS_PALM.CODDH, PEDIDOS_MESTRE.BAIXADO, CLIENTES.FLAG, VENDEDORES.TELEVENDAS,
 PEDIDOS_PALM.LANCADO, PEDIDOS_PALM.CD, PEDIDOS_PALM.ARQUIVO_XML, PEDIDOS_PALM.LOTE_COMPLETO,
 PEDIDOS_MESTRE.IMPCARREG, PEDIDOS_MESTRE.AUTORIZACAO,
 COALESCE(PEDIDOS_MESTRE.RESERVA_ESTOQUE, 'NÃO') AS RESERVA_ESTOQUE
FROM PEDIDOS_PALM, CLIENTES, VENDEDORES, PEDIDOS_MESTRE
WHERE PEDIDOS_PALM.CODIGO_CLIENTE = CLIENTES.CODIGO AND PEDIDOS_PALM.CODIGO_VENDEDOR = VENDEDORES.CODIGO
 AND PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PALM.PEDIDO AND PEDIDOS_MESTRE.DATA BETWEEN '01/01/2000' AND '12/31/2100'
ORDER BY PEDIDOS_PALM.CODIGO_VENDEDOR, PEDIDOS_PALM.PEDIDO, PEDIDOS_PALM.DATA)";

// Shows no windows, so a run needs nobody to answer them, but passes error texts to stderr so that
// a failure does not go by unseen.
class SilentHooks : public db::UiHooks {
public:
    void showWait(const QString&) override {}
    void hideWait() override {}
    void information(const QString&) override {}
    void error(const QString& text) override { std::fprintf(stderr, "error box: %s\n", qPrintable(text)); }
};

// Takes a copy, so sorting leaves the caller's list in round order. It needs at least one element;
// with an even number it returns the upper of the two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Connects afresh on each call, so a timed run covers attaching, opening the query, loading its
// rows and also tearing everything down, since the timer is read after this function returns.
qint64 openDirect(const QString& database, const QString& user, const QString& password, bool embedded) {
    db::TInfoIBDatabase conn;
    conn.setUseRegProps(false);
    conn.setDatabaseName(database);
    conn.setLogin(user, password);
    if (embedded) {
        firebird::AttachOptions o;
        // Keeps the embedded path from falling back to a server, which would make the figure
        // measure something else.
        o.embeddedOnly = true;
        conn.setAttachOptions(o);
    }
    db::TInfoIBTransaction tr(&conn);
    db::TInfoIBQuery q(&conn, &tr);
    tr.setActive(false);
    tr.setActive(true);
    q.setSQL(QString::fromUtf8(kOrderList));
    q.OpenSQL();
    return q.recordCount();
}

// Runs the statement with the same connect-and-read cycle as openDirect() but only counts the
// rows. The difference between the two times is what the classes above the Firebird layer cost.
qint64 bareFetch(const QString& database, const QString& user, const QString& password, bool embedded) {
    firebird::AttachOptions o;
    o.embeddedOnly = embedded;
    firebird::Attachment att;
    att.attach(database, user, password, o);
    firebird::Transaction tr(att);
    tr.start();
    firebird::Statement st(tr, QString::fromUtf8(kOrderList));
    st.openCursor();
    qint64 n = 0;
    // Every row has to be fetched, not just the cursor opened, because the server may still be
    // producing rows while the client reads.
    while (st.fetch())
        ++n;
    st.closeCursor();
    tr.commit();
    return n;
}

// Shared by the timed run and the counting run, so both call the program in the same way. The
// password option is left out when there is none, as for the embedded copy; the database comes
// last because it is not an option.
QStringList isqlArgs(const QString& sqlFile, const QString& database, const QString& user,
                     const QString& password) {
    QStringList args{"-q", "-user", user};
    if (!password.isEmpty())
        args << "-password" << password;
    args << "-i" << sqlFile << database;
    return args;
}

// Returns -1 in place of a row count, since the output goes straight to the null device and is
// never seen here. main() replaces the value with the one from isqlCount() when the timing is
// over.
qint64 isql(const QString& sqlFile, const QString& database, const QString& user, const QString& password) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start("isql-fb", isqlArgs(sqlFile, database, user, password));
    // A limit of -1 means no limit. The default of QProcess is 30 seconds, which a large order
    // list could exceed.
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        std::fprintf(stderr, "isql-fb: %s\n", p.readAllStandardError().constData());
    return -1;
}

// The rows isql-fb reports for the statement (SET COUNT ON), its output read and dropped; -1 when
// it gives no count.
qint64 isqlCount(const QString& countFile, const QString& database, const QString& user,
                 const QString& password) {
    QProcess p;
    p.start("isql-fb", isqlArgs(countFile, database, user, password));
    QByteArray tail;
    while (p.waitForReadyRead(-1)) {
        tail += p.readAllStandardOutput();
        // The count comes at the end of the output, so only the tail is kept: past 8192 bytes it
        // is cut to the last 4096. Memory use stays small however many rows are printed.
        if (tail.size() > 8192)
            tail = tail.right(4096);
    }
    p.waitForFinished(-1);
    tail += p.readAllStandardOutput();
    // The last occurrence is taken, as the same words could also appear in the data. The 17 is the
    // length of "Records affected:", so "Records affected: 100000" leaves " 100000", which is
    // trimmed and converted.
    const qsizetype at = tail.lastIndexOf("Records affected:");
    return at < 0 ? -1 : tail.mid(at + 17).trimmed().split('\n').first().trimmed().toLongLong();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int orders = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    SilentHooks hooks;
    // hooks is declared first and so outlives this object, which refers to it.
    db::ScopedUiHooks scoped(hooks);

    const schema::ServerTarget server = schema::ServerTarget::fromEnvironment();
    const QString folder = server.dataFolder + QStringLiteral("/bench-orderlist-%1").arg(orders);
    const QString file = folder + QStringLiteral("/veldra.fdb");
    // The presence of the file is the only test. Changed options below do not reach a centre that
    // is already built; its folder has to be removed first. The number of orders is part of the
    // folder name, so each size has its own centre.
    if (!QFileInfo::exists(file)) {
        std::printf("building the demo centre with %d orders in %s ...\n", orders, qPrintable(folder));
        std::fflush(stdout);
        schema::DemoOptions o;
        o.orders = orders;
        o.otherCentreOrders = 10;
        o.linesPerOrder = 2;
        o.centres = 1;
        schema::createDemoSet(server, folder, o);
    }
    const QString onServer = server.databaseString(file);

    QTemporaryDir tmp;
    const QString sqlFile = tmp.filePath("orderlist.sql");
    {
        QFile f(sqlFile);
        f.open(QIODevice::WriteOnly);
        // isql-fb needs the semicolon to know where the statement ends. The inner block closes the
        // file, which writes it out before another process reads it.
        f.write(QByteArray(kOrderList) + ";\n");
    }
    const QString countFile = tmp.filePath("orderlist-count.sql");
    {
        QFile f(countFile);
        f.open(QIODevice::WriteOnly);
        // SET COUNT ON makes isql-fb print the line that isqlCount() looks for. It has a file of
        // its own, so the timed runs execute the bare statement.
        f.write("SET COUNT ON;\n" + QByteArray(kOrderList) + ";\n");
    }

    // Embedded on a copy: the server keeps its own file.
    const QString copy = tmp.filePath("veldra-copy.fdb");
    // This reads the database file directly, so the server's data folder must be reachable from
    // this machine under the same path. The copy lies in the temporary folder and goes away with
    // it.
    QFile::copy(file, copy);

    gateway::GatewayConfig config;
    // Port 0 lets the system choose a free one. The address is known only after start(), which is
    // why the lambda below asks gw for it.
    config.port = 0;
    config.threads = 4;
    config.maxResultBytes = qint64(1) << 30; // the whole order list in one answer
    config.databases.insert("veldra", onServer);
    gateway::GatewayServer gw(config, [](const std::string&) {});
    gw.start();
    // Writes the settings file anew on every call and closes it before the connection reads it.
    // Writing, connecting and fetching are all part of the timed figure, and the compressed and
    // plain paths differ only in the one property set before opening.
    const auto throughGateway = [&](bool compressed) {
        const QString ini = tmp.filePath("Zav.ini");
        QFile f(ini);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("[General]\r\nWebServerActive=1\r\nURLBase=" + QByteArray::fromStdString(gw.baseUrl()) +
                "\r\n");
        f.close();
        db::TInfoIBDatabase conn;
        conn.setHostSettings(std::make_shared<db::IniHostSettings>(ini));
        conn.InfoMultiTierProps().Compressed = compressed;
        conn.setDatabaseName("veldra");
        conn.setLogin(server.user, server.password);
        conn.open();
        db::TInfoIBQuery q(&conn);
        q.setSQL(QString::fromUtf8(kOrderList));
        q.OpenSQL();
        return qint64(q.recordCount());
    };

    // The paths take turns in every round, so a change in the machine's load hits them alike.
    const std::vector<std::pair<const char*, std::function<qint64()>>> paths{
        {"direct, server", [&] { return openDirect(onServer, server.user, server.password, false); }},
        {"bare fetch, server", [&] { return bareFetch(onServer, server.user, server.password, false); }},
        {"isql, server", [&] { return isql(sqlFile, onServer, server.user, server.password); }},
        {"direct, embedded", [&] { return openDirect(copy, "SYSDBA", {}, true); }},
        {"bare fetch, embedded", [&] { return bareFetch(copy, "SYSDBA", {}, true); }},
        {"isql, embedded", [&] { return isql(sqlFile, copy, "SYSDBA", {}); }},
        {"gateway, compressed", [&] { return throughGateway(true); }},
        {"gateway, plain", [&] { return throughGateway(false); }},
    };
    std::printf("order list over %d orders, median of %d rounds\n", orders, runs);
    // Without the third argument all paths are timed; with it, only those listed. The numbers are
    // positions in paths, so "0,3" times the direct path on the server and embedded. The same
    // positions are used for wanted, rows and times further down, so reordering the list means
    // changing those too.
    std::vector<bool> wanted(paths.size(), argc <= 3);
    if (argc > 3)
        for (const QString& i : QString::fromLocal8Bit(argv[3]).split(u','))
            if (i.toUInt() < paths.size())
                wanted[i.toUInt()] = true;
    // The 0.0 stands in for a path that is not timed, so that median() still has an element to
    // return. The first round clears it for every wanted path before the real times go in.
    std::vector<std::vector<double>> times(paths.size(), std::vector<double>{0.0});
    std::vector<std::vector<qint64>> rows(paths.size());
    for (int round = 0; round < runs; ++round)
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (!wanted[i])
                continue;
            if (round == 0)
                times[i].clear();
            QElapsedTimer timer;
            timer.start();
            // The whole call is timed, including its connection or the start of the isql-fb
            // process.
            const qint64 n = paths[i].second();
            times[i].push_back(double(timer.nsecsElapsed()) / 1e9);
            rows[i].push_back(n);
        }
    gw.stop();
    // The timed isql-fb runs recorded only -1, so their entries are replaced by one real count. It
    // is made after the last round so that it does not disturb the timing.
    if (wanted[2])
        rows[2] = {isqlCount(countFile, onServer, server.user, server.password)};
    if (wanted[5])
        rows[5] = {isqlCount(countFile, copy, "SYSDBA", {})};
    std::printf("  rows:\n");
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!wanted[i])
            continue;
        // Rows are compared over all rounds: equal lowest and highest values print as one number,
        // otherwise both are shown, as the times would then not describe the same work.
        const auto [low, high] = std::minmax_element(rows[i].begin(), rows[i].end());
        if (*low == *high)
            std::printf("    %-24s %lld\n", paths[i].first, static_cast<long long>(*low));
        else
            std::printf("    %-24s %lld to %lld (not the same in every round)\n", paths[i].first,
                        static_cast<long long>(*low), static_cast<long long>(*high));
    }
    // The fixed positions follow the order of paths: 0 to 2 on the server, 3 to 5 embedded, 6 and
    // 7 through the gateway.
    const double directServer = median(times[0]), bareServer = median(times[1]),
                 isqlServer = median(times[2]);
    const double directEmbedded = median(times[3]), bareEmbedded = median(times[4]),
                 isqlEmbedded = median(times[5]);
    const double gatewayZ = median(times[6]), gatewayPlain = median(times[7]);

    std::printf("\n%-44s %9s\n", "path", "seconds");
    std::printf("%-44s %9.3f\n", "direct, server (TInfoIBQuery.OpenSQL)", directServer);
    std::printf("%-44s %9.3f\n", "bare fetch, server", bareServer);
    std::printf("%-44s %9.3f\n", "isql-fb, server, output to /dev/null", isqlServer);
    std::printf("%-44s %9.3f\n", "direct, embedded (TInfoIBQuery.OpenSQL)", directEmbedded);
    std::printf("%-44s %9.3f\n", "bare fetch, embedded", bareEmbedded);
    std::printf("%-44s %9.3f\n", "isql-fb, embedded, output to /dev/null", isqlEmbedded);
    std::printf("%-44s %9.3f\n", "gateway on loopback, compressed", gatewayZ);
    std::printf("%-44s %9.3f\n", "gateway on loopback, plain", gatewayPlain);
    std::printf("\nratios\n");
    // A ratio above 1 means that the first-named path is slower: 3.0 s against 2.0 s prints 1.50.
    // A path that was not timed counts as 0, so ratios that involve it print as 0.00, inf or nan
    // and carry no meaning.
    std::printf("  direct / isql-fb        server %.2f   embedded %.2f\n", directServer / isqlServer,
                directEmbedded / isqlEmbedded);
    std::printf("  direct / bare fetch     server %.2f   embedded %.2f\n", directServer / bareServer,
                directEmbedded / bareEmbedded);
    std::printf("  bare fetch / isql-fb    server %.2f   embedded %.2f\n", bareServer / isqlServer,
                bareEmbedded / isqlEmbedded);
    // Both gateway figures are set against the direct path on the server, because the gateway
    // reads from that same server database and not from the embedded copy.
    std::printf("  gateway compressed / direct (server) %.2f\n", gatewayZ / directServer);
    std::printf("  gateway plain / direct (server)      %.2f\n", gatewayPlain / directServer);
    return 0;
}
