// The gateway program under load: 32 client threads, each with its own query object, send small
// selects (one row by primary key) until 10000 requests are done. Prints throughput, latency
// percentiles, the number of failed requests, the slowest requests (when they started and what the
// gateway's log says it spent on the slowest), and the gateway's resident memory as the requests
// accumulate.
//
// Fails (exit 1) on a failed request, or when the gateway's resident memory grows by more than
// the bound between the end of the first thousand requests and the end of the last.
//
// Needs the private server (VARNELO_FB_HOST, VARNELO_FB_USER, VARNELO_FB_PASSWORD, VARNELO_FB_DATA).
//
// usage: bench_db_gatewayload [requests=10000] [clients=32] [memory-growth-bound-KiB=8192]

#include "platform/firebird/attachment.h"
#include "src/db/tzavappdataset.h"
#include "src/db/uihooks.h"

#include <QCoreApplication>
#include <QDateTime>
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

// Leaves every callback empty so that nothing is shown during the load. Failures are still seen,
// because the client threads count exceptions and wrong row counts themselves.
class SilentHooks : public db::UiHooks {
public:
    void showWait(const QString&) override {}
    void hideWait() override {}
    void information(const QString&) override {}
    void error(const QString&) override {}
};

// Treats an empty variable like a missing one and leaves with code 2, which keeps a setup problem
// apart from the 1 of a failed run. All the calls come before the database is created, so leaving
// here has nothing to clean up.
QString env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) {
        std::fprintf(stderr, "missing %s\n", name);
        std::exit(2);
    }
    return QString::fromLocal8Bit(v);
}

// Takes the number from the VmRSS line that Linux keeps for the process, so "VmRSS: 20480 kB"
// gives 20480. The result is -1 when the file cannot be opened or has no such line; the final
// check accepts only readings above 0.
long rssKiB(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const auto m = QRegularExpression("VmRSS:\\s+(\\d+)").match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

struct Request {
    double startMs; // since the first request was sent
    double ms;
    int client;
};

// One line of the gateway's log: when it was written (ms since the first request) and what the
// gateway counted for the request.
struct LogLine {
    double atMs;
    long ms;
};

// Reads the log into times relative to startUtc, so they can be compared with Request::startMs.
// Lines of another form are skipped, and a log that cannot be opened gives an empty list. A line
// written before the load began gets a negative time.
std::vector<LogLine> gatewayLog(const QString& path, const QDateTime& startUtc) {
    std::vector<LogLine> lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    // The first word is the time stamp. The space required before "ms=" keeps a longer key that
    // merely ends in those letters from matching, and the greedy middle part picks the last such
    // value on the line.
    static const QRegularExpression re("^(\\S+) .* ms=(\\d+)");
    while (!f.atEnd()) {
        const auto m = re.match(QString::fromUtf8(f.readLine()));
        if (!m.hasMatch())
            continue;
        const QDateTime at = QDateTime::fromString(m.captured(1), Qt::ISODateWithMs);
        lines.push_back({double(startUtc.msecsTo(at)), m.captured(2).toLong()});
    }
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int total = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int clients = argc > 2 ? std::atoi(argv[2]) : 32;
    const long memoryBoundKiB = argc > 3 ? std::atol(argv[3]) : 8192;
    constexpr int kMemoryWindow = 1000; // requests at each end of the run
    const QString host = env("VARNELO_FB_HOST"), user = env("VARNELO_FB_USER"),
                  password = env("VARNELO_FB_PASSWORD");
    // Twelve hex digits of a fresh UUID go into the file name, so runs that overlap, or a file
    // left by an earlier one, do not collide on the server.
    const QString database = host + u':' + env("VARNELO_FB_DATA") + "/gatewayload-" +
                             QUuid::createUuid().toString(QUuid::Id128).left(12) + ".fdb";
    {
        firebird::Attachment att;
        att.create(database, user, password);
        att.executeImmediate(
            "create table vendedores (codigo integer not null primary key, nome varchar(50), "
            "funcao varchar(20), ativo varchar(3))");
        // The counter goes up before each insert, so the keys are 1 to 200. The clients' selects
        // rely on exactly that range.
        att.executeImmediate(
            "execute block as declare i integer = 0; begin while (i < 200) do begin i = i + 1; "
            "insert into vendedores values (:i, 'VENDEDOR ' || :i, 'VENDEDOR', 'SIM'); end end");
        att.detach();
    }

    QTemporaryDir tmp;
    const QString cfg = tmp.filePath("gateway.ini");
    {
        QFile f(cfg);
        f.open(QIODevice::WriteOnly);
        // Port 0 leaves the choice of a free port to the system; the real address is read from the
        // program's output below. The thread setting equals the number of clients.
        f.write(QStringLiteral("[gateway]\nport = 0\nthreads = %1\n[databases]\nveldra = %2\n")
                    .arg(clients)
                    .arg(database)
                    .toUtf8());
    }
    QProcess gw;
    gw.setProgram(VARNELO_GATEWAY_BINARY);
    gw.setArguments({"--config", cfg});
    const QString logPath = tmp.filePath("gateway.log");
    // Sending the log to a file also means that no pipe has to be emptied during the load; a full
    // one would block the gateway.
    gw.setStandardErrorFile(logPath); // one log line per request
    gw.start();
    gw.waitForStarted();
    QString out;
    // Waits up to 100 times 100 ms, about ten seconds, for the start message. The output is
    // accumulated because the message can arrive in pieces.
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

    // next hands out request numbers, done counts finished requests whether they succeeded or not,
    // and errors counts the failed ones. They are atomic because all clients change them and the
    // sampler reads done meanwhile.
    std::atomic<int> next{0}, done{0}, errors{0};
    std::mutex m;
    std::vector<Request> requests;
    requests.reserve(std::size_t(total));
    std::vector<std::pair<int, long>> memory{{0, rssKiB(pid)}};
    // A first value of -1 means the reading has not been taken yet. Only the sampler writes this
    // pair, and main reads it after joining that thread.
    std::pair<int, long> afterFirstWindow{-1, -1};
    std::atomic<bool> finished{false};
    // Polls the progress every 2 ms instead of being told, so a mark may be noticed a few requests
    // late. Each reading is therefore stored with the count actually seen, for example 1007 and
    // not 1000.
    std::thread sampler([&] {
        int lastMark = 0;
        while (!finished) {
            const int d = done;
            if (afterFirstWindow.first < 0 && d >= kMemoryWindow)
                afterFirstWindow = {d, rssKiB(pid)};
            // Takes a reading about every tenth of the run, every 1000 requests at the default
            // size. lastMark keeps the observed count, so the next reading comes at least a tenth
            // later.
            if (d - lastMark >= total / 10) {
                lastMark = d;
                std::lock_guard lock(m);
                memory.emplace_back(d, rssKiB(pid));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    // The wall clock and the steady clock are read back to back so that both time lines share a
    // zero: log lines are measured from startUtc, requests from start.
    const QDateTime startUtc = QDateTime::currentDateTimeUtc();
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            // Declared before ds so that it is destroyed after it, since ds is given a pointer to
            // it.
            SilentHooks hooks;
            db::TZavAppDataSet ds;
            ds.setUiHooks(&hooks);
            ds.setURL(base);
            ds.setDataBaseName("veldra");
            ds.setUser(user);
            ds.setPassword(password);
            std::vector<Request> mine;
            // Each request number goes to exactly one thread, and a fast client simply takes more
            // of them. A thread ends when it draws a number of total or above.
            for (int i = next++; i < total; i = next++) {
                const auto t0 = Clock::now();
                try {
                    // The key stays within the 200 rows inserted: request 250 of client 5 asks for
                    // 1 + 255 % 200 = 56. Each select must therefore return one row, and any other
                    // count is an error.
                    ds.FetchFromGateway(
                        QStringLiteral("select codigo, nome, funcao from vendedores where codigo = %1")
                            .arg(1 + (i + c) % 200),
                        false);
                    if (ds.recordCount() != 1)
                        ++errors;
                } catch (const std::exception& e) {
                    // The increment counts the failure and also limits the messages: one is
                    // printed only while fewer than five errors had been counted before it.
                    if (errors++ < 5)
                        std::fprintf(stderr, "request %d: %s\n", i, e.what());
                }
                const auto t1 = Clock::now();
                // Failed requests are timed too. Each thread collects in its own vector and takes
                // the lock once at its end, so the bookkeeping does not make clients wait for each
                // other between requests.
                mine.push_back({std::chrono::duration<double, std::milli>(t0 - start).count(),
                                std::chrono::duration<double, std::milli>(t1 - t0).count(), c});
                ++done;
            }
            std::lock_guard lock(m);
            requests.insert(requests.end(), mine.begin(), mine.end());
        });
    for (auto& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Set only after all clients have ended. Once the sampler is joined, its readings can be used
    // here without the lock.
    finished = true;
    sampler.join();
    // The final reading has to be taken while the gateway still runs, because its /proc entry goes
    // away with the process.
    memory.emplace_back(total, rssKiB(pid));
    const long lastRss = memory.back().second;

    std::vector<double> latencies;
    for (const auto& r : requests)
        latencies.push_back(r.ms);
    std::sort(latencies.begin(), latencies.end());
    // Picks from the sorted latencies by position: with 10000 of them, 0.50 takes index 5000. The
    // cap keeps a share near 1 inside the vector.
    const auto pct = [&](double p) {
        return latencies[std::min(latencies.size() - 1, std::size_t(p * latencies.size()))];
    };
    std::printf("gateway load: %d requests, %d clients, small selects by primary key\n", total, clients);
    std::printf("  time %.2f s, throughput %.0f requests/s, errors %d\n", seconds, total / seconds,
                errors.load());
    std::printf("  latency ms: p50 %.1f  p95 %.1f  p99 %.1f  max %.1f\n", pct(0.50), pct(0.95), pct(0.99),
                latencies.back());
    std::printf("  gateway resident memory (KiB) after N requests:");
    for (const auto& [n, kib] : memory)
        std::printf(" %d:%ld", n, kib);
    std::printf("\n");

    std::sort(requests.begin(), requests.end(),
              [](const Request& a, const Request& b) { return a.ms > b.ms; });
    std::printf("  slowest requests (ms, started at ms, client):");
    for (std::size_t i = 0; i < std::min<std::size_t>(5, requests.size()); ++i)
        std::printf(" %.1f@%.0f/c%d", requests[i].ms, requests[i].startMs, requests[i].client);
    std::printf("\n");

    // Asks the gateway to end and waits up to ten seconds, so that its log is complete before it
    // is read.
    gw.terminate();
    gw.waitForFinished(10000);
    // Lines the gateway wrote while the slowest request was under way, the longest first: a slow
    // request the gateway did not see as slow lost its time before the handler (connecting).
    std::vector<LogLine> log = gatewayLog(logPath, startUtc);
    std::sort(log.begin(), log.end(), [](const LogLine& a, const LogLine& b) { return a.ms > b.ms; });
    std::printf("  gateway log: %zu lines; slowest handled (ms, written at ms):", log.size());
    for (std::size_t i = 0; i < std::min<std::size_t>(5, log.size()); ++i)
        std::printf(" %ld@%.0f", log[i].ms, log[i].atMs);
    std::printf("\n");
    if (!requests.empty()) {
        const Request& worst = requests.front();
        long seen = -1;
        // Allows 5 ms on either side for rounding and for the gap between the two clocks. A
        // request started at 200 ms that took 80 ms matches lines written from 195 to 285 ms.
        // These can belong to any client; -1 means that none was written in that span.
        for (const auto& l : log)
            if (l.atMs >= worst.startMs - 5 && l.atMs <= worst.startMs + worst.ms + 5)
                seen = std::max(seen, l.ms);
        std::printf("  slowest request %.1f ms: longest gateway line written meanwhile %ld ms\n", worst.ms,
                    seen);
    }

    bool memoryOk = true;
    // Needs two full windows, 2000 requests, so that the first reading is well before the last.
    // Growth during the first thousand is left out, as the gateway is still filling its working
    // memory then. When nothing can be judged, memoryOk stays true and only failed requests decide
    // the exit code.
    if (total >= 2 * kMemoryWindow && afterFirstWindow.second > 0 && lastRss > 0) {
        const long growth = lastRss - afterFirstWindow.second;
        memoryOk = growth <= memoryBoundKiB;
        std::printf("  memory growth from request %d to %d: %ld KiB (bound %ld KiB)%s\n",
                    afterFirstWindow.first, total, growth, memoryBoundKiB, memoryOk ? "" : " -- FAILED");
        if (!memoryOk)
            std::fprintf(
                stderr,
                "FAIL: gateway resident memory grew by %ld KiB between request %d and request %d, bound %ld "
                "KiB\n",
                growth, afterFirstWindow.first, total, memoryBoundKiB);
    } else {
        std::printf("  memory growth not judged (fewer than %d requests or no reading)\n", 2 * kMemoryWindow);
    }
    // The database is dropped after the gateway has been told to stop, as its connections would
    // hold the file in use. An exception here is swallowed so that the cleanup does not change the
    // result of the run.
    try {
        firebird::Attachment att;
        att.attach(database, user, password);
        att.dropDatabase();
    } catch (...) {
    }
    if (errors != 0)
        std::fprintf(stderr, "FAIL: %d requests failed\n", errors.load());
    return errors == 0 && memoryOk ? 0 : 1;
}
