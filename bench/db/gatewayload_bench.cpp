// The gateway program under load: 32 client threads, each with its own query object, send small
// selects (one row by primary key) until 10000 requests are done. Prints throughput, latency
// percentiles, the number of failed requests, and the gateway's resident memory as the requests
// accumulate.
//
// Needs the private server (VARNELO_FB_HOST, VARNELO_FB_USER, VARNELO_FB_PASSWORD, VARNELO_FB_DATA).
//
// usage: bench_db_gatewayload [requests=10000] [clients=32]

#include "platform/firebird/attachment.h"
#include "src/db/tzavappdataset.h"
#include "src/db/uihooks.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using namespace varnelo;
using Clock = std::chrono::steady_clock;

namespace {

class SilentHooks : public db::UiHooks {
public:
    void showWait(const QString&) override {}
    void hideWait() override {}
    void information(const QString&) override {}
    void error(const QString&) override {}
};

QString env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) {
        std::fprintf(stderr, "missing %s\n", name);
        std::exit(2);
    }
    return QString::fromLocal8Bit(v);
}

long rssKiB(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const auto m = QRegularExpression("VmRSS:\\s+(\\d+)").match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int total = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int clients = argc > 2 ? std::atoi(argv[2]) : 32;
    const QString host = env("VARNELO_FB_HOST"), user = env("VARNELO_FB_USER"), password = env("VARNELO_FB_PASSWORD");
    const QString database = host + u':' + env("VARNELO_FB_DATA") + "/gatewayload-" +
                             QUuid::createUuid().toString(QUuid::Id128).left(12) + ".fdb";
    {
        firebird::Attachment att;
        att.create(database, user, password);
        att.executeImmediate("create table vendedores (codigo integer not null primary key, nome varchar(50), "
                             "funcao varchar(20), ativo varchar(3))");
        att.executeImmediate("execute block as declare i integer = 0; begin while (i < 200) do begin i = i + 1; "
                             "insert into vendedores values (:i, 'VENDEDOR ' || :i, 'VENDEDOR', 'SIM'); end end");
        att.detach();
    }

    QTemporaryDir tmp;
    const QString cfg = tmp.filePath("gateway.ini");
    {
        QFile f(cfg);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("[gateway]\nport = 0\nthreads = %1\n[databases]\nveldra = %2\n")
                    .arg(clients)
                    .arg(database)
                    .toUtf8());
    }
    QProcess gw;
    gw.setProgram(VARNELO_GATEWAY_BINARY);
    gw.setArguments({"--config", cfg});
    gw.setStandardErrorFile(QProcess::nullDevice()); // one log line per request
    gw.start();
    gw.waitForStarted();
    QString out;
    for (int i = 0; i < 100 && !out.contains("listening"); ++i) {
        gw.waitForReadyRead(100);
        out += QString::fromUtf8(gw.readAllStandardOutput());
    }
    const QString base = QRegularExpression("listening on (\\S+)").match(out).captured(1);
    if (base.isEmpty()) {
        std::fprintf(stderr, "gateway did not start\n");
        return 1;
    }
    const qint64 pid = gw.processId();

    std::atomic<int> next{0}, done{0}, errors{0};
    std::mutex m;
    std::vector<double> latencies;
    latencies.reserve(std::size_t(total));
    std::vector<std::pair<int, long>> memory{{0, rssKiB(pid)}};
    std::atomic<bool> finished{false};
    std::thread sampler([&] {
        int lastMark = 0;
        while (!finished) {
            const int d = done;
            if (d - lastMark >= total / 10) {
                lastMark = d;
                std::lock_guard lock(m);
                memory.emplace_back(d, rssKiB(pid));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            SilentHooks hooks;
            db::TZavAppDataSet ds;
            ds.setUiHooks(&hooks);
            ds.setURL(base);
            ds.setDataBaseName("veldra");
            ds.setUser(user);
            ds.setPassword(password);
            std::vector<double> mine;
            for (int i = next++; i < total; i = next++) {
                const auto t0 = Clock::now();
                try {
                    ds.FetchFromGateway(QStringLiteral("select codigo, nome, funcao from vendedores where codigo = %1")
                                            .arg(1 + (i + c) % 200),
                                        false);
                    if (ds.recordCount() != 1)
                        ++errors;
                } catch (const std::exception& e) {
                    if (errors++ < 5)
                        std::fprintf(stderr, "request %d: %s\n", i, e.what());
                }
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                ++done;
            }
            std::lock_guard lock(m);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    for (auto& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    finished = true;
    sampler.join();
    memory.emplace_back(total, rssKiB(pid));

    std::sort(latencies.begin(), latencies.end());
    const auto pct = [&](double p) { return latencies[std::min(latencies.size() - 1, std::size_t(p * latencies.size()))]; };
    std::printf("gateway load: %d requests, %d clients, small selects by primary key\n", total, clients);
    std::printf("  time %.2f s, throughput %.0f requests/s, errors %d\n", seconds, total / seconds, errors.load());
    std::printf("  latency ms: p50 %.1f  p95 %.1f  p99 %.1f  max %.1f\n", pct(0.50), pct(0.95), pct(0.99),
                latencies.back());
    std::printf("  gateway resident memory (KiB) after N requests:");
    for (const auto& [n, kib] : memory)
        std::printf(" %d:%ld", n, kib);
    std::printf("\n");

    gw.terminate();
    gw.waitForFinished(10000);
    try {
        firebird::Attachment att;
        att.attach(database, user, password);
        att.dropDatabase();
    } catch (...) {
    }
    return errors == 0 ? 0 : 1;
}
