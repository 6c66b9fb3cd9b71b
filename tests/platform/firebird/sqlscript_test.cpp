/*
 * Runs whole SQL scripts through SqlScript::run on a database made by the test, then checks what
 * they left behind. The checks go through count(), which opens a transaction of its own and so
 * sees what the script committed. Covered are the returned statement count, the position reported
 * for a failing statement, and commit and rollback lines inside a script.
 */
#include "fbtestdatabase.h"
#include "platform/firebird/databaseerror.h"
#include "platform/firebird/sqlscript.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"

#include <gtest/gtest.h>

using namespace varnelo::firebird;
using varnelo::firebird::test::EmbeddedDatabase;

namespace {

// Nothing is committed here: s is destroyed before t, and a transaction still active at its
// destruction rolls back. The query must give a row, whose first column is returned.
int count(Attachment& a, const QString& sql) {
    Transaction t(a);
    t.start();
    Statement s(t, sql);
    s.openCursor();
    EXPECT_TRUE(s.fetch());
    return s.value(0).toInt();
}

TEST(SqlScriptRun, DdlIsCommittedSoLaterStatementsSeeIt) {
    EmbeddedDatabase db;
    const QString script = QStringLiteral("SET SQL DIALECT 3;\n"
                                          "create table pedidos (pedido integer not null, obs varchar(40));\n"
                                          "create generator numtitulo;\n"
                                          "insert into pedidos values (1, 'it''s; fine');\n"
                                          "set term ^ ;\n"
                                          "create procedure pedidos_sem_itens as\n"
                                          "begin\n"
                                          "  delete from pedidos where obs is null;\n"
                                          "end^\n"
                                          "set term ; ^\n"
                                          "insert into pedidos (pedido) values (2);\n"
                                          "execute procedure pedidos_sem_itens;\n"
                                          "select gen_id(numtitulo, 1) from rdb$database;\n");
    // The seven are the table, the generator, the procedure, two inserts, the procedure call and
    // the select; SET SQL DIALECT and both SET TERM lines are not counted.
    EXPECT_EQ(SqlScript::run(db.attachment(), script), 7);
    // The second insert leaves obs null, so the procedure deletes that row and one remains.
    EXPECT_EQ(count(db.attachment(), QStringLiteral("select count(*) from pedidos")), 1);
    // A step of 0 reads the generator without moving it; 1 shows that the script's select really
    // ran.
    EXPECT_EQ(count(db.attachment(), QStringLiteral("select gen_id(numtitulo, 0) from rdb$database")), 1);
}

TEST(SqlScriptRun, FailureNamesTheStatementAndRollsBackItsTransaction) {
    EmbeddedDatabase db;
    const QString script = QStringLiteral("create table t (a integer);\n"
                                          "insert into t values (1);\n"
                                          "\n"
                                          "insert into nowhere values (2);\n"
                                          "insert into t values (3);\n");
    try {
        SqlScript::run(db.attachment(), script);
        FAIL() << "script ran";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Table unknown"))) << e.message().toStdString();
        // Statements and lines are counted apart: the blank third line raises the line number but
        // not the statement number.
        EXPECT_TRUE(e.operation().contains(QStringLiteral("statement 3 (line 4)")))
            << e.operation().toStdString();
        EXPECT_EQ(e.sql(), QStringLiteral("insert into nowhere values (2)"));
        EXPECT_EQ(e.sqlCode(), -204);
    }
    // The table (committed DDL) exists; the insert of the failed transaction is gone.
    EXPECT_EQ(count(db.attachment(), QStringLiteral("select count(*) from t")), 0);
}

TEST(SqlScriptRun, CommitAndRollbackLinesActOnTheScriptTransaction) {
    EmbeddedDatabase db;
    db.ddl(QStringLiteral("create table t (a integer)"));
    SqlScript::run(db.attachment(),
                   QStringLiteral("insert into t values (1); commit; insert into t values (2); rollback;"
                                  "insert into t values (3);"));
    EXPECT_EQ(count(db.attachment(), QStringLiteral("select count(*) from t")), 2);
    // 1 + 3 = 4: row 2 was rolled back, and row 3 was committed at the end of the script without a
    // commit line.
    EXPECT_EQ(count(db.attachment(), QStringLiteral("select sum(a) from t")), 4);
}

} // namespace
