// The client side of the gateway conversation against scripted loopback peers: the exact form it
// sends, the login answers, and every kind of bad answer.

#include "dbtestsupport.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/net/neterror.h"
#include "src/db/gatewayerror.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"

#include <mutex>
#include <zlib.h>

using namespace varnelo;
using namespace varnelo::db;
using dbtest::LoopbackServer;

namespace {

// Builds the packet a gateway would return for a select: three rows with PEDIDO 1 to 3 and NOME
// "NÃO 1" to "NÃO 3". The accent makes a wrong text conversion visible.
QByteArray samplePacket() {
    dataset::TClientDataSet ds;
    ds.addField("PEDIDO", dataset::ftInteger);
    ds.addField("NOME", dataset::ftString, 20);
    ds.createDataSet();
    for (int i = 1; i <= 3; ++i) {
        ds.append();
        ds.fieldByName("PEDIDO")->setAsInteger(i);
        ds.fieldByName("NOME")->setAsString(QStringLiteral("NÃO %1").arg(i));
        ds.post();
    }
    return ds.saveToBuffer();
}

// Makes a zlib stream. compressBound gives the worst-case size for the buffer, compress2 puts the
// real length into `size`, and the buffer is then cut to it so that no padding follows the stream.
QByteArray deflate(const QByteArray& data) {
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), 6);
    out.resize(qsizetype(size));
    return out;
}

// A gateway stand-in that answers every request with a scripted body and keeps the raw forms.
class ScriptedGateway {
public:
    // The handler locks because the server's thread fills the vectors that the test reads. Tests
    // change the answer and status only between requests.
    ScriptedGateway()
        : m_server([this](net::HttpRequest& req) {
              std::lock_guard lock(m_mutex);
              paths.push_back(req.path);
              bodies.push_back(req.body.toStdString());
              return dbtest::reply(answer, contentType, status);
          }) {}
    QString url() const { return m_server.url(); }
    int port() const { return m_server.port(); }

    QByteArray answer;
    int status = 200;
    std::string contentType = "application/octet-stream";
    std::vector<std::string> paths;
    std::vector<std::string> bodies;

private:
    std::mutex m_mutex;
    // Declared last, so the server starts after the members its handler uses and is destroyed
    // before them.
    LoopbackServer m_server;
};

class GatewayAnswers : public ::testing::Test {
protected:
    // Opening db sends no login, because setAlwaysConnected is not used; the first recorded
    // request is therefore the test's own statement. The query gets no transaction, since gateway
    // mode works without one. The password contains characters that a form must escape.
    void SetUp() override {
        ini.write(QStringLiteral("WebServerActive=1\r\nWebServerShowWait=1\r\nURLBase=%1").arg(peer.url()));
        db.setHostSettings(ini.source());
        db.setUiHooks(&hooks);
        db.setDatabaseName("veldra");
        db.setLogin("ANA", "p&ss w=rd");
        db.open();
        q.setDatabase(&db);
    }
    // The query's request must always end with the wait window closed.
    void TearDown() override { EXPECT_FALSE(hooks.waitOpen); }

    // The query is declared after the database and hooks it refers to, so it is destroyed before
    // them.
    ScriptedGateway peer;
    dbtest::SettingsFile ini;
    dbtest::RecordingHooks hooks;
    TInfoIBDatabase db;
    TInfoIBQuery q;
};

} // namespace

TEST_F(GatewayAnswers, FormFieldsInOrderAndPercentEncoded) {
    // An empty body counts as success for a write, whereas a select with an empty body fails.
    peer.answer = "";
    q.setSQL("UPDATE PEDIDOS_PALM SET LANCADO = 'SIM' WHERE PEDIDO =:XPEDIDO");
    q.ParamByName("XPEDIDO").setAsInteger(123);
    q.ExecSQL();
    ASSERT_EQ(peer.bodies.size(), 1u);
    EXPECT_EQ(peer.paths[0], "/izavwebserver.dll/sql");
    // The gateway receives no parameters, only finished SQL: "=:XPEDIDO" becomes "= 123", with a
    // space put before the value. In the form, spaces turn into "+", "=" into %3D and the "&" of
    // the password into %26, so they cannot be taken for field separators.
    EXPECT_EQ(peer.bodies[0],
              "z=false&db=veldra&u=ANA&p=p%26ss+w%3Drd&q=UPDATE+PEDIDOS_PALM+SET+LANCADO+%3D+%27SIM%27"
              "+WHERE+PEDIDO+%3D+123");
    EXPECT_EQ(hooks.events, QStringList({"wait:Conectando ao WebServer", "endwait"}));
}

TEST_F(GatewayAnswers, CompressionOnlyForSelects) {
    db.InfoMultiTierProps().Compressed = true;
    peer.answer = "";
    q.setSQL("update x set a = 1");
    q.ExecSQL();
    EXPECT_EQ(q.httpClient().readTimeoutMs(), 0); // still the client's default
    peer.answer = deflate(samplePacket());
    // Leading blanks and upper case must not hide that this is a select, or it would be sent with
    // z=false.
    q.setSQL("   SELECT pedido, nome from x");
    q.OpenSQL();
    ASSERT_EQ(peer.bodies.size(), 2u);
    EXPECT_EQ(peer.bodies[0].substr(0, 8), "z=false&");
    EXPECT_EQ(peer.bodies[1].substr(0, 7), "z=true&");
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName("NOME")->asString(), "NÃO 1");
    EXPECT_EQ(q.httpClient().readTimeoutMs(), TZavAppDataSet::CompressedReadTimeoutMs);
    // Later plain requests keep the longer read time-out.
    db.InfoMultiTierProps().Compressed = false;
    // The same statement is opened again, now answered with an uncompressed packet.
    peer.answer = samplePacket();
    q.OpenSQL();
    EXPECT_EQ(peer.bodies[2].substr(0, 8), "z=false&");
    EXPECT_EQ(q.httpClient().readTimeoutMs(), TZavAppDataSet::CompressedReadTimeoutMs);
}

TEST_F(GatewayAnswers, PlainSelectLoadsThePacketAndReplacesRows) {
    peer.answer = samplePacket();
    q.setSQL("select * from x");
    q.OpenSQL();
    EXPECT_EQ(q.recordCount(), 3);
    // Opening again must replace the rows; appending them would give 6.
    q.OpenSQL();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_TRUE(hooks.errors().isEmpty());
}

// A plain answer that is no packet must end in a GatewayError, a closed query and exactly one box.
// The box holds the load failure, two carriage returns and then any text found in an HTML page,
// which is empty for the first three rows.
TEST_F(GatewayAnswers, BadPlainAnswersShowTheLoadFailureAndFail) {
    const QByteArray good = samplePacket();
    struct Row {
        const char* name;
        QByteArray body;
        QString pageText;
    };
    const Row rows[] = {
        {"garbage", "this is not a packet", ""},
        {"truncated packet", good.left(good.size() / 2), ""},
        {"empty body", "", ""},
        {"unexpected html",
         "<html><body><p align=center><strong><font face=Arial color=#990000 size=6>proxy says no"
         "</font></strong></p></body></html>",
         "proxy says no"},
    };
    for (const Row& r : rows) {
        hooks.events.clear();
        peer.answer = r.body;
        q.setSQL("select * from x");
        EXPECT_THROW(q.OpenSQL(), GatewayError) << r.name;
        EXPECT_FALSE(q.active()) << r.name;
        ASSERT_EQ(hooks.errors().size(), 1) << r.name;
        const QString box = hooks.errors()[0];
        EXPECT_TRUE(box.endsWith("\r\r" + r.pageText)) << r.name << ": " << box.toStdString();
        // The frame alone is "error:", two carriage returns and the page text, so a longer box
        // proves that the load failure is not blank.
        EXPECT_GT(box.size(), QString("error:\r\r").size() + r.pageText.size()) << r.name; // the load failure
    }
}

TEST_F(GatewayAnswers, BadCompressedAnswersFailWithoutABox) {
    db.InfoMultiTierProps().Compressed = true;
    const QByteArray z = deflate(samplePacket());
    struct Row {
        const char* name;
        QByteArray body;
    };
    // Each body fails at a different stage: no zlib header, a stream without its end, a good
    // stream whose content is no packet, and nothing at all. Cutting 6 bytes removes the 4-byte
    // checksum and the last 2 bytes of compressed data.
    const Row rows[] = {
        {"not zlib", "plain text"},
        {"truncated stream", z.left(z.size() - 6)},
        {"zlib of garbage", deflate("garbage garbage")},
        {"empty", ""},
    };
    for (const Row& r : rows) {
        hooks.events.clear();
        peer.answer = r.body;
        q.setSQL("select * from x");
        EXPECT_THROW(q.OpenSQL(), GatewayError) << r.name;
        EXPECT_FALSE(q.active()) << r.name;
        // Unlike a bad plain answer, the failure is reported by the exception alone.
        EXPECT_TRUE(hooks.errors().isEmpty()) << r.name;
    }
}

TEST_F(GatewayAnswers, ErrorPageShowsItsMessageForReadsAndWrites) {
    // The page comes with status 200 and uncompressed, so it has to be recognised by its content,
    // and before inflating when compression was asked for. The entities in its text must be
    // decoded: &lt;X&gt; is shown as <X>.
    peer.answer =
        "<HTML><HEAD><TITLE>Zav.Net</TITLE></HEAD><BODY><p align=center><strong>"
        "<font face=Arial color=#990000 size=6>Table unknown &lt;X&gt;</font></strong></p></BODY></HTML>";
    for (bool compressed : {false, true}) {
        db.InfoMultiTierProps().Compressed = compressed;
        hooks.events.clear();
        q.setSQL("select * from x");
        EXPECT_THROW(q.OpenSQL(), GatewayError);
        EXPECT_EQ(hooks.errors(), QStringList({"error:Table unknown <X>"}));
        hooks.events.clear();
        // A write ignores ordinary bodies but still has to notice an error page, otherwise the
        // failed delete would pass for done.
        q.setSQL("delete from x");
        try {
            q.ExecSQL();
            FAIL() << "a failed write reported as success";
        } catch (const GatewayError& e) {
            EXPECT_EQ(e.message(), "Table unknown <X>");
        }
        EXPECT_EQ(hooks.errors(), QStringList({"error:Table unknown <X>"}));
    }
}

TEST_F(GatewayAnswers, HttpStatusWithoutPageIsAClearError) {
    // The body is no error page, so the status is the only useful information and has to appear in
    // the message.
    peer.status = 502;
    peer.answer = "Bad Gateway";
    q.setSQL("select * from x");
    try {
        q.OpenSQL();
        FAIL() << "no error";
    } catch (const GatewayError& e) {
        EXPECT_TRUE(e.message().contains("502")) << e.what();
    }
}

TEST_F(GatewayAnswers, OtherStatementsIgnoreTheBody) {
    peer.answer = "anything at all";
    q.setSQL("execute procedure pedidos_sem_itens");
    EXPECT_NO_THROW(q.ExecSQL());
    EXPECT_TRUE(hooks.errors().isEmpty());
}

// Transport failures surface as NetError, not GatewayError, and the wait window must close on that
// path too. The query has no database here, so its URL and database name are set by hand.
TEST(GatewayTransport, UnreachableAndTimeOutAreClearErrorsAndCloseTheWaitWindow) {
    dbtest::RecordingHooks hooks;
    TInfoIBQuery q;
    q.setUiHooks(&hooks);
    q.setURL("http://127.0.0.1:1");
    q.setDataBaseName("veldra");
    EXPECT_THROW(q.FetchFromGateway("select 1 from rdb$database", true), net::NetError);
    EXPECT_EQ(hooks.events, QStringList({"wait:Conectando ao WebServer", "endwait"}));

    // Declared before the server, so the flag still exists when the handler last reads it.
    std::atomic<bool> release{false};
    LoopbackServer slow([&](net::HttpRequest&) {
        // Waits up to 100 times 50 ms, about 5 seconds, well past the 300 ms read time-out. The
        // bound also ends the handler if the test leaves early without setting `release`.
        for (int i = 0; i < 100 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return dbtest::reply("late");
    });
    hooks.events.clear();
    q.setURL(slow.url());
    q.httpClient().setReadTimeoutMs(300);
    try {
        q.FetchFromGateway("select 1 from rdb$database", true);
        FAIL() << "no error";
    } catch (const net::NetError& e) {
        EXPECT_EQ(e.kind(), net::NetError::Kind::TimedOut);
    }
    EXPECT_EQ(hooks.events, QStringList({"wait:Conectando ao WebServer", "endwait"}));
    // Lets the handler finish now, so that stopping the server does not have to wait out the
    // remaining rounds.
    release = true;
}

// The loopback server plays the proxy. The gateway's host is under .invalid, a domain reserved
// never to resolve, so rows can arrive only through the proxy.
TEST(GatewayProxy, SettingsReachTheHttpClient) {
    std::mutex m;
    std::string target, auth;
    const QByteArray packet = samplePacket();
    LoopbackServer proxy([&](net::HttpRequest& req) {
        std::lock_guard lock(m);
        // A request sent through a proxy names the full URL, not just the path, which is why
        // `target` is compared with host and path together.
        target = req.path;
        auth = req.header("Proxy-Authorization");
        return dbtest::reply(packet, "application/octet-stream");
    });
    dbtest::SettingsFile ini;
    ini.write(
        QStringLiteral("WebServerActive=1\r\nURLBase=http://gateway.example.invalid/zav\r\nProxyEnabled=1\r\n"
                       "ProxyHost=127.0.0.1\r\nProxyPorta=%1\r\nProxyUsuario=user\r\nProxySenha=secret")
            .arg(proxy.port()));
    dbtest::RecordingHooks hooks;
    TInfoIBDatabase db;
    db.setHostSettings(ini.source());
    db.setUiHooks(&hooks);
    db.setDatabaseName("veldra");
    db.open();
    TInfoIBQuery q(&db);
    q.setSQL("select * from x");
    q.OpenSQL();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(target, "http://gateway.example.invalid/zav/izavwebserver.dll/sql");
    // Basic authentication sends the user and password joined by a colon in base64, here built
    // from ProxyUsuario and ProxySenha.
    EXPECT_EQ(auth, "Basic dXNlcjpzZWNyZXQ=");
    EXPECT_TRUE(q.httpClient().usesProxy());

    // No proxy user: the proxy without authentication.
    db.close();
    ini.write(
        QStringLiteral("WebServerActive=1\r\nURLBase=http://gateway.example.invalid/zav\r\nProxyEnabled=1\r\n"
                       "ProxyHost=127.0.0.1\r\nProxyPorta=%1\r\nProxySenha=secret")
            .arg(proxy.port()));
    db.open();
    q.OpenSQL();
    // A password is still configured, but without a user no authentication header is sent. The
    // handler overwrites `auth` on every request, so this is not a leftover.
    EXPECT_EQ(auth, "");
    EXPECT_FALSE(q.httpClient().proxyBasicAuth());

    // Proxy off: the client is cleared of it.
    db.close();
    // ProxyHost stays in the file: ProxyEnabled=0 alone must be enough to go direct. The request
    // then fails on port 1, where nothing answers, but the client has already been reconfigured.
    ini.write("WebServerActive=1\r\nURLBase=http://127.0.0.1:1\r\nProxyEnabled=0\r\nProxyHost=127.0.0.1");
    db.open();
    EXPECT_THROW(q.OpenSQL(), net::NetError);
    EXPECT_FALSE(q.httpClient().usesProxy());
    EXPECT_EQ(q.httpClient().proxyUser(), "");
}

TEST(GatewayLogin, AnswersAndTheirBoxes) {
    struct Row {
        const char* name;
        QByteArray answer;
        bool connected;
        QStringList boxes;
    };
    // Only "true", in any case, connects. "false" in any case shows a box that ends with the
    // answer as received. Any other answer leaves the database unconnected without a box.
    const Row rows[] = {
        {"true", "true", true, {}},
        {"TRUE any case", "TRUE", true, {}},
        {"false", "false", false, {"error:Não foi possível conectar. Usuário/Senha inválidos\rfalse"}},
        {"FALSE any case",
         "FALSE",
         false,
         {"error:Não foi possível conectar. Usuário/Senha inválidos\rFALSE"}},
        {"ok", "ok", false, {}},
        {"empty", "", false, {}},
    };
    for (const Row& r : rows) {
        std::string body, path;
        LoopbackServer peer([&](net::HttpRequest& req) {
            body = req.body.toStdString();
            path = req.path;
            return dbtest::reply(r.answer);
        });
        dbtest::SettingsFile ini;
        ini.write(
            QStringLiteral(
                "WebServerActive=1\r\nURLBase=%1\r\nProxyEnabled=1\r\nProxyHost=127.0.0.1\r\nProxyPorta=1")
                .arg(peer.url()));
        dbtest::RecordingHooks hooks;
        TInfoIBDatabase db;
        db.setHostSettings(ini.source());
        db.setUiHooks(&hooks);
        // Makes setConnected(true) send the login; otherwise no request would reach the peer.
        db.setAlwaysConnected(true);
        db.setDatabaseName("veldra");
        db.setLogin("ANA", "x y");
        db.setConnected(true); // the login ignores the proxy (it would fail on port 1)
        EXPECT_EQ(db.Connected(), r.connected) << r.name;
        EXPECT_EQ(hooks.events, r.boxes) << r.name;
        // The login form carries only database, user and password, without the z and q fields of a
        // statement.
        EXPECT_EQ(body, "db=veldra&u=ANA&p=x+y") << r.name;
        EXPECT_EQ(path, "/izavwebserver.dll/login") << r.name;
    }
}

TEST(GatewayLogin, UnreachableGatewayPropagates) {
    dbtest::SettingsFile ini;
    ini.write("WebServerActive=1\r\nURLBase=http://127.0.0.1:1");
    TInfoIBDatabase db;
    db.setHostSettings(ini.source());
    db.setAlwaysConnected(true);
    // An unreachable gateway throws out of setConnected, while a refused login only leaves
    // Connected() false.
    EXPECT_THROW(db.setConnected(true), net::NetError);
    EXPECT_FALSE(db.Connected());
}

TEST_F(GatewayAnswers, AnUnconnectedQueryFollowsTheModeTheSettingsGive) {
    // Designed for direct mode and never connected: the first statement connects, which reads
    // the settings file, and so goes to the gateway.
    TInfoIBDatabase fresh;
    fresh.setHostSettings(ini.source());
    fresh.setUiHooks(&hooks);
    fresh.setDatabaseName("veldra");
    TInfoIBTransaction tr(&fresh);
    TInfoIBQuery q2(&fresh, &tr);
    peer.answer = samplePacket();
    q2.setSQL("select * from x");
    q2.OpenSQL();
    EXPECT_TRUE(fresh.multiTier());
    EXPECT_EQ(q2.recordCount(), 3);
    // Exactly one request arrived, the select itself; the implicit connect sent no login. The
    // transaction given to the query does not keep it in direct mode.
    EXPECT_EQ(peer.bodies.size(), 1u);
}

TEST_F(GatewayAnswers, OversizedAnswersAreRefused) {
    // The cap holds for the bytes received and, separately, for the inflated size, and the two
    // cases below fail with different error types.
    q.setMaxAnswerBytes(4096);
    q.setSQL("select * from x");
    // A small compressed answer that would inflate far beyond the cap.
    db.InfoMultiTierProps().Compressed = true;
    // 2 MiB of one repeated letter shrink to less than 4096 bytes, so the answer passes the
    // transport limit and only the check while inflating can stop it. The assertion below makes
    // sure of that.
    peer.answer = deflate(QByteArray(2 * 1024 * 1024, 'a'));
    ASSERT_LT(peer.answer.size(), 4096);
    try {
        q.OpenSQL();
        FAIL() << "no error";
    } catch (const GatewayError& e) {
        EXPECT_TRUE(e.message().contains("4096")) << e.what();
    }
    db.InfoMultiTierProps().Compressed = false;
    // 8192 plain bytes already exceed the cap while being received, so the HTTP client refuses
    // them before the packet is looked at.
    peer.answer = QByteArray(8192, 'x');
    try {
        q.OpenSQL();
        FAIL() << "no error";
    } catch (const net::NetError& e) {
        EXPECT_EQ(e.kind(), net::NetError::Kind::TooLarge);
    }
}
