/*
 * Exercises stored procedures through Statement in the two ways Firebird offers: selecting from
 * one that suspends rows, and executing one that returns a single set of outputs. The fixture
 * creates both procedures by running a script in a new database, which also sends set term through
 * SqlScript. The last test follows an exception raised inside a procedure until it arrives as a
 * DatabaseError.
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

// The bodies contain semicolons, so set term makes ^ the end of a statement while the procedures
// are created and then restores the semicolon. saldo_pedido yields a row at each suspend, three in
// all; dobra has no suspend and returns its outputs once.
const char* kProcedures = R"(
create exception e_saldo 'Saldo insuficiente';
set term ^ ;
create procedure saldo_pedido (xcoddh varchar(20))
returns (saldo numeric(15,2), texto varchar(30))
as
declare variable i integer = 0;
begin
  while (i < 3) do
  begin
    i = i + 1;
    saldo = i * 1.25;
    texto = xcoddh || ':' || i;
    suspend;
  end
end^
create procedure dobra (x integer, s varchar(10))
returns (y integer, t varchar(20))
as
begin
  if (x < 0) then exception e_saldo 'Saldo negativo: ' || x;
  y = x * 2;
  t = s || s;
end^
set term ; ^
)";

class ProcedureTest : public ::testing::Test {
protected:
    void SetUp() override { SqlScript::run(db.attachment(), QString::fromLatin1(kProcedures)); }
    EmbeddedDatabase db;
};

TEST_F(ProcedureTest, SelectableProcedureGivesRowsWithOutputs) {
    Transaction t(db.attachment());
    t.start();
    Statement s(t, QStringLiteral("select * from saldo_pedido(:xcoddh)"));
    // The SQL spells the parameter in lower case; names are matched without regard to case.
    s.setParameter(QStringLiteral("XCODDH"), QString::fromUtf8("AÇÃO"));
    s.openCursor();
    double total = 0;
    QStringList texts;
    while (s.fetch()) {
        total += s.value(QStringLiteral("SALDO")).toDouble();
        texts << s.value(QStringLiteral("TEXTO")).toString();
    }
    // The rows hold 1.25, 2.50 and 3.75, which add up to 7.5.
    EXPECT_DOUBLE_EQ(total, 7.5);
    EXPECT_EQ(texts, QStringList({QString::fromUtf8("AÇÃO:1"), QString::fromUtf8("AÇÃO:2"),
                                  QString::fromUtf8("AÇÃO:3")}));
    // For a selected procedure, the origin names the procedure and its output parameter in place
    // of a table and column.
    EXPECT_EQ(s.column(0).origin(), QStringLiteral("SALDO_PEDIDO.SALDO"));
}

TEST_F(ProcedureTest, ExecutableProcedureReturnsItsOutputs) {
    Transaction t(db.attachment());
    t.start();
    Statement s(t, QStringLiteral("execute procedure dobra(:x, :s)"));
    EXPECT_EQ(s.type(), StatementType::ExecProcedure);
    s.setParameter(QStringLiteral("x"), 21);
    s.setParameter(QStringLiteral("s"), QStringLiteral("ab"));
    // The outputs come in the order of the returns clause, y and then t, and can still be read by
    // name from the statement afterwards.
    const QVariantList out = s.executeProcedure();
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].toInt(), 42);
    EXPECT_EQ(out[1].toString(), QStringLiteral("abab"));
    EXPECT_EQ(s.value(QStringLiteral("Y")).toInt(), 42);
}

TEST_F(ProcedureTest, ExceptionRaisedInsideCarriesItsText) {
    Transaction t(db.attachment());
    t.start();
    Statement s(t, QStringLiteral("execute procedure dobra(:x, 'a')"));
    // A negative x takes the branch that raises e_saldo, with the value appended to the text.
    s.setParameter(QStringLiteral("x"), -5);
    try {
        s.execute();
        // FAIL() records the failure and returns from the test; it does not throw, so the handler
        // below is not entered.
        FAIL() << "no exception";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("E_SALDO"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Saldo negativo: -5"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("At procedure 'DOBRA'")))
            << e.message().toStdString();
        EXPECT_EQ(e.sqlCode(), -836);
    }
    // The error undoes the failed statement but leaves the transaction open for its owner to
    // commit or roll back.
    EXPECT_TRUE(t.isActive());
}

} // namespace
