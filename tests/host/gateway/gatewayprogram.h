#pragma once
// The gateway as a person starts it: the real varnelo-gateway program with a settings file, on a
// free loopback port, in front of a real Firebird server; and a raw socket client for what a
// well-behaved HTTP client would never send.

#include "platform/firebird/attachment.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"
#include "platform/net/formencoding.h"
#include "platform/net/httpclient.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace gwtest {

using namespace varnelo;

inline QString env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v)
        throw std::runtime_error(std::string("missing ") + name);
    return QString::fromLocal8Bit(v);
}

inline const QByteArray kTitle = "<TITLE>Zav.Net</TITLE>";

// One TCP connection to the gateway, optionally from another loopback address (127.0.0.2 ...), so
// that one test can play several clients.
class RawClient {
public:
    RawClient(int port, const char* from = nullptr, const char* to = "127.0.0.1") {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (from) {
            sockaddr_in src{};
            src.sin_family = AF_INET;
            inet_pton(AF_INET, from, &src.sin_addr);
            ::bind(m_fd, reinterpret_cast<sockaddr*>(&src), sizeof src);
        }
        sockaddr_in dst{};
        dst.sin_family = AF_INET;
        dst.sin_port = htons(uint16_t(port));
        inet_pton(AF_INET, to, &dst.sin_addr);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&dst), sizeof dst) == 0;
    }
    ~RawClient() { close(); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return m_connected; }
    // False once the peer has closed or reset the connection.
    bool send(const QByteArray& bytes) {
        qsizetype at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            at += n;
        }
        return true;
    }
    // Everything the peer sends until it closes or `ms` pass without a byte.
    QByteArray receive(int ms = 5000) {
        QByteArray out;
        char buf[65536];
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0)
                break;
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            out.append(buf, n);
        }
        return out;
    }
    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

// "HTTP/1.1 413 ..." -> 413; 0 when there is no status line.
inline int statusOf(const QByteArray& answer) {
    const auto m = QRegularExpression("^HTTP/1\\.[01] (\\d{3})").match(QString::fromLatin1(answer.left(40)));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The process's resident memory now and at its peak, in KiB.
struct Memory {
    long rss = 0, peak = 0;
};
inline Memory memoryOf(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    Memory m;
    if (!f.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            m.rss = line.mid(6).trimmed().split(' ').first().toLong();
        else if (line.startsWith("VmHWM:"))
            m.peak = line.mid(6).trimmed().split(' ').first().toLong();
    }
    return m;
}

class GatewayProgram : public ::testing::Test {
protected:
    void SetUp() override {
        host = env("VARNELO_FB_HOST");
        user = env("VARNELO_FB_USER");
        password = env("VARNELO_FB_PASSWORD");
        database = host + u':' + env("VARNELO_FB_DATA") + "/gateway-" +
                   QUuid::createUuid().toString(QUuid::Id128).left(12) + ".fdb";
        createDatabase();
    }
    void createDatabase() {
        firebird::Attachment att;
        att.create(database, user, password);
        att.executeImmediate("create table t (id integer not null primary key, s varchar(20))");
        att.executeImmediate("insert into t values (1, 'um')");
        att.executeImmediate("insert into t values (2, 'dois')");
        att.detach();
    }
    void TearDown() override {
        stop();
        try {
            firebird::Attachment att;
            att.attach(database, user, password);
            att.dropDatabase();
        } catch (...) {
        }
    }

    // Starts the program with these [gateway] lines; returns the base URL it prints.
    QString start(const QByteArray& gatewayLines = {}, const QByteArray& portLine = "port = 0") {
        const QString cfg = dir.filePath("gateway.ini");
        QFile f(cfg);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("[gateway]\n" + portLine + "\n" + gatewayLines +
                "\n[databases]\nveldra = " + database.toUtf8() + "\n");
        f.close();
        proc.setProgram(VARNELO_GATEWAY_BINARY);
        proc.setArguments({"--config", cfg});
        proc.start();
        EXPECT_TRUE(proc.waitForStarted(5000));
        QString line;
        for (int i = 0; i < 100 && !line.contains("listening"); ++i) {
            proc.waitForReadyRead(100);
            line += QString::fromUtf8(proc.readAllStandardOutput());
        }
        const auto m = QRegularExpression("listening on (\\S+)").match(line);
        EXPECT_TRUE(m.hasMatch()) << line.toStdString() << proc.readAllStandardError().toStdString();
        const auto p = QRegularExpression(":(\\d+)(/|$)").match(m.captured(1));
        port = p.captured(1).toInt();
        return m.captured(1);
    }
    void stop() {
        if (proc.state() == QProcess::NotRunning)
            return;
        proc.terminate();
        if (!proc.waitForFinished(10000))
            proc.kill();
        stderrText += QString::fromUtf8(proc.readAllStandardError());
    }
    // The log so far (the program's standard error).
    QString log() {
        if (proc.state() != QProcess::NotRunning)
            proc.waitForReadyRead(200); // a process's pipes are read only while waiting on it
        stderrText += QString::fromUtf8(proc.readAllStandardError());
        return stderrText;
    }
    net::HttpResponse sql(const QString& base, const QByteArray& z, const QString& q, const QString& pw = {},
                          const QString& u = {}) {
        return http.postForm(base + "/izavwebserver.dll/sql", {{"z", z},
                                                               {"db", "veldra"},
                                                               {"u", (u.isEmpty() ? user : u).toUtf8()},
                                                               {"p", (pw.isEmpty() ? password : pw).toUtf8()},
                                                               {"q", q.toUtf8()}});
    }
    // A raw HTTP/1.0 form post of `body` to `target`.
    static QByteArray rawPost(const QByteArray& target, const QByteArray& body) {
        return "POST " + target +
               " HTTP/1.0\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }
    // A value of the first row and column of a select, through a direct attachment.
    QVariant scalar(const QString& q) {
        firebird::Attachment att;
        att.attach(database, user, password);
        firebird::Transaction tr(att);
        tr.start();
        firebird::Statement st(tr, q, false);
        st.openCursor();
        QVariant v = st.fetch() ? st.value(0) : QVariant();
        st.closeCursor();
        tr.commit();
        return v;
    }

    QString host, user, password, database;
    int port = 0;
    QTemporaryDir dir;
    QProcess proc;
    QString stderrText;
    net::HttpClient http;
};

} // namespace gwtest
