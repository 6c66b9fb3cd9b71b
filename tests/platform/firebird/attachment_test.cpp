/*
 * Exercises database connections on an embedded Firebird engine: attaching, detaching, moving,
 * creating a file, cancelling a statement and the details that errors carry. Work on a connection
 * goes through a transaction that has to be started before statements run in it. Detaching ends
 * both, so the tests look at transaction and statement state as well as at the connection.
 */
#include "fbtestdatabase.h"
#include "platform/firebird/databaseerror.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"

#include <QDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace varnelo::firebird;
using varnelo::firebird::test::EmbeddedDatabase;

namespace {

// Runs a query in a transaction of its own and returns the first column of the first row. The
// value is read before the commit, while the cursor is open. A missing row is recorded as a
// failure but does not stop the function.
QVariant scalar(Attachment& a, const QString& sql) {
    Transaction t(a);
    t.start();
    Statement s(t, sql);
    s.openCursor();
    EXPECT_TRUE(s.fetch()) << sql.toStdString();
    QVariant v = s.value(0);
    t.commit();
    return v;
}

TEST(Attachment, ConnectionCarriesNoCharacterSet) {
    EmbeddedDatabase db;
    EXPECT_TRUE(db.attachment().isConnected());
    const QVariant cs =
        scalar(db.attachment(),
               QStringLiteral("select trim(c.rdb$character_set_name) from mon$attachments a "
                              "join rdb$character_sets c on c.rdb$character_set_id = a.mon$character_set_id "
                              "where a.mon$attachment_id = current_connection"));
    EXPECT_EQ(cs.toString(), QStringLiteral("NONE"));
    EXPECT_EQ(
        scalar(db.attachment(), QStringLiteral("select current_user from rdb$database")).toString().trimmed(),
        QStringLiteral("SYSDBA"));
    EXPECT_EQ(scalar(db.attachment(), QStringLiteral("select mon$sql_dialect from mon$database")).toInt(), 3);
}

TEST(Attachment, UnknownDatabaseIsADatabaseErrorWithTheServerText) {
    QTemporaryDir dir;
    Attachment a;
    AttachOptions options;
    options.embeddedOnly = true;
    try {
        a.attach(QDir(dir.path()).filePath(QStringLiteral("missing.fdb")), QStringLiteral("SYSDBA"),
                 QString(), options);
        FAIL() << "attach succeeded";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("missing.fdb"))) << e.message().toStdString();
        EXPECT_FALSE(e.gdsCodes().empty());
    }
    EXPECT_FALSE(a.isConnected());
}

TEST(Attachment, DetachRollsBackActiveTransactionsAndInvalidatesStatements) {
    EmbeddedDatabase db;
    db.ddl(QStringLiteral("create table t (a integer)"));
    Transaction t(db.attachment());
    t.start();
    Statement insert(t, QStringLiteral("insert into t values (:a)"));
    insert.setParameter(QStringLiteral("a"), 1);
    insert.execute();
    // The insert is still uncommitted at this point. Detaching must end the transaction and the
    // prepared statement, after which using either one throws.
    db.attachment().detach();
    EXPECT_FALSE(db.attachment().isConnected());
    EXPECT_FALSE(t.isActive());
    EXPECT_FALSE(insert.isPrepared());
    EXPECT_THROW(insert.execute(), varnelo::Error);
    EXPECT_THROW(t.start(), varnelo::Error);

    AttachOptions options;
    options.embeddedOnly = true;
    // Attaching to the same file again shows what was really stored: a count of 0 proves that the
    // insert was rolled back while the table itself remained.
    db.attachment().attach(db.path(), QStringLiteral("SYSDBA"), QString(), options);
    EXPECT_EQ(scalar(db.attachment(), QStringLiteral("select count(*) from t")).toLongLong(), 0);
}

TEST(Attachment, MovedAttachmentKeepsTheConnectionAndItsTransactions) {
    EmbeddedDatabase db;
    // From here on the connection belongs to moved, so the transaction is built on it and not on
    // the attachment inside db.
    Attachment moved(std::move(db.attachment()));
    EXPECT_TRUE(moved.isConnected());
    Transaction t(moved);
    t.start();
    Statement s(t, QStringLiteral("select 1 from rdb$database"));
    s.openCursor();
    EXPECT_TRUE(s.fetch());
    EXPECT_EQ(s.value(0).toInt(), 1);
    t.commit();
}

TEST(Attachment, TableUnknownCarriesTheFullServerMessage) {
    EmbeddedDatabase db;
    Transaction t(db.attachment());
    t.start();
    try {
        Statement s(t, QStringLiteral("select * from NO_SUCH_TABLE"));
        FAIL() << "prepare succeeded";
    } catch (const DatabaseError& e) {
        const QString m = e.message();
        EXPECT_TRUE(m.startsWith(QStringLiteral("Dynamic SQL Error"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("-SQL error code = -204"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("-Table unknown"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("-NO_SUCH_TABLE"))) << m.toStdString();
        // "select * from " takes 14 characters, so the table name starts at column 15.
        EXPECT_TRUE(m.contains(QStringLiteral("-At line 1, column 15"))) << m.toStdString();
        EXPECT_EQ(e.sqlCode(), -204);
        EXPECT_TRUE(e.hasGdsCode(335544569));
        EXPECT_EQ(e.sqlState(), QStringLiteral("42S02"));
        EXPECT_EQ(e.sql(), QStringLiteral("select * from NO_SUCH_TABLE"));
        EXPECT_STREQ(e.what(), m.toStdString().c_str());
    }
}

TEST(Attachment, CreateRefusesAnExistingFile) {
    EmbeddedDatabase db;
    const QString path = db.path();
    // Releases the file first, so that the refusal comes from the file's existence and not from
    // this test's own open connection.
    db.attachment().detach();
    Attachment again;
    AttachOptions options;
    options.embeddedOnly = true;
    EXPECT_THROW(
        again.create(path, QStringLiteral("SYSDBA"), QString(), 8192, QStringLiteral("WIN1252"), options),
        DatabaseError);
    // The refused create left the file usable.
    again.attach(path, QStringLiteral("SYSDBA"), QString(), options);
    EXPECT_TRUE(again.isConnected());
}

TEST(Attachment, CancelFromAnotherThreadStopsARunawayStatement) {
    EmbeddedDatabase db;
    Transaction t(db.attachment());
    t.start();
    Statement loop(
        t, QStringLiteral("execute block as declare n bigint = 0; begin while (1 = 1) do n = n + 1; end"),
        false);
    // The statement blocks this thread, so the cancel has to come from another one. The 300 ms
    // delay gives the loop time to start. The lambda captures by reference, so db must outlive the
    // thread.
    std::thread watchdog([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        db.attachment().cancelOperation();
    });
    try {
        loop.execute();
        ADD_FAILURE() << "the loop ended by itself";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("cancelled"))) << e.message().toStdString();
    }
    // Joining after the try block covers both outcomes of execute(). Destroying a std::thread that
    // is still joinable would end the whole program.
    watchdog.join();
    // The attachment stays usable.
    EXPECT_EQ(scalar(db.attachment(), QStringLiteral("select 1 from rdb$database")).toInt(), 1);
}

} // namespace
