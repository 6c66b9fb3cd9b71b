/*
 * Checks what a Transaction makes visible to others and when, and which calls its state allows.
 * countRows() looks from inside a given transaction, while committedRows() opens a new one, so the
 * difference between them is uncommitted work. Counts start from the single row the fixture
 * inserts. The tests end transactions by commit, by rollback and by plain destruction.
 */
#include "fbtestdatabase.h"
#include "platform/firebird/databaseerror.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"

#include <gtest/gtest.h>

using namespace varnelo::firebird;
using varnelo::firebird::test::EmbeddedDatabase;

namespace {

// The result includes the transaction's own uncommitted changes. The table name is appended to the
// SQL as it is.
int countRows(Transaction& t, const QString& table = QStringLiteral("t")) {
    Statement s(t, QStringLiteral("select count(*) from ") + table);
    s.openCursor();
    EXPECT_TRUE(s.fetch());
    return s.value(0).toInt();
}

// The transaction starts at the moment of the call, so an older snapshot cannot hide rows
// committed since.
int committedRows(Attachment& a) {
    Transaction fresh(a);
    fresh.start();
    return countRows(fresh);
}

class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.ddl(QStringLiteral("create table t (id integer not null primary key, v varchar(10))"));
        // The tests rely on this row being committed, as their own transactions must see it.
        db.ddl(QStringLiteral("insert into t values (1, 'a')"));
    }
    EmbeddedDatabase db;
};

TEST_F(TransactionTest, TwoTransactionsOnOneAttachmentAreIndependent) {
    Transaction t1(db.attachment());
    Transaction t2(db.attachment());
    t1.start({Isolation::ReadCommitted, false});
    t2.start({Isolation::Snapshot, false});
    t1.executeImmediate(QStringLiteral("insert into t values (2, 'b')"));
    EXPECT_EQ(countRows(t1), 2); // its own uncommitted insert
    // The insert of t1 is not committed yet, so t2 still sees the fixture's row alone.
    EXPECT_EQ(countRows(t2), 1);

    // t2 cannot change the row t1 holds, and says so at once (no wait).
    t1.executeImmediate(QStringLiteral("update t set v = 'x' where id = 1"));
    try {
        t2.executeImmediate(QStringLiteral("update t set v = 'y' where id = 1"));
        FAIL() << "update did not conflict";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("update conflicts with concurrent update")))
            << e.message().toStdString();
    }
    t1.commit();
    EXPECT_EQ(countRows(t2), 1); // a snapshot keeps its view
    EXPECT_EQ(committedRows(db.attachment()), 2);
    t2.rollback();
    EXPECT_FALSE(t2.isActive());
}

TEST_F(TransactionTest, InterruptedWriteSequenceLeavesNothingCommitted) {
    // The write pattern: deactivate, start, several statements, commit. The second statement
    // fails, the error propagates past the commit, and the next deactivation rolls back.
    Transaction work(db.attachment());
    // The check is needed because rollback() throws when no transaction is running.
    auto deactivate = [&] {
        if (work.isActive())
            work.rollback();
    };
    deactivate();
    work.start();
    bool committed = false;
    try {
        // Declared inside the try block, so the statement is destroyed before the rollback further
        // down.
        Statement ins(work, QStringLiteral("insert into t values (:id, :v)"));
        ins.setParameter(QStringLiteral("id"), 10);
        ins.setParameter(QStringLiteral("v"), QStringLiteral("first"));
        ins.execute();
        ins.setParameter(QStringLiteral("id"), 1); // duplicate key
        ins.setParameter(QStringLiteral("v"), QStringLiteral("second"));
        ins.execute();
        work.commit();
        committed = true;
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(committed);
    // A failed statement does not end the transaction: row 10 is still pending and goes away with
    // the rollback in deactivate().
    EXPECT_TRUE(work.isActive());
    deactivate();
    EXPECT_EQ(committedRows(db.attachment()), 1);
}

TEST_F(TransactionTest, DestroyingAnActiveTransactionRollsBack) {
    {
        // Leaving the inner scope without a commit is what runs the destructor on an active
        // transaction.
        Transaction t(db.attachment());
        t.start();
        t.executeImmediate(QStringLiteral("insert into t values (2, 'b')"));
    }
    EXPECT_EQ(committedRows(db.attachment()), 1);
}

TEST_F(TransactionTest, CommitRetainingKeepsTheTransactionRunning) {
    Transaction t(db.attachment());
    t.start();
    t.executeImmediate(QStringLiteral("insert into t values (2, 'b')"));
    t.commitRetaining();
    EXPECT_TRUE(t.isActive());
    EXPECT_EQ(committedRows(db.attachment()), 2);
    t.executeImmediate(QStringLiteral("insert into t values (3, 'c')"));
    // Undoes just the work since commitRetaining(): row 3 goes, rows 1 and 2 stay.
    t.rollback();
    EXPECT_EQ(committedRows(db.attachment()), 2);
}

TEST_F(TransactionTest, StateErrorsAreReported) {
    Transaction t(db.attachment());
    EXPECT_FALSE(t.isActive());
    EXPECT_THROW(t.commit(), varnelo::Error);
    EXPECT_THROW(t.rollback(), varnelo::Error);
    EXPECT_THROW(t.executeImmediate(QStringLiteral("delete from t")), varnelo::Error);
    t.start();
    // The refused second start leaves the first transaction running, which is why the rollback
    // after it succeeds.
    EXPECT_THROW(t.start(), varnelo::Error);
    // A read-only transaction refuses writes with the server's message.
    t.rollback();
    TransactionOptions readOnly;
    readOnly.readOnly = true;
    t.start(readOnly);
    try {
        t.executeImmediate(QStringLiteral("delete from t"));
        FAIL() << "write in a read-only transaction";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("read-only"))) << e.message().toStdString();
    }
}

} // namespace
