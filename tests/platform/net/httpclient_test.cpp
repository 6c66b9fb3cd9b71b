/*
 * Posts forms from an HttpClient to small servers in the same process and checks both ends: what
 * the handler saw and what the caller got back. The handlers run while the test thread waits in
 * postForm, and leave what they saw in local variables captured by reference. An HTTP status such
 * as 500 comes back as an ordinary reply, while a failed, timed-out or oversized transfer arrives
 * as a NetError whose kind tells the cases apart.
 */
#include "platform/net/httpclient.h"
#include "platform/net/httpserver.h"
#include "platform/net/neterror.h"
#include "tests/support/loopbackserver.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace varnelo::net;

using varnelo::test::LoopbackServer;

namespace {

HttpReply reply(int status, QByteArray body, std::string contentType = "text/plain") {
    HttpReply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

} // namespace

TEST(HttpClient, PostsFormAsHttp10) {
    // Declared ahead of the server, so they are still alive whenever its handler writes to them.
    std::string version, contentType, field;
    LoopbackServer server([&](HttpRequest& req) {
        version = req.version;
        contentType = req.header("Content-Type");
        field = req.form.value("q").toStdString();
        return reply(200, "ok");
    });
    HttpClient client;
    const auto r = client.postForm(server.url("/echo"), {{"q", "select 'a&b' from x"}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "ok");
    EXPECT_EQ(r.contentType, "text/plain");
    EXPECT_EQ(version, "HTTP/1.0");
    EXPECT_EQ(contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(field, "select 'a&b' from x");
}

TEST(HttpClient, NonSuccessStatusComesBack) {
    LoopbackServer server([](HttpRequest&) { return reply(500, "broken", "text/html"); });
    HttpClient client;
    const auto r = client.postForm(server.url("/x"), {});
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.body, "broken");
}

TEST(HttpClient, GoesThroughProxyWithBasicAuth) {
    std::string target, auth;
    LoopbackServer proxy([&](HttpRequest& req) {
        target = req.path;
        auth = req.header("Proxy-Authorization");
        return reply(200, "via proxy");
    });
    HttpClient client;
    client.setProxy("127.0.0.1", proxy.port());
    client.setProxyBasicAuth("user", "secret");
    const auto r = client.postForm("http://gateway.example.invalid/izavwebserver.dll/sql", {{"q", "x"}});
    EXPECT_EQ(r.body, "via proxy");
    // A proxy is sent the whole URL as its request target, not just the path.
    EXPECT_EQ(target, "http://gateway.example.invalid/izavwebserver.dll/sql");
    EXPECT_EQ(auth, "Basic dXNlcjpzZWNyZXQ=");

    // Without credentials the proxy sees no authorisation header; cleared, no proxy at all.
    client.clearProxy();
    // The user and password were set before clearProxy() and are not set again, so an empty header
    // shows that clearing drops them as well.
    client.setProxy("127.0.0.1", proxy.port());
    client.postForm("http://gateway.example.invalid/a", {});
    EXPECT_EQ(auth, "");
    client.clearProxy();
    EXPECT_FALSE(client.usesProxy());
    // Names under .invalid never resolve, so the same post that worked through the proxy has to
    // fail once it goes direct.
    EXPECT_THROW(client.postForm("http://gateway.example.invalid/a", {}), NetError);
}

TEST(HttpClient, UnreachablePeerIsAClearError) {
    // Take a port that was just free, so that nothing listens there.
    int port = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        // The port stays zero from the initialiser, which makes bind() choose a free one;
        // getsockname() then tells which.
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        ::close(fd);
    }
    HttpClient client;
    try {
        client.postForm(QStringLiteral("http://user:pw@127.0.0.1:%1/sql").arg(port), {});
        FAIL() << "no error";
    } catch (const NetError& e) {
        EXPECT_EQ(e.kind(), NetError::Kind::Unreachable);
        EXPECT_TRUE(e.message().contains(QStringLiteral("127.0.0.1:%1").arg(port))) << e.what();
        // The URL carries a login, yet the message may name only host and port.
        EXPECT_FALSE(e.message().contains("pw")) << e.what();
    }
}

TEST(HttpClient, ReadTimeOutIsAClearError) {
    // Written by the test thread and read by the handler's, hence atomic.
    std::atomic<bool> release{false};
    LoopbackServer server([&](HttpRequest&) {
        // Holds the reply back for at most 5 s (100 rounds of 50 ms), so a client that ignored its
        // limit would still end.
        for (int i = 0; i < 100 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return reply(200, "late");
    });
    HttpClient client;
    client.setReadTimeoutMs(300);
    const auto start = std::chrono::steady_clock::now();
    try {
        client.postForm(server.url("/slow"), {});
        FAIL() << "no error";
    } catch (const NetError& e) {
        EXPECT_EQ(e.kind(), NetError::Kind::TimedOut) << e.what();
    }
    // Four seconds is less than the handler's five, so passing means that the 300 ms limit ended
    // the call and not the late reply.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    release = true;
}

TEST(HttpClient, ResponseSizeCap) {
    LoopbackServer server([](HttpRequest&) { return reply(200, QByteArray(100000, 'x')); });
    HttpClient client;
    client.setMaxResponseBytes(1000);
    try {
        client.postForm(server.url("/big"), {});
        FAIL() << "no error";
    } catch (const NetError& e) {
        EXPECT_EQ(e.kind(), NetError::Kind::TooLarge);
    }
    // Zero lifts the cap: the same client now takes all 100000 bytes that it refused at 1000.
    client.setMaxResponseBytes(0);
    EXPECT_EQ(client.postForm(server.url("/big"), {}).body.size(), 100000);
}
