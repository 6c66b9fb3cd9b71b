// The order list of the main window on one centre of a large demo set (embedded):
//   LoadOrders (statement, fetch, totals) plus the grid's first paint, against isql-fb running
//   the generated statement with its output to /dev/null (median of the rounds, and the ratios).
//   isql-fb starts and connects on every run, so the list connects anew in its time too, and both
//   sides are also given without connecting (isql-fb's start and connect timed on a one-row
//   statement). The list and the two isql-fb runs take turns in every round;
//   the index sort by client name and the query re-sort by the same column;
//   the memory the loaded list holds (used, and reserved for growth).
//
// usage: bench_inbox_orderlist [orders=40000] [days=30] [runs=5] [folder]
// The demo orders spread over 60 days, so a window of 30 days holds about half of them. isql-fb
// reads a copy of the centre's file, embedded like the list itself.

#include "host/zav/cachedtablewriter.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/firebird/attachment.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/scriptedprompts.h"
#include "schema/schema.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/inbox/gridsorter.h"
#include "src/inbox/orderinbox.h"
#include "src/inbox/orderlist.h"
#include "src/inbox/orderlistquery.h"
#include "src/inbox/tformprincipal.h"
#include "src/plugin/cachedtables.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace varnelo;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double isql(const QString& sqlFile, const QString& database) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start("isql-fb", {"-q", "-user", "SYSDBA", "-i", sqlFile, database});
    p.waitForFinished(-1);
    const double s = t.nsecsElapsed() / 1e9;
    if (p.exitCode() != 0)
        std::fprintf(stderr, "isql-fb: %s\n", p.readAllStandardError().constData());
    return s;
}

void writeScript(const QString& file, const QString& sql) {
    QFile f(file);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write((sql + ";\n").toUtf8());
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int orders = argc > 1 ? std::atoi(argv[1]) : 40000;
    const int days = argc > 2 ? std::atoi(argv[2]) : 30;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const QString folder = argc > 4
                               ? QString::fromLocal8Bit(argv[4])
                               : QDir::tempPath() + QStringLiteral("/varnelo-bench-inbox-%1").arg(orders);

    // The demo set (kept between runs) and the host's files beside it.
    schema::DemoSet demo;
    const QString db = folder + "/db";
    if (QFile::exists(db + "/veldra.fdb")) {
        demo.folder = db;
        demo.user = "SYSDBA";
        demo.centres.append({"VELDRA", db + "/veldra.fdb", "veldra.fdb", true, orders, 0, 1000001});
        demo.supportDatabase = db + "/support.fdb";
    } else {
        std::printf("building the demo set with %d orders in %s ...\n", orders, qPrintable(db));
        schema::DemoOptions o;
        o.orders = orders;
        o.otherCentreOrders = 10;
        o.centres = 2;
        demo = schema::createDemoSet(db, o);
    }
    QDir().mkpath(folder + "/drive_c/Zav/Bin");
    QDir().mkpath(folder + "/host");
    qputenv("ZAV_DRIVE_C", (folder + "/drive_c").toLocal8Bit());
    qputenv("ZAV_HOST_DIR", (folder + "/host").toLocal8Bit());
    {
        QFile ini(folder + "/drive_c/Zav/Bin/Zav.ini");
        ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
        ini.write(("[General]\r\nStoreDefault=VELDRA\r\nDBSuporte=" + demo.supportDatabase +
                   "\r\nWebServerActive=0\r\n")
                      .toLatin1());
        firebird::Attachment a;
        a.attach(demo.centres[0].database, demo.user, demo.password);
        zavhost::CachedTableWriter(folder + "/host/TempData").writeAll(a);
        a.detach();
    }

    // isql-fb gets its own copy: an embedded database is locked by the engine of the process that opened it.
    const QString isqlCopy = folder + "/isql-veldra.fdb";
    QFile::remove(isqlCopy);
    QFile::copy(demo.centres[0].database, isqlCopy);

    ui::ScriptedPrompts prompts;
    inbox::TFormPrincipal form(nullptr, &prompts);
    form.resize(1280, 800);
    form.connectMain(demo.centres[0].database, demo.user, demo.password);
    form.showFirstPage();
    form.loadCentres(plugin::OpenCachedTable("seg07.data"), "VELDRA");
    form.setDateFilters(plugin::ServerDate());
    form.checkAllStatuses();
    form.resetSearchKinds();
    auto* inboxParts = new inbox::OrderInbox(form);
    inbox::OrderList& list = inboxParts->list();
    list.selection().setFilePath(folder + "/CAIXAENTRADA.selist");
    list.FillSellerFilters();
    form.findChild<QComboBox*>("CLancado")->setCurrentText("TODOS");
    form.findChild<QComboBox*>("CBaixado")->setCurrentText("TD");
    form.findChild<QDateEdit*>("Data1")->setDate(plugin::ServerDate().addDays(-days));
    form.show();
    QTableView* grid = form.Grade1();

    const QString sqlFile = folder + "/orderlist.sql";
    writeScript(sqlFile, inbox::OrderListQuery::build(list.currentFilters()).sql);
    const QString connectFile = folder + "/connect.sql";
    writeScript(connectFile, "select 1 from rdb$database");

    std::vector<double> connect, load, paint, viaIsql, isqlConnect, indexSort, reSort;
    db::TInfoIBQuery& q = form.Qry_Pedidos();
    const std::vector<std::function<void()>> turns{
        [&] {
            QElapsedTimer t;
            t.start();
            form.connectMain(demo.centres[0].database, demo.user, demo.password);
            const double connected = t.nsecsElapsed() / 1e9;
            list.LoadOrders();
            const double loaded = t.nsecsElapsed() / 1e9;
            grid->grab(); // the first paint of the visible rows
            connect.push_back(connected);
            load.push_back(loaded - connected);
            paint.push_back(t.nsecsElapsed() / 1e9 - connected);
        },
        [&] { viaIsql.push_back(isql(sqlFile, isqlCopy)); },
        [&] { isqlConnect.push_back(isql(connectFile, isqlCopy)); },
    };
    for (int r = 0; r < runs; ++r) {
        for (std::size_t k = 0; k < turns.size(); ++k)
            turns[(k + std::size_t(r)) % turns.size()]();

        QElapsedTimer t;
        t.start();
        inbox::GridSorter::indexSort(q, "NOME_RAZAO", false, prompts);
        grid->grab();
        indexSort.push_back(t.nsecsElapsed() / 1e9);

        t.restart();
        inbox::GridSorter::querySort(q, QString::number(q.fieldByName("NOME_RAZAO")->fieldNo()), prompts);
        grid->grab();
        reSort.push_back(t.nsecsElapsed() / 1e9);
    }
    list.LoadOrders();

    std::printf("order list of %d orders (centre of %d, %d days), median of %d rounds, seconds\n",
                q.recordCount(), orders, days, runs);
    const double withConnect = median(connect) + median(paint);
    const double isqlBare = median(viaIsql) - median(isqlConnect);
    std::printf("%-46s %9.3f\n", "connect (embedded, cold)", median(connect));
    std::printf("%-46s %9.3f\n", "LoadOrders (statement, fetch, totals)", median(load));
    std::printf("%-46s %9.3f\n", "LoadOrders + first paint of the grid", median(paint));
    std::printf("%-46s %9.3f\n", "isql-fb, same statement, output to /dev/null", median(viaIsql));
    std::printf("%-46s %9.3f\n", "isql-fb start + connect + one row", median(isqlConnect));
    std::printf("%-46s %9.2f\n", "ratio connect + LoadOrders + paint / isql-fb",
                withConnect / median(viaIsql));
    std::printf("%-46s %9.2f\n", "ratio without connecting on either side", median(paint) / isqlBare);
    std::printf("%-46s %9.3f\n", "index sort by NOME_RAZAO (+ paint)", median(indexSort));
    std::printf("%-46s %9.3f\n", "query re-sort by NOME_RAZAO (+ paint)", median(reSort));
    std::printf("%-46s %9.1f\n", "memory of the loaded list, used, MiB", q.memoryUsed() / 1048576.0);
    std::printf("%-46s %9.1f\n", "memory of the loaded list, reserved, MiB", q.memoryUsage() / 1048576.0);
    std::printf("%-46s %9.0f\n", "memory used per order, bytes",
                double(q.memoryUsed()) / std::max(1, q.recordCount()));
    std::printf("prompts shown: %d\n", int(prompts.shown().size()));
    return 0;
}
