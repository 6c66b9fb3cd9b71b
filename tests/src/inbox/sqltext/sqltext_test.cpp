/*
 * Checks the offset SqlText::findOuter reports for a keyword in an SQL text. Each row of a table
 * supplies the text, the keyword, the choice of first or last match and the expected offset, and
 * one parameterised body runs them all. Matches inside parentheses, quotes or comments must not
 * count.
 */
#include "src/inbox/sqltext.h"

#include <gtest/gtest.h>

using varnelo::inbox::SqlText;

namespace {

struct FindCase {
    // Also becomes the test's name suffix, so it must be unique and hold no spaces or punctuation.
    const char* name;
    const char* sql;
    const char* keyword;
    bool last;
    // Zero-based offset of the keyword, or -1 when the outer statement has none.
    qsizetype expected;
};

class FindOuter : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindOuter, OnlyTheOuterStatementsClause) {
    const FindCase& c = GetParam();
    EXPECT_EQ(SqlText::findOuter(QString::fromUtf8(c.sql), QString::fromUtf8(c.keyword), c.last), c.expected);
}

// In subSelectSkipped the WHERE at 24 lies in parentheses, so 44 is expected. In lastOfSeveral the
// matches at 30 (comment) and 60 (sub-select) are passed over for 72.
INSTANTIATE_TEST_SUITE_P(
    Table, FindOuter,
    ::testing::Values(
        FindCase{"plain", "select a from t where b = 1", "WHERE ", false, 16},
        FindCase{"letterCaseIgnored", "select a from t Where b = 1", "WHERE ", false, 16},
        FindCase{"none", "select a from t", "WHERE ", false, -1},
        FindCase{"subSelectSkipped", "select (select x from u where y = 1) from t where b = 1", "WHERE ",
                 false, 44},
        FindCase{"quotesAndCommentsSkipped",
                 "select 'where ', \"WHERE \" /* where */ -- where \nfrom t where 1=1", "WHERE ", false, 55},
        FindCase{"doubledQuote", "select 'it''s where ' from t where 1=1", "WHERE ", false, 29},
        // The clause begins a word; "nowhere" holds no WHERE.
        FindCase{"insideAWord", "select nowhere from t where 1=1", "WHERE ", false, 22},
        // A q'...' literal with a quote inside is one literal.
        FindCase{"alternativeLiteral", "select q'{it's where }' from t where 1=1", "WHERE ", false, 31},
        FindCase{"lastOfSeveral",
                 "select a from t order by a -- order by b\n, (select 1 from u order by 1) order by c",
                 "ORDER BY", true, 72},
        FindCase{"firstOfSeveral", "select a from t order by a order by c", "ORDER BY", false, 16},
        FindCase{"unterminatedCommentHidesTheRest", "select a /* from t where 1=1", "WHERE ", false, -1},
        FindCase{"surplusClosingParenthesis", "select a) from t where 1=1", "WHERE ", false, 17}),
    [](const ::testing::TestParamInfo<FindCase>& p) { return std::string(p.param.name); });

} // namespace
