// The HTTP server layer on its own: what a handler is given, and the signal that its client left.

#include "platform/core/error.h"
#include "platform/net/httpclient.h"
#include "platform/net/httpserver.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace varnelo::net;

// The URL's query and the body both carry a field named "q". Only the body's may reach the form,
// and the path arrives without its query.
TEST(HttpServer, HandlerGetsTheRequestAndTheBodyFieldsOnly) {
    HttpRequest seen;
    HttpServer server(
        {},
        [&](HttpRequest& r) {
            seen = r;
            // The copy outlives the request, so it must not keep the pointer to the request's
            // client.
            seen.client = nullptr;
            HttpReply reply;
            reply.body = "ok";
            reply.headers.emplace_back("X-Test", "1");
            return reply;
        },
        {}, [](const std::string&) {});
    // With default options the system picks the port, and start() returns the one actually bound.
    const int port = server.start();
    EXPECT_GT(port, 0);
    EXPECT_EQ(server.baseUrl(), "http://127.0.0.1:" + std::to_string(port));
    HttpClient client;
    const auto r =
        client.postForm(QString::fromStdString(server.baseUrl()) + "/a/b?q=from-query", {{"q", "from body"}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "ok");
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, "/a/b");
    EXPECT_EQ(seen.peerAddress, "127.0.0.1");
    EXPECT_TRUE(seen.isForm);
    EXPECT_EQ(seen.form.fields(), QList<HttpForm::Field>({{"q", "from body"}}));
    // Looked up in lower case on purpose: header names do not depend on case.
    EXPECT_EQ(seen.header("content-type"), "application/x-www-form-urlencoded");
}

TEST(HttpServer, AHandlerIsToldWhenItsClientLeaves) {
    // Both flags cross threads: the handler and the callback set them while the test thread polls.
    std::atomic<bool> told{false};
    std::atomic<bool> started{false};
    HttpServer server(
        {},
        [&](HttpRequest& r) {
            started = true;
            r.client->onGone([&] { told = true; });
            // Stays inside the request for up to 2 s, since the client can only be seen leaving
            // while its handler is still at work.
            for (int i = 0; i < 100 && !told; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // An empty callback replaces the one above before the handler returns, so nothing that
            // refers to the test's local flag stays registered.
            r.client->onGone({});
            return HttpReply{};
        },
        {}, [](const std::string&) {});
    const int port = server.start();
    {
        // A bare socket instead of HttpClient, so that the test can hang up without reading the
        // reply.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        const char req[] = "POST /x HTTP/1.0\r\nContent-Length: 0\r\n\r\n";
        // The array's closing NUL is not part of the request, hence the size less one.
        ASSERT_EQ(::send(fd, req, sizeof req - 1, 0), ssize_t(sizeof req - 1));
        // Waits up to 1 s for the handler to begin, so that the close falls within the request and
        // not ahead of it.
        for (int i = 0; i < 100 && !started; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::close(fd);
    }
    for (int i = 0; i < 100 && !told; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(told.load());
}

TEST(HttpServer, AnAddressThatCannotBeBoundIsAClearError) {
    HttpServer first(
        {}, [](HttpRequest&) { return HttpReply{}; }, {}, [](const std::string&) {});
    HttpServerOptions same;
    // The first server is running by now and holds this port, so the second cannot bind it.
    same.port = first.start();
    HttpServer second(
        same, [](HttpRequest&) { return HttpReply{}; }, {}, [](const std::string&) {});
    EXPECT_THROW(second.start(), varnelo::Error);
    HttpServerOptions bad;
    bad.bindAddress = "not-an-address";
    HttpServer third(
        bad, [](HttpRequest&) { return HttpReply{}; }, {}, [](const std::string&) {});
    EXPECT_THROW(third.start(), varnelo::Error);
}
