// What a client may cost before it has logged in: bodies and headers are capped as they arrive,
// slow clients hold nobody up, connections are limited per client address with a clear answer, and
// a result is stopped at its byte cap while it is being fetched. Memory is the gateway process's
// own, read from /proc.

#include "gatewayprogram.h"
#include "platform/dataset/tclientdataset.h"

#include <QElapsedTimer>
#include <atomic>
#include <thread>
#include <vector>

using namespace varnelo;
using namespace gwtest;

TEST_F(GatewayProgram, HugeBodiesAreRefusedWithoutBeingHeld) {
    const QString base = start();
    ASSERT_EQ(sql(base, "false", "select id from t").status, 200);
    const Memory before = memoryOf(proc.processId());

    // Announced size over the cap: refused before a byte of the body is read.
    {
        RawClient c(port);
        c.send("POST /izavwebserver.dll/sql HTTP/1.1\r\nHost: x\r\nContent-Type: "
               "application/x-www-form-urlencoded\r\n"
               "Content-Length: 52428800\r\n\r\nz=false");
        const QByteArray answer = c.receive();
        EXPECT_EQ(statusOf(answer), 413) << answer.toStdString();
        EXPECT_TRUE(answer.contains(kTitle));
    }
    // 50 MB chunked, four at once: each connection is ended once its body passes the cap.
    std::vector<std::thread> senders;
    std::atomic<qint64> maxSent{0};
    for (int i = 0; i < 4; ++i)
        senders.emplace_back([&] {
            RawClient c(port);
            c.send("POST /izavwebserver.dll/sql HTTP/1.1\r\nHost: x\r\nContent-Type: "
                   "application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n");
            const QByteArray chunk = QByteArray::number(65536, 16) + "\r\n" + QByteArray(65536, 'a') + "\r\n";
            qint64 sent = 0;
            while (sent < 50 * 1024 * 1024 && c.send(chunk))
                sent += 65536;
            qint64 m = maxSent;
            while (sent > m && !maxSent.compare_exchange_weak(m, sent)) {
            }
        });
    for (auto& t : senders)
        t.join();
    EXPECT_LT(maxSent.load(), qint64(50) * 1024 * 1024); // the gateway stopped reading
    const Memory after = memoryOf(proc.processId());
    std::printf("gateway memory (KiB): before %ld, after four 50 MB chunked bodies %ld, peak %ld\n",
                before.rss, after.rss, after.peak);
    EXPECT_LT(after.peak - before.rss, 30 * 1024);
    EXPECT_EQ(sql(base, "false", "select id from t").status, 200);
    EXPECT_TRUE(log().contains("status=413")) << log().toStdString();
}

TEST_F(GatewayProgram, HeadersAreCappedInCountAndBytes) {
    const QString base = start();
    const Memory before = memoryOf(proc.processId());
    const auto withHeaders = [&](int n) {
        QByteArray req = "POST /izavwebserver.dll/sql HTTP/1.0\r\nHost: x\r\n";
        for (int i = 0; i < n; ++i)
            req += "X-H" + QByteArray::number(i) + ": v\r\n";
        req += "Content-Length: 0\r\n\r\n";
        RawClient c(port);
        c.send(req);
        return c.receive();
    };
    // Over the count but within the bytes: the gateway's own page.
    QByteArray answer = withHeaders(150);
    EXPECT_EQ(statusOf(answer), 431) << answer.toStdString();
    EXPECT_TRUE(answer.contains(kTitle));
    // Far over the bytes: refused by the HTTP layer while reading (or the connection is ended).
    answer = withHeaders(100000);
    EXPECT_TRUE(statusOf(answer) == 431 || statusOf(answer) == 413 || answer.isEmpty())
        << answer.left(200).toStdString();
    EXPECT_NE(statusOf(answer), 200);
    const Memory after = memoryOf(proc.processId());
    EXPECT_LT(after.peak - before.rss, 20 * 1024) << "peak " << after.peak << " KiB";
    EXPECT_EQ(sql(base, "false", "select id from t").status, 200);
}

TEST_F(GatewayProgram, SlowClientsDoNotDelayOthers) {
    const QString base = start("request_timeout_s = 4");
    // 32 clients from another address each trickle the start of a request, a byte at a time.
    std::atomic<bool> done{false};
    std::vector<std::thread> slow;
    std::atomic<int> slowClosed{0};
    for (int i = 0; i < 32; ++i)
        slow.emplace_back([&] {
            RawClient c(port, "127.0.0.2");
            const QByteArray start = "POST /izavwebserver.dll/sql HTTP/1.1\r\nHost: x\r\n";
            for (int k = 0; !done && c.send(start.mid(k % start.size(), 1)); ++k)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (!done)
                ++slowClosed; // the gateway ended it
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Meanwhile 32 normal clients get their answers at once.
    std::vector<std::thread> normal;
    std::atomic<int> ok{0};
    std::atomic<qint64> slowest{0};
    for (int i = 0; i < 32; ++i)
        normal.emplace_back([&] {
            net::HttpClient client;
            for (int k = 0; k < 3; ++k) {
                QElapsedTimer t;
                t.start();
                const auto r =
                    client.postForm(base + "/izavwebserver.dll/sql", {{"z", "false"},
                                                                      {"db", "veldra"},
                                                                      {"u", user.toUtf8()},
                                                                      {"p", password.toUtf8()},
                                                                      {"q", "select s from t where id = 1"}});
                if (r.status == 200 && r.body.contains("um"))
                    ++ok;
                qint64 m = slowest;
                while (t.elapsed() > m && !slowest.compare_exchange_weak(m, t.elapsed())) {
                }
            }
        });
    for (auto& t : normal)
        t.join();
    EXPECT_EQ(ok.load(), 96);
    EXPECT_LT(slowest.load(), 3000) << "slowest answer " << slowest.load() << " ms";
    std::printf("32 normal clients beside 32 slow ones: slowest answer %lld ms\n",
                static_cast<long long>(slowest.load()));
    // The slow ones are closed once their request time is over.
    std::this_thread::sleep_for(std::chrono::milliseconds(5000));
    done = true;
    for (auto& t : slow)
        t.join();
    EXPECT_EQ(slowClosed.load(), 32);
    EXPECT_TRUE(log().contains("status=408")) << log().toStdString();
}

TEST_F(GatewayProgram, ConnectionsAreLimitedPerClientAndInTotalWithAClearAnswer) {
    const QString base = start("max_connections_per_client = 4\nmax_connections = 6");
    const auto hold = [&](std::vector<std::unique_ptr<RawClient>>& held, const char* from, int n) {
        for (int i = 0; i < n; ++i) {
            held.push_back(std::make_unique<RawClient>(port, from));
            ASSERT_TRUE(held.back()->connected());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    };
    const auto answerFrom = [&](const char* from) {
        RawClient c(port, from);
        c.send(rawPost("/izavwebserver.dll/sql", "z=false"));
        return c.receive();
    };
    std::vector<std::unique_ptr<RawClient>> held;
    hold(held, "127.0.0.3", 4);
    QByteArray answer = answerFrom("127.0.0.3");
    EXPECT_EQ(statusOf(answer), 503) << answer.toStdString();
    EXPECT_TRUE(answer.contains(kTitle));
    // Another address is served meanwhile.
    EXPECT_EQ(sql(base, "false", "select id from t").status, 200);
    // Six held in all: every address is refused now.
    hold(held, "127.0.0.4", 2);
    answer = answerFrom("127.0.0.6");
    EXPECT_EQ(statusOf(answer), 503) << answer.toStdString();
    // Served again once they close.
    held.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(statusOf(answerFrom("127.0.0.3")), 400);
    EXPECT_EQ(statusOf(answerFrom("127.0.0.6")), 400);
}

TEST_F(GatewayProgram, AResultIsStoppedAtItsByteCapWhileFetching) {
    const QString base = start("max_result_bytes = 4194304");
    // About 200 MB of rows: 7000 rows of 30000 characters.
    const QString big =
        "select cast(lpad('', 30000, 'x') as varchar(30000)) from rdb$types a, rdb$types b rows 7000";
    const Memory before = memoryOf(proc.processId());
    const auto r = sql(base, "false", big);
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body.contains(kTitle));
    EXPECT_TRUE(r.body.contains("4194304")) << r.body.toStdString();
    const Memory after = memoryOf(proc.processId());
    std::printf("gateway memory (KiB): before %ld, peak after a 200 MB result over a 4 MB cap %ld\n",
                before.rss, after.peak);
    EXPECT_LT(after.peak - before.rss, 40 * 1024);
    // Under the cap the same statement is answered.
    const auto small = sql(base, "false", QString(big).replace("rows 7000", "rows 10"));
    dataset::TClientDataSet ds;
    ds.loadFromBuffer(small.body);
    EXPECT_EQ(ds.recordCount(), 10);
}

TEST_F(GatewayProgram, ALongStatementIsAnsweredPastTheRequestAndIdleTimeOuts) {
    // The time-outs bound how long a request may take to arrive, not how long it may run.
    const QString base = start("request_timeout_s = 1\nidle_timeout_s = 1");
    QElapsedTimer t;
    t.start();
    const auto r = sql(base, "false",
                       "execute block as declare i bigint = 0; begin while (i < 20000000) do i = i + 1; end");
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body.isEmpty()) << r.body.toStdString();
    EXPECT_GT(t.elapsed(), 1500) << "the statement was too short to show anything";
}
