// Direct-mode fetch of a 100000-row table shaped like the order list (32 columns of mixed types)
// from an embedded database in a temporary folder:
//   (a) fetchIntoDataSet into a TClientDataSet,
//   (b) the bare OO API: fetchNext into the message buffer, no conversion,
//   (c) isql-fb running the same statement with its output to /dev/null.
// Every path connects and disconnects inside its time, as isql-fb does; connecting alone is timed
// too (through the Firebird layer, and isql-fb on a one-row statement), so the ratios are given
// with connecting and without it. The paths take turns in every round, each round starting with
// another, so a change in the machine's load hits them alike; the first round only warms up.
// Prints the median of the rounds of each and the ratios a/c, b/c and a/b.
//
// usage: bench_firebird_fetch [rows=100000] [runs=5]

#include "platform/dataset/tclientdataset.h"
#include "platform/firebird/attachment.h"
#include "platform/firebird/datasetfetch.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <firebird/Interface.h>
#include <functional>
#include <vector>

using namespace varnelo;

namespace {

// The insert in fillBlock names no columns, so its 32 values bind to these by position. Adding,
// dropping or moving a column here means changing that list in step, and kSelect as well, which
// names the columns it reads.
const char* kTable = R"(create table pedidos_lista (
  pedido integer not null primary key, tipo_pedido varchar(15), data date, codigo_cliente integer,
  cpf_cnpj varchar(18), nome_razao varchar(60), uf char(2), cidadecliente varchar(40),
  telefonecliente varchar(20), tipo_cliente char(1), codigo_vendedor integer, nome varchar(40),
  vend_extra integer, pgto varchar(2), total_esperado numeric(15,2), total_real numeric(15,2),
  qtd_folhas integer, numero_nfe integer, obs varchar(3000), data_abertura timestamp,
  status varchar(10), coddh varchar(25), baixado varchar(3), flag varchar(10), televendas varchar(3),
  lancado varchar(3), cd varchar(10), arquivo_xml varchar(60), lote_completo varchar(3),
  impcarreg integer, autorizacao varchar(200), reserva_estoque varchar(3)))";

// One EXECUTE BLOCK fills the table; texts vary in length, about one row in ten has NULLs.
QString fillBlock(int rows) {
    // The counter goes up before the insert, so keys run from 1 to rows, and a count of zero or
    // less inserts nothing. The values derive from the counter alone, so the same count gives the
    // same table. Row 35, for one, has no obs (35 mod 5 = 0) but has a data_abertura (35 mod 7 =
    // 0), and its vend_extra is 35 mod 5 = 0, not NULL.
    return QStringLiteral(R"(execute block as
declare i integer = 0;
begin
  while (i < %1) do
  begin
    i = i + 1;
    insert into pedidos_lista values (
      :i,
      case mod(:i, 4) when 0 then 'VENDA' when 1 then 'TROCA' when 2 then 'TRANSFERENCIA' else 'MOSTRUARIO' end,
      dateadd(-mod(:i, 400) day to date '2026-12-01'),
      mod(:i * 7, 20000) + 1,
      lpad(mod(:i * 7919, 99999999999), 11, '0'),
      'CLIENTE ' || :i || ' COMÉRCIO DE PNEUS E BICICLETAS LTDA',
      case mod(:i, 3) when 0 then 'SP' when 1 then 'MG' else 'PR' end,
      'SÃO JOSÉ DO RIO PRETO ' || mod(:i, 50),
      '(17) 3' || lpad(mod(:i, 10000000), 7, '0'),
      case mod(:i, 2) when 0 then 'J' else 'F' end,
      mod(:i, 60) + 1,
      'VENDEDOR ' || mod(:i, 60),
      case when mod(:i, 10) = 0 then null else mod(:i, 5) end,
      case mod(:i, 3) when 0 then 'DN' when 1 then 'CH' else 'DP' end,
      mod(:i * 13, 100000) / 7.0,
      mod(:i * 17, 100000) / 3.0,
      mod(:i, 3),
      case when mod(:i, 3) = 0 then null else 100000 + :i end,
      case when mod(:i, 5) = 0 then null else 'PS: Imposto Incluso. Entregar pela manhã; cliente ' || :i end,
      case when mod(:i, 7) = 0 then dateadd(mod(:i, 86400) second to timestamp '2026-11-01 08:00:00') else null end,
      case mod(:i, 5) when 0 then 'APTO' when 1 then 'IMPRESSO' when 2 then 'SEPARADO' when 3 then 'CARREGADO' else 'ANALISANDO' end,
      lpad(:i, 18, '0') || '-' || mod(:i, 3),
      case mod(:i, 2) when 0 then 'SIM' else 'NÃO' end,
      case mod(:i, 4) when 0 then 'ANALISE' else null end,
      'NÃO', 'NÃO', 'CD' || mod(:i, 3),
      'pedido_' || :i || '.xml',
      'SIM',
      mod(:i, 2),
      case when mod(:i, 9) = 0 then 'Autorizado por GERENTE em 01/12/2026 - limite de crédito excedido' else null end,
      case when mod(:i, 6) = 0 then null else 'SIM' end);
  end
end)")
        .arg(rows);
}

// All three fetch paths run this same text, otherwise their ratios would compare different work.
// It holds a non-ASCII letter in UTF-8, so callers that need a QString decode it with fromUtf8.
// The coalesce turns the NULL of each sixth row into a value.
const char* kSelect =
    "select pedido, tipo_pedido, data, codigo_cliente, cpf_cnpj, nome_razao, uf, cidadecliente, "
    "telefonecliente, tipo_cliente, codigo_vendedor, nome, vend_extra, pgto, total_esperado, total_real, "
    "qtd_folhas, numero_nfe, substring(obs from 1 for 3000) as obs, data_abertura, status, coddh, baixado, "
    "flag, televendas, lancado, cd, arquivo_xml, lote_completo, impcarreg, autorizacao, "
    "coalesce(reserva_estoque, 'NÃO') as reserva_estoque from pedidos_lista order by pedido";

// Takes a copy because it sorts. With an even count it returns the upper of the two middle values:
// 1, 2, 3, 4 gives v[2] = 3. An empty list, as left by runs = 0, gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The create and both attaches through the Firebird layer share these options, so the timed
// connects differ only in what follows them.
firebird::AttachOptions embedded() {
    firebird::AttachOptions o;
    o.embeddedOnly = true;
    return o;
}

// (b): attach, prepare, open, fetchNext until the end, detach; nothing is read out of the buffer.
qint64 bareFetch(const QString& path, double& seconds) {
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    // The wrapper turns an error status into an FbException, which is why the calls below check no
    // result. It does not own the status object, so dispose() at the end has to run on the success
    // and the failure path alike.
    ThrowStatusWrapper status(master->getStatus());
    qint64 rows = 0;
    IAttachment* att = nullptr;
    try {
        QElapsedTimer timer;
        timer.start();
        IUtil* util = master->getUtilInterface();
        IXpbBuilder* dpb = util->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
        // Limits this attach to the engine loaded into the process, so no network provider is
        // tried. The name is that of the engine plugin and must match the installed Firebird.
        dpb->insertString(&status, isc_dpb_config, "Providers=Engine12");
        IProvider* prov = master->getDispatcher();
        const QByteArray file = QFile::encodeName(path);
        // The parameter bytes belong to dpb, so it may be disposed only after this call has read
        // them.
        att = prov->attachDatabase(&status, file.constData(), dpb->getBufferLength(&status),
                                   dpb->getBuffer(&status));
        dpb->dispose();
        prov->release();
        ITransaction* tra = att->startTransaction(&status, 0, nullptr);
        const QByteArray sql = QByteArray(kSelect);
        // Length 0 means the text ends at its null byte. Prefetching the metadata brings the
        // output description along with the prepare, ready for getOutputMetadata.
        IStatement* stmt = att->prepare(&status, tra, 0, sql.constData(), SQL_DIALECT_V6,
                                        IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* meta = stmt->getOutputMetadata(&status);
        // Rounds the message length up to whole 64-bit words, which also aligns the buffer for the
        // widest fields: 13 bytes give (13 + 7) / 8 = 2 words, or 16 bytes.
        std::vector<std::uint64_t> buffer((meta->getMessageLength(&status) + 7) / 8);
        // Handing back the statement's own output format means the engine has no field to convert,
        // which is what makes this path the lower bound.
        IResultSet* rs = stmt->openCursor(&status, tra, nullptr, nullptr, meta, 0);
        // Every row overwrites the same buffer. The end of the data is a result code that stops
        // the loop, while an error leaves it as an exception.
        while (rs->fetchNext(&status, buffer.data()) == IStatus::RESULT_OK)
            ++rows;
        // A close, free, commit or detach that succeeds also gives up its interface, so none of
        // these gets a release() afterwards. The order runs from the cursor outwards to the
        // connection.
        rs->close(&status);
        meta->release();
        stmt->free(&status);
        tra->commit(&status);
        att->detach(&status);
        // Cleared so that the handler below cannot release an attachment that detach() has already
        // given up.
        att = nullptr;
        seconds = timer.nsecsElapsed() / 1e9;
    } catch (const FbException& e) {
        char text[1024];
        master->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
        std::fprintf(stderr, "bare fetch failed: %s\n", text);
        if (att)
            att->release();
        // No row count is negative, so the caller's comparison fails and the program stops instead
        // of using a time from a broken run.
        rows = -1;
    }
    status.dispose();
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bench.fdb"));

    // The fill, intoDataSet and connectOnly share this timer, each restarting it. That works
    // because the paths run one after another; bareFetch and runIsql keep their own.
    QElapsedTimer timer;
    timer.start();
    {
        // The block ends this attachment's life before isql-fb, a separate process, has to open
        // the same file, which an embedded engine may keep locked.
        firebird::Attachment a;
        a.create(path, QStringLiteral("SYSDBA"), QString(), 8192, QStringLiteral("WIN1252"), embedded());
        a.executeImmediate(QString::fromLatin1(kTable));
        a.executeImmediate(fillBlock(rows));
    }
    std::printf("filled %d rows x 32 columns in %.2f s (one EXECUTE BLOCK)\n", rows,
                timer.nsecsElapsed() / 1e9);

    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) {
        std::fprintf(stderr, "isql-fb not found\n");
        return 1;
    }
    // Returns the full path of the script. The QFile closes as the lambda returns, so the text is
    // on disk before isql-fb reads it, and the added semicolon ends the statement for isql.
    const auto writeScript = [&](const char* name, const QString& sql) {
        const QString file = QDir(dir.path()).filePath(QString::fromLatin1(name));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(sql.toLatin1() + ";\n"); // code page 1252, as the database stores it
        return file;
    };
    const QString script = writeScript("q.sql", QString::fromUtf8(kSelect));
    const QString connectScript = writeScript("connect.sql", QStringLiteral("select 1 from rdb$database"));
    // The time covers the start of the process, its connect, the statement and its exit, which is
    // why connectScript is timed the same way to be subtracted later.
    const auto runIsql = [&](const QString& file) {
        QProcess p;
        p.setStandardOutputFile(QStringLiteral("/dev/null"));
        p.setStandardErrorFile(QStringLiteral("/dev/null"));
        QElapsedTimer t;
        t.start();
        p.start(isql, {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"), file, path});
        // -1 waits without limit; the default would give up after 30 seconds, which a large table
        // could exceed.
        p.waitForFinished(-1);
        const double seconds = t.nsecsElapsed() / 1e9;
        // Stops the bench, since a run that broke off early would enter the medians as a fast one.
        if (p.exitCode() != 0) {
            std::fprintf(stderr, "isql-fb failed (%d)\n", p.exitCode());
            std::exit(1);
        }
        return seconds;
    };

    // -1 means no count yet. The first intoDataSet call sets it, and later runs of both fetch
    // paths must return the same number.
    qint64 fetched = -1;
    double heldMb = 0;
    const auto intoDataSet = [&] {
        dataset::TClientDataSet ds; // emptied after the time is taken
        timer.restart();
        qint64 n;
        {
            firebird::Attachment att;
            att.attach(path, QStringLiteral("SYSDBA"), QString(), embedded());
            {
                // The inner block ends the statement and the transaction before att.detach(), as
                // both were built on that connection.
                firebird::Transaction t(att);
                t.start();
                firebird::Statement s(t, QString::fromUtf8(kSelect));
                n = firebird::fetchIntoDataSet(s, ds);
                t.commit();
            }
            att.detach();
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        // Read after the time is taken, so measuring the memory costs the path nothing. Each run
        // overwrites it, and the last one is printed.
        heldMb = ds.memoryUsed() / 1048576.0;
        if (fetched >= 0 && n != fetched) {
            std::fprintf(stderr, "fetch into the dataset returned %lld rows, not %lld\n", (long long)n,
                         (long long)fetched);
            std::exit(1);
        }
        fetched = n;
        return seconds;
    };
    const auto bare = [&] {
        double seconds = 0;
        const qint64 n = bareFetch(path, seconds);
        if (n != fetched) {
            std::fprintf(stderr, "bare fetch returned %lld rows, not %lld\n", (long long)n,
                         (long long)fetched);
            std::exit(1);
        }
        return seconds;
    };
    // The baseline taken off (a) and also off (b), although (b) connects through the bare API.
    const auto connectOnly = [&] {
        timer.restart();
        firebird::Attachment att;
        att.attach(path, QStringLiteral("SYSDBA"), QString(), embedded());
        att.detach();
        return timer.nsecsElapsed() / 1e9;
    };
    // The order is fixed: the results are read back by index below, 0 to 2 for (a) to (c), 3 and 4
    // for the two connect baselines.
    const std::vector<std::function<double()>> paths{intoDataSet, bare, [&] { return runIsql(script); },
                                                     connectOnly, [&] { return runIsql(connectScript); }};
    std::vector<std::vector<double>> times(paths.size());
    intoDataSet(); // the row count the others are checked against
    // Counts to runs inclusive, so runs = 5 makes six rounds, of which round 0 is run but not
    // recorded.
    for (int run = 0; run <= runs; ++run) {
        for (std::size_t k = 0; k < paths.size(); ++k) {
            // Shifts the start by one path a round: in round 2 the order is 2, 3, 4, 0, 1, as k =
            // 3 gives (3 + 2) % 5 = 0.
            const std::size_t i = (k + std::size_t(run)) % paths.size();
            const double seconds = paths[i]();
            if (run > 0)
                times[i].push_back(seconds);
        }
    }
    std::printf("dataset: %lld rows, 32 fields, %.1f MB used\n", (long long)fetched, heldMb);
    const std::vector<double> a = times[0], b = times[1], c = times[2];
    const double a0 = median(times[3]), c0 = median(times[4]);
    const double ma = median(a), mb = median(b), mc = median(c);
    std::printf("median of %d rounds, %lld rows, connecting and disconnecting included:\n", runs,
                (long long)fetched);
    std::printf("  (a) fetch into TClientDataSet  %.3f s\n", ma);
    std::printf("  (b) bare OO API fetch          %.3f s\n", mb);
    std::printf("  (c) isql-fb > /dev/null        %.3f s\n", mc);
    std::printf("  connect + disconnect: Firebird layer %.3f s, isql-fb start + connect + one row %.3f s\n",
                a0, c0);
    std::printf("  a/c = %.2f   b/c = %.2f   a/b = %.2f\n", ma / mc, mb / mc, ma / mb);
    // Each side loses its own baseline. With ma = 1.2, a0 = 0.2, mc = 2.1 and c0 = 0.1, a/c
    // becomes 1.0 / 2.0 = 0.50.
    std::printf("  without connecting:  a/c = %.2f   b/c = %.2f   a/b = %.2f\n", (ma - a0) / (mc - c0),
                (mb - a0) / (mc - c0), (ma - a0) / (mb - a0));
    return 0;
}
