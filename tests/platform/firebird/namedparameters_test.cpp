/*
 * Checks how NamedParameters::parse turns :name markers into the question marks that Firebird
 * expects, and what it records about them. A table of cases gives the input, the rewritten text,
 * the distinct names and, for each question mark, the index of its name. Literals, quoted
 * identifiers and comments must come through unchanged even when they contain a colon. A separate
 * test covers looking a name up again.
 */
#include "platform/firebird/namedparameters.h"

#include <gtest/gtest.h>

using varnelo::firebird::NamedParameters;

namespace {

// names holds each name once, in order of first use and with its first spelling. positions has one
// entry per question mark in expected: an index into names, or -1 for a question mark that was
// already in the input.
struct RewriteCase {
    const char* name;
    const char* sql;
    const char* expected;
    std::vector<QString> names;
    std::vector<int> positions;
};

class Rewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(Rewrite, ReplacesOnlyRealParameters) {
    const RewriteCase& c = GetParam();
    const NamedParameters p = NamedParameters::parse(QString::fromUtf8(c.sql));
    EXPECT_EQ(p.sql.toStdString(), c.expected);
    // Copied into a vector so that it can be compared with the table's list.
    EXPECT_EQ(std::vector<QString>(p.names.begin(), p.names.end()), c.names);
    EXPECT_EQ(p.positions, c.positions);
}

// In repeatedAnyCase, :xa, :XB and :Xa give two names and the positions 0, 1, 0, since the third
// differs from the first only in case. In bareQuestionMark the positions are -1, 0, -1. The
// function at the end uses the case name as the test name, so names must be unique and hold only
// characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Table, Rewrite,
    ::testing::Values(
        RewriteCase{
            "plain", "select * from t where a = :XPEDIDO", "select * from t where a = ?", {"XPEDIDO"}, {0}},
        RewriteCase{"equalsColon",
                    "update t set x = 1 where p =:XPEDIDO",
                    "update t set x = 1 where p =?",
                    {"XPEDIDO"},
                    {0}},
        RewriteCase{"repeatedAnyCase",
                    "select :xa, :XB, :Xa from rdb$database",
                    "select ?, ?, ? from rdb$database",
                    {"xa", "XB"},
                    {0, 1, 0}},
        RewriteCase{"literal",
                    "select ':nope', 'it''s :no' from t where a = :yes",
                    "select ':nope', 'it''s :no' from t where a = ?",
                    {"yes"},
                    {0}},
        RewriteCase{"quotedIdentifier",
                    "select \"A:B\", \"x\"\":y\" from t where c = :c",
                    "select \"A:B\", \"x\"\":y\" from t where c = ?",
                    {"c"},
                    {0}},
        RewriteCase{"lineComment",
                    "select a -- where :x\nfrom t where b = :b\n",
                    "select a -- where :x\nfrom t where b = ?\n",
                    {"b"},
                    {0}},
        RewriteCase{"blockComment",
                    "select /* :x\n:y */ a from t where b = :b/*:z*/",
                    "select /* :x\n:y */ a from t where b = ?/*:z*/",
                    {"b"},
                    {0}},
        RewriteCase{"bareQuestionMark",
                    "insert into t values (?, :a, ?)",
                    "insert into t values (?, ?, ?)",
                    {"a"},
                    {-1, 0, -1}},
        RewriteCase{"nameWithDigitsUnderscoreDollar",
                    "select :x_1$a, :2b from t",
                    "select ?, ? from t",
                    {"x_1$a", "2b"},
                    {0, 1}},
        RewriteCase{"lonelyColonKept", "select a : b, ': ' from t", "select a : b, ': ' from t", {}, {}},
        RewriteCase{"unterminatedLiteral", "select 'abc :x", "select 'abc :x", {}, {}},
        RewriteCase{"alternativeQuoting",
                    "select q'{it's :no}', Q'!:no!', :yes from t",
                    "select q'{it's :no}', Q'!:no!', ? from t",
                    {"yes"},
                    {0}},
        RewriteCase{"qAsName",
                    "select :q, q from t where q = :x",
                    "select ?, q from t where q = ?",
                    {"q", "x"},
                    {0, 1}},
        RewriteCase{"accentedName", "select :ação from t", "select ? from t", {QStringLiteral("ação")}, {0}}),
    [](const ::testing::TestParamInfo<RewriteCase>& p) { return std::string(p.param.name); });

TEST(NamedParameters, IndexOfIgnoresCase) {
    const NamedParameters p = NamedParameters::parse(QStringLiteral("select :XCODDH from t"));
    EXPECT_EQ(p.indexOf(QStringLiteral("xcoddh")), 0);
    // A prefix of a name is not a match; -1 means not found.
    EXPECT_EQ(p.indexOf(QStringLiteral("XCOD")), -1);
}

} // namespace
