/*
 * Drives the query classes end to end against an embedded Firebird file: SQL and bound values go
 * in through TInfoIBQuery, a TInfoIBTransaction decides whether they are kept, and the results are
 * read back from the query. Each test gets its own fixture, so it starts with a new database file,
 * an empty pedidos table and a connection that is not yet open. The settings file does not exist
 * until a test writes it, and that leaves the connection in direct mode. Stored rows are mostly
 * checked through count(), which reads in a transaction of its own and therefore sees committed
 * work only.
 */
#include "dbtestsupport.h"
#include "platform/firebird/databaseerror.h"
#include "platform/firebird/transaction.h"
#include "src/db/temporaryconnection.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"

using namespace varnelo;
using namespace varnelo::db;

namespace {

// An embedded database file with a small table, opened in direct mode (no settings file).
class DirectMode : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath("direct.fdb");
        firebird::AttachOptions embedded;
        // The same options go to the creating attachment and to db, so both reach the file through
        // the embedded engine.
        embedded.embeddedOnly = true;
        firebird::Attachment att;
        att.create(m_path, "SYSDBA", "", 8192, "WIN1252", embedded);
        att.executeImmediate("create table pedidos (pedido integer not null primary key, nome varchar(40), "
                             "valor numeric(15,2), emissao date, lancado varchar(3) default 'NÃO')");
        // Ends the creating attachment before db is given the path. SetUp does not connect db; the
        // first statement or setActive(true) does.
        att.detach();
        // The source holds only the path of the settings file, so a file that a test writes later
        // is still picked up at the next connect.
        db.setHostSettings(m_ini.source());
        db.setAttachOptions(embedded);
        db.setDatabaseName(m_path);
        db.setLogin("SYSDBA", "");
        db.setUiHooks(&hooks);
    }

    // Counts the rows matching `where`, which is pasted into the SQL as it stands; the default 1=1
    // matches every row. The local transaction is not started by hand because OpenSQL does that,
    // and db is connected first if it was closed. Tests rely on this after a disconnect.
    int count(const QString& where = "1=1") {
        TInfoIBTransaction t(&db);
        TInfoIBQuery q(&db, &t);
        q.setSQL("select count(*) as n from pedidos where " + where);
        q.OpenSQL();
        return q.fieldByName("N")->asInteger();
    }

    // Members are destroyed in reverse order: db goes first, while the hooks it points to and the
    // folder holding its file still exist.
    QTemporaryDir m_dir;
    QString m_path;
    dbtest::SettingsFile m_ini;
    dbtest::RecordingHooks hooks;
    TInfoIBDatabase db;
};

} // namespace

TEST_F(DirectMode, WriteThenReadWithBoundParameters) {
    TInfoIBTransaction tr(&db);
    TInfoIBQuery q(&db, &tr);
    // Deactivating a transaction that was never active is allowed, so callers can use this as a
    // reset before StartWork.
    tr.setActive(false);
    tr.StartWork();
    q.setSQL(
        "insert into pedidos (pedido, nome, valor, emissao) values (:xpedido, :xnome, :xvalor, :xemissao)");
    q.ParamByName("xpedido").setAsInteger(123);
    q.ParamByName("xnome").setAsString("O'NEIL AÇÃO");
    q.ParamByName("xvalor").setAsFloat(1234.5);
    q.ParamByName("xemissao").setAsDateTime(QDateTime(QDate(2024, 1, 31), QTime(12, 0)));
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 1u);
    tr.CommitWork();
    EXPECT_FALSE(tr.Active());

    // CommitWork ended the first transaction, so the read needs a new one.
    tr.setActive(false);
    tr.setActive(true);
    q.setSQL("select pedido, nome, valor, emissao, lancado from pedidos where pedido =:xpedido");
    q.ParamByName("xpedido").setAsInteger(123);
    q.OpenSQL();
    // Opening commits and deactivates the transaction once the rows are here.
    EXPECT_FALSE(tr.Active());
    ASSERT_TRUE(q.active());
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("NOME")->asString(), "O'NEIL AÇÃO");
    // The insert left lancado out, so this value comes from the column default and shows that the
    // accented text of the DDL survived too.
    EXPECT_EQ(q.fieldByName("LANCADO")->asString(), "NÃO");
    EXPECT_DOUBLE_EQ(q.fieldByName("VALOR")->asFloat(), 1234.5);
    EXPECT_EQ(q.fieldByName("EMISSAO")->asDateTime().date(), QDate(2024, 1, 31));
    // The origin is table and column in upper case, as Firebird stores unquoted names.
    EXPECT_EQ(q.fieldByName("PEDIDO")->origin(), "PEDIDOS.PEDIDO");

    // A value with quotes and a parameter look-alike is data, never SQL.
    q.setSQL("select count(*) as n from pedidos where nome = :xnome");
    // Pasted between quotes, this value would give nome = 'x' or '1'='1', which is true for the
    // stored row and would count 1. Bound as data it matches no name, so the count is 0.
    q.ParamByName("xnome").setAsString("x' or '1'='1");
    q.OpenSQL();
    EXPECT_EQ(q.fieldByName("N")->asInteger(), 0);
    EXPECT_TRUE(hooks.events.isEmpty());
}

TEST_F(DirectMode, CharactersTheCodePageLacksAreRefused) {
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
        // Drops the transaction left open by the refused insert before the same text is tried in a
        // read.
        tr.setActive(false);
        q.setSQL("select pedido from pedidos where nome = :xn");
        q.ParamByName("xn").setAsString(c.text);
        dbtest::expectRefused([&] { q.OpenSQL(); }, dbtest::lackingParameterMessage("xn"));
        // Here the character sits in the statement itself, so the refusal has no parameter to name
        // and uses the other message.
        q.setSQL("select pedido from pedidos where nome = '" + c.text + "'");
        dbtest::expectRefused([&] { q.OpenSQL(); }, dbtest::lackingSqlMessage);
    }
    // None of the inserts with key 9 reached the table, not even with a replacement character in
    // the name.
    EXPECT_EQ(count(), 0);
}

TEST_F(DirectMode, InterruptedWriteSequenceLeavesNothingCommitted) {
    TInfoIBTransaction tr(&db);
    TInfoIBQuery q(&db, &tr);
    tr.setActive(false);
    tr.StartWork();
    q.setSQL("insert into pedidos (pedido, nome) values (:p, 'first')");
    q.ParamByName("p").setAsInteger(1);
    q.ExecSQL();
    q.setSQL("insert into pedidos (pedido, nome) values (:p, 'second')");
    q.ParamByName("p").setAsInteger(2);
    q.ExecSQL();
    // The statement text stays as set; only :p changes. This run would insert (1, 'second') and
    // collides with the key of the first insert.
    q.ParamByName("p").setAsInteger(1); // duplicate key
    EXPECT_THROW(q.ExecSQL(), firebird::DatabaseError);
    // The error propagated before CommitWork; the next deactivation rolls everything back.
    EXPECT_TRUE(tr.Active());
    tr.setActive(false);
    // Keys 1 and 2 were both inserted without error, yet neither remains.
    EXPECT_EQ(count(), 0);
}

TEST_F(DirectMode, ServerErrorsPropagateWithTheFullMessage) {
    TInfoIBTransaction tr(&db);
    TInfoIBQuery q(&db, &tr);
    q.setSQL("select * from nao_existe");
    try {
        q.OpenSQL();
        FAIL() << "no error";
    } catch (const firebird::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("Table unknown")) << e.what();
        // The name appears in upper case because the server folds unquoted identifiers.
        EXPECT_TRUE(e.message().contains("NAO_EXISTE")) << e.what();
    }
    EXPECT_FALSE(q.active());
    EXPECT_TRUE(hooks.events.isEmpty());
}

TEST_F(DirectMode, TransactionsOfOneConnectionAreIndependent) {
    TInfoIBTransaction writer(&db), reader(&db);
    TInfoIBQuery w(&db, &writer);
    writer.StartWork();
    w.setSQL("insert into pedidos (pedido) values (10)");
    w.ExecSQL();
    EXPECT_EQ(count(), 0); // another transaction does not see the uncommitted row
    writer.CommitWork();
    EXPECT_EQ(count(), 1);
    (void)reader;
}

TEST_F(DirectMode, SettingActiveConnectsFirstAndDisconnectRollsBack) {
    TInfoIBTransaction tr(&db);
    EXPECT_FALSE(db.Connected());
    // No setConnected call comes before this: activating the transaction opens the connection by
    // itself.
    tr.setActive(true);
    EXPECT_TRUE(db.Connected());
    EXPECT_TRUE(tr.Active());
    TInfoIBQuery q(&db, &tr);
    q.setSQL("insert into pedidos (pedido) values (20)");
    q.ExecSQL();
    // The row with key 20 is still uncommitted here. count() below reconnects and must not find
    // it.
    db.setConnected(false);
    EXPECT_FALSE(tr.Active());
    EXPECT_EQ(count(), 0);
}

TEST_F(DirectMode, TemporaryConnectionFollowsTheSourceAndGoesAway) {
    {
        // The inner block ends the temporary connection before the checks. Its insert is committed
        // through its own transaction, so the row outlives it.
        TemporaryConnection tmp(db);
        EXPECT_TRUE(tmp.database().Connected());
        EXPECT_FALSE(tmp.database().LoginPrompt());
        tmp.transaction().StartWork();
        tmp.query().setSQL("insert into pedidos (pedido) values (30)");
        tmp.query().ExecSQL();
        tmp.transaction().CommitWork();
    }
    EXPECT_FALSE(db.Connected()); // the source was never touched
    EXPECT_EQ(count(), 1);
}

TEST_F(DirectMode, SettingsFileSwitchesToMultiTierAtTheNextConnect) {
    m_ini.write("WebServerActive=1\r\nURLBase=http://127.0.0.1:1");
    // Nothing needs to listen on that port: without setAlwaysConnected(true), connecting in
    // multi-tier mode sends no login.
    db.setConnected(true);
    EXPECT_TRUE(db.multiTier());
    EXPECT_TRUE(db.Connected());
    // The settings are read when connecting, so the changed file takes effect only after this
    // disconnect.
    db.setConnected(false);
    m_ini.write("WebServerActive=0");
    db.setConnected(true);
    EXPECT_FALSE(db.multiTier());
    EXPECT_NO_THROW(db.attachment());
}

// Covers three incomplete set-ups: a query without a database, a query with a database but no
// transaction, and a transaction without a database. Each must throw an Error instead of using a
// null pointer.
TEST_F(DirectMode, MisuseIsAClearError) {
    TInfoIBQuery noDb;
    noDb.setSQL("select 1 from rdb$database");
    EXPECT_THROW(noDb.OpenSQL(), Error);
    TInfoIBQuery noTr(&db);
    noTr.setSQL("select 1 from rdb$database");
    EXPECT_THROW(noTr.OpenSQL(), Error);
    TInfoIBTransaction tr;
    EXPECT_THROW(tr.setActive(true), Error);
}
