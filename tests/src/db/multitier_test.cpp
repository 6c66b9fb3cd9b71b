// Multi-tier mode end to end: the query layer against the real gateway on loopback, running on
// the private Firebird server.

#include "dbtestsupport.h"
#include "host/gateway/gatewayserver.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"
#include "src/db/gatewayerror.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"

#include <mutex>

using namespace varnelo;
using namespace varnelo::db;

namespace {

// Gives a test its own database with two known rows and an in-process gateway in front of it, with
// db set up to reach that database through the gateway. SetUp leaves db closed, so a test can
// still change its settings before opening it. The log callback captures this and writes to log,
// which is declared after gw and so is destroyed before it; TearDown therefore stops the gateway
// while log and logMutex still exist.
class MultiTier : public ::testing::Test {
protected:
    void SetUp() override {
        server = dbtest::Server::fromEnvironment();
        // The default on lancado matters: the inserts below leave that column out, so the value a
        // test reads back comes from the table definition.
        database =
            server.createDatabase("multitier", {
                                                   "create table pedidos (pedido integer not null primary "
                                                   "key, nome varchar(40), valor numeric(15,2), "
                                                   "emissao date, lancado varchar(3) default 'NÃO')",
                                               });
        {
            // The rows go in over a direct attachment, so the setup adds neither log lines nor
            // wait events to what the tests count.
            firebird::Attachment att;
            att.attach(database, server.user, server.password);
            att.executeImmediate(
                "insert into pedidos (pedido, nome, valor, emissao) values (1, 'AÇÃO', 10.5, '2024-01-31')");
            att.executeImmediate("insert into pedidos (pedido, nome, valor, emissao) values (2, 'O''NEIL', "
                                 "20.25, '2024-02-01')");
            att.detach();
        }
        gateway::GatewayConfig config;
        // Port 0 lets the system pick a free port, which is why baseUrl() is read after start().
        config.port = 0;
        // Clients send the name veldra and the gateway looks up the path; a name missing from this
        // map is refused, as ServerErrorsComeBackAsTheErrorPage checks.
        config.databases.insert("veldra", database);
        gw = std::make_unique<gateway::GatewayServer>(config, [this](const std::string& line) {
            // The gateway may call this while a test is reading log, so both sides take logMutex.
            std::lock_guard lock(logMutex);
            log.push_back(line);
        });
        gw->start();
        ini.write(QStringLiteral("WebServerActive=1\r\nWebServerShowWait=1\r\nURLBase=%1")
                      .arg(QString::fromStdString(gw->baseUrl())));
        db.setHostSettings(ini.source());
        db.setUiHooks(&hooks);
        db.setDatabaseName("veldra");
        db.setLogin(server.user, server.password);
    }
    void TearDown() override {
        // Dropping comes second because the gateway may hold the database open until it stops.
        gw->stop();
        server.dropDatabase(database);
    }

    dbtest::Server server;
    QString database;
    std::unique_ptr<gateway::GatewayServer> gw;
    std::mutex logMutex;
    std::vector<std::string> log;
    dbtest::SettingsFile ini;
    dbtest::RecordingHooks hooks;
    TInfoIBDatabase db;
};

} // namespace

TEST_F(MultiTier, PlainAndCompressedSelectsGiveTheSameRows) {
    db.open();
    TInfoIBTransaction tr(&db);
    TInfoIBQuery q(&db, &tr);
    for (bool compressed : {false, true}) {
        db.InfoMultiTierProps().Compressed = compressed;
        tr.setActive(false);
        tr.setActive(true);
        q.setSQL(
            "select pedido, nome, valor, emissao, lancado from pedidos where pedido >= :xp order by pedido");
        q.ParamByName("xp").setAsInteger(1);
        q.OpenSQL();
        ASSERT_EQ(q.recordCount(), 2) << compressed;
        q.first();
        EXPECT_EQ(q.fieldByName("NOME")->asString(), "AÇÃO");
        EXPECT_EQ(q.fieldByName("LANCADO")->asString(), "NÃO");
        EXPECT_DOUBLE_EQ(q.fieldByName("VALOR")->asFloat(), 10.5);
        EXPECT_EQ(q.fieldByName("EMISSAO")->asDate(), QDate(2024, 1, 31));
        q.next();
        EXPECT_EQ(q.fieldByName("NOME")->asString(), "O'NEIL");
    }
    EXPECT_EQ(hooks.errors().size(), 0);
    // One wait event for each OpenSQL, so two for the two rounds; db.open() adds none.
    EXPECT_EQ(hooks.events.filter("wait:Conectando ao WebServer").size(), 2);
}

TEST_F(MultiTier, EachWriteIsCommittedOnItsOwn) {
    db.open();
    TInfoIBTransaction tr(&db);
    TInfoIBQuery q(&db, &tr);
    tr.setActive(false);
    tr.StartWork();
    q.setSQL("insert into pedidos (pedido, nome, valor, emissao) values (:xp, :xn, :xv, :xd)");
    q.ParamByName("xp").setAsInteger(3);
    q.ParamByName("xn").setAsString("D'ÁVILA");
    q.ParamByName("xv").setAsFloat(1234.5);
    // The column is a plain date, so the noon part must be gone when the row is read back below.
    q.ParamByName("xd").setAsDateTime(QDateTime(QDate(2024, 1, 31), QTime(12, 0)));
    q.ExecSQL();
    // The other three parameters keep their values, so the repeated key is what the gateway
    // refuses.
    q.ParamByName("xp").setAsInteger(1); // duplicate: fails on the gateway
    EXPECT_THROW(q.ExecSQL(), GatewayError);
    ASSERT_EQ(hooks.errors().size(), 1);
    EXPECT_TRUE(hooks.errors()[0].contains("PRIMARY")) << hooks.errors()[0].toStdString();
    tr.setActive(false); // nothing to roll back: the first insert is already committed

    // A second, direct attachment sees committed rows only, so finding row 3 here proves that the
    // gateway committed the insert although CommitWork was not called.
    firebird::Attachment att;
    att.attach(database, server.user, server.password);
    firebird::Transaction t(att);
    t.start();
    firebird::Statement st(t, "select nome, valor, emissao from pedidos where pedido = 3");
    st.openCursor();
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.value(0).toString(), "D'ÁVILA");
    EXPECT_DOUBLE_EQ(st.value(1).toDouble(), 1234.5);
    EXPECT_EQ(st.value(2).toDate(), QDate(2024, 1, 31));
    st.closeCursor();
    t.commit();
}

TEST_F(MultiTier, CharactersTheCodePageLacksAreRefusedBeforeSending) {
    db.open();
    const auto requests = [this] {
        std::lock_guard lock(logMutex);
        return log.size();
    };
    // Taken after db.open(), so the comparison below covers just the refused statements.
    const std::size_t before = requests();
    for (const dbtest::LackingCharacter& c : dbtest::lackingCharacters()) {
        SCOPED_TRACE(c.name);
        TInfoIBTransaction tr(&db);
        TInfoIBQuery q(&db, &tr);
        tr.setActive(false);
        tr.StartWork();
        q.setSQL("insert into pedidos (pedido, nome) values (:xp, :xn)");
        q.ParamByName("xp").setAsInteger(9);
        q.ParamByName("xn").setAsString(c.text);
        dbtest::expectRefused([&] { q.ExecSQL(); }, dbtest::lackingParameterMessage("xn"));
        tr.setActive(false);
        q.setSQL("select pedido from pedidos where nome = :xn");
        q.ParamByName("xn").setAsString(c.text);
        dbtest::expectRefused([&] { q.OpenSQL(); }, dbtest::lackingParameterMessage("xn"));
        // Here the character sits in the statement text itself, so there is no parameter to name
        // and the general message is expected.
        q.setSQL("select pedido from pedidos where nome = '" + c.text + "'");
        dbtest::expectRefused([&] { q.OpenSQL(); }, dbtest::lackingSqlMessage);
    }
    EXPECT_EQ(requests(), before);
    EXPECT_TRUE(hooks.errors().isEmpty());

    TInfoIBQuery q(&db);
    q.setSQL("select count(*) as n from pedidos");
    q.OpenSQL();
    EXPECT_EQ(q.fieldByName("N")->asInteger(), 2);
}

TEST_F(MultiTier, ServerErrorsComeBackAsTheErrorPage) {
    db.open();
    TInfoIBQuery q(&db);
    q.setSQL("select * from nao_existe");
    EXPECT_THROW(q.OpenSQL(), GatewayError);
    ASSERT_EQ(hooks.errors().size(), 1);
    EXPECT_TRUE(hooks.errors()[0].contains("Table unknown")) << hooks.errors()[0].toStdString();
    // Firebird folds unquoted names to upper case, so nao_existe comes back as NAO_EXISTE.
    EXPECT_TRUE(hooks.errors()[0].contains("NAO_EXISTE"));
    EXPECT_FALSE(q.active());

    // A database the gateway does not serve.
    hooks.events.clear();
    db.close();
    db.setDatabaseName(server.host + ":/etc/passwd");
    // Opening raises nothing even with an unserved name, since no request goes out until the query
    // runs.
    db.open();
    q.setSQL("select 1 from rdb$database");
    EXPECT_THROW(q.OpenSQL(), GatewayError);
    ASSERT_EQ(hooks.errors().size(), 1);
    EXPECT_TRUE(hooks.errors()[0].contains("não disponível")) << hooks.errors()[0].toStdString();
}

TEST_F(MultiTier, LoginIsCheckedByTheServer) {
    // Makes open() send a login request at once; without it open() sends nothing and the password
    // would go unchecked here.
    db.setAlwaysConnected(true);
    db.open();
    EXPECT_TRUE(db.Connected());
    EXPECT_TRUE(hooks.events.isEmpty());
    db.close();

    db.setLogin(server.user, server.password + "x");
    db.open();
    // A refused login does not throw: open() returns, the database reads as disconnected and the
    // reason goes to the hooks.
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(hooks.errors(),
              QStringList({"error:Não foi possível conectar. Usuário/Senha inválidos\rfalse"}));

    // The wrong password never reaches the log, nor does the right one.
    std::lock_guard lock(logMutex);
    // With an empty log the loop below would pass having checked nothing.
    ASSERT_FALSE(log.empty());
    for (const std::string& line : log) {
        // The wrong password is the right one plus an x, so searching for the right one finds
        // either.
        EXPECT_EQ(line.find(server.password.toStdString()), std::string::npos) << line;
        EXPECT_NE(line.find("/login"), std::string::npos) << line;
    }
}
