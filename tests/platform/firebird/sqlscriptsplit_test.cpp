/*
 * Checks how the text of a script is cut into statements, with no database involved. split() gives
 * each statement's text and the line where it starts, while statements() gives the texts alone.
 * Quotes, comments and SET TERM decide which characters count as a terminator, and the terminator
 * itself is not part of the result.
 */
#include "platform/firebird/sqlscript.h"

#include <gtest/gtest.h>

using varnelo::firebird::SqlScript;

namespace {

TEST(SqlScriptSplit, SplitsOnSemicolonsOutsideQuotesAndComments) {
    const QString script = QStringLiteral("create table t (a varchar(10));\n"
                                          "insert into t values ('x;y');\n"
                                          "-- a comment; with a semicolon\n"
                                          "insert into \"T;\" values (1) /* ; */;\n"
                                          "\n   ;\n");
    const auto items = SqlScript::split(script);
    // The lone semicolon after the blank line makes no item, as there is no text before it.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].sql, QStringLiteral("create table t (a varchar(10))"));
    EXPECT_EQ(items[0].line, 1);
    EXPECT_EQ(items[1].sql, QStringLiteral("insert into t values ('x;y')"));
    EXPECT_EQ(items[1].line, 2);
    EXPECT_EQ(items[2].sql,
              QStringLiteral("-- a comment; with a semicolon\ninsert into \"T;\" values (1) /* ; */"));
    EXPECT_EQ(items[2].line, 3);
}

TEST(SqlScriptSplit, SetTermKeepsProcedureBodiesWhole) {
    const QString body = QStringLiteral("create procedure p returns (x integer) as\n"
                                        "begin\n  x = 1;\n  suspend;\nend");
    const QString script = QStringLiteral("set term ^ ;\n") + body + QStringLiteral("^\nset term ; ^\n") +
                           QStringLiteral("select x from p;\n");
    const auto items = SqlScript::split(script);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].sql, body);
    EXPECT_EQ(items[0].line, 2);
    EXPECT_EQ(items[1].sql, QStringLiteral("select x from p"));
    EXPECT_EQ(items[1].line, 8);
}

TEST(SqlScriptSplit, MultiCharacterTerminatorAndLastStatementWithoutTerminator) {
    const QString script =
        QStringLiteral("SET TERM !! ;\nexecute block as begin end!!\nSet Term ;!!\ncommit");
    // No blank separates the new terminator from the old one in "Set Term ;!!", and the final
    // commit is returned as ordinary text.
    EXPECT_EQ(SqlScript::statements(script),
              QStringList({QStringLiteral("execute block as begin end"), QStringLiteral("commit")}));
}

TEST(SqlScriptSplit, UnterminatedQuoteOrCommentRunsToTheEnd) {
    // Nothing after an opening quote or comment is taken for a terminator: the rest is one statement.
    const QString script = QStringLiteral("select 1 from t;\ninsert into t values ('a;\nselect 2 from t;\n");
    const auto items = SqlScript::split(script);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].sql, QStringLiteral("insert into t values ('a;\nselect 2 from t;"));
    // A comment alone is no statement.
    EXPECT_EQ(SqlScript::statements(QStringLiteral("a; /* b; c")), QStringList({QStringLiteral("a")}));
}

TEST(SqlScriptSplit, AlternativeLiteralHoldsTheTerminator) {
    // The q'{ literal ends at }', so neither the apostrophe in it's nor the semicolon after it
    // ends anything.
    EXPECT_EQ(SqlScript::statements(QStringLiteral("insert into t values (q'{it's; ok}'); select 1 from t")),
              QStringList({QStringLiteral("insert into t values (q'{it's; ok}')"),
                           QStringLiteral("select 1 from t")}));
}

} // namespace
