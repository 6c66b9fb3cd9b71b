/*
 * Checks how SqlLexer cuts SQL into tokens, with their kind, nesting depth, text and whether they
 * were closed. render() turns a token list into one compact string, so each case in the table is a
 * plain comparison of strings. Blanks and comments are tokens as well, so the expected strings
 * account for the whole input. Two separate tests cover changing the terminator during a scan and
 * text with surrogates.
 */
#include "platform/firebird/sqllexer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using varnelo::firebird::SqlLexer;
using Kind = SqlLexer::Kind;

namespace {

// Tokens written as "<kind: _wpsqlcty in the order of Kind><depth>:<text>" joined by "|"; an unterminated
// token gets a "!".
std::string render(const QString& sql, const QString& terminator = {}) {
    std::string out;
    for (const SqlLexer::Token& t : SqlLexer::tokenize(sql, terminator)) {
        if (!out.empty())
            out += '|';
        // The kind's number picks the letter, so the order of these letters must follow the order
        // of Kind; a kind inserted in the middle would shift the letters after it.
        out += "_wpsqlcty"[int(t.kind)];
        // The text is cut from sql by the token's own offset and length, so a wrong offset shows
        // up as wrong text.
        out += std::to_string(t.depth) + (t.closed ? ":" : "!:") + t.text(sql).toString().toStdString();
    }
    return out;
}

// An empty terminator means that none is set, and a semicolon is then an ordinary symbol.
struct LexCase {
    const char* name;
    const char* sql;
    const char* terminator;
    const char* tokens;
};

class Lex : public ::testing::TestWithParam<LexCase> {};

TEST_P(Lex, TokensAndOffsets) {
    const LexCase& c = GetParam();
    EXPECT_EQ(render(QString::fromUtf8(c.sql), QString::fromUtf8(c.terminator)), c.tokens);
}

// In the depth case, "f((a),b)c" gives a depth 2 and b depth 1, while each parenthesis carries the
// depth outside it. In terminatorOfNameCharacters the terminator $ wins over its use as a name
// character, so rdb$db is cut into two words and :a$b ends after :a. In lonelyColonAndCast, b::int
// yields a colon symbol and then the parameter :int.
INSTANTIATE_TEST_SUITE_P(
    Table, Lex,
    ::testing::Values(
        LexCase{"wordsAndSymbols", "a.b=1", "", "w0:a|y0:.|w0:b|y0:=|w0:1"},
        LexCase{"parameterAfterEquals", "p =:X_1$", "", "w0:p|_0: |y0:=|p0::X_1$"},
        LexCase{"lonelyColonAndCast", "a : b::int", "", "w0:a|_0: |y0::|_0: |w0:b|y0::|p0::int"},
        LexCase{"doubledQuotes", "'it''s' \"A\"\"B\"", "", "s0:'it''s'|_0: |q0:\"A\"\"B\""},
        LexCase{"emptyLiteralThenWord", "''x", "", "s0:''|w0:x"},
        LexCase{"alternativeLiteral", "q'{it's :x}' Q'!a!'", "", "s0:q'{it's :x}'|_0: |s0:Q'!a!'"},
        LexCase{"qInsideAWordIsNoLiteral", "xq'a'", "", "w0:xq|s0:'a'"},
        LexCase{"qThenBlankIsNoLiteral", "q' '", "", "w0:q|s0:' '"},
        LexCase{"lineCommentStopsBeforeTheLineEnd", "a -- :x 'b\nc", "", "w0:a|_0: |l0:-- :x 'b|_0:\n|w0:c"},
        LexCase{"blockComment", "a/* ' :x */b", "", "w0:a|c0:/* ' :x */|w0:b"},
        LexCase{"depth", "f((a),b)c", "", "w0:f|y0:(|y1:(|w2:a|y1:)|y1:,|w1:b|y0:)|w0:c"},
        LexCase{"surplusClosingParenthesis", ")a", "", "y0:)|w0:a"},
        LexCase{"terminatorOnlyWhenSet", "a;b", "", "w0:a|y0:;|w0:b"},
        LexCase{"terminator", "a;b", ";", "w0:a|t0:;|w0:b"},
        LexCase{"terminatorNotInsideQuotesOrComments", "';' \";\" -- ;\n/*;*/", ";",
                "s0:';'|_0: |q0:\";\"|_0: |l0:-- ;|_0:\n|c0:/*;*/"},
        LexCase{"longTerminator", "end!!x!", "!!", "w0:end|t0:!!|w0:x|y0:!"},
        LexCase{"terminatorOfNameCharacters", "rdb$db :a$b", "$", "w0:rdb|t0:$|w0:db|_0: |p0::a|t0:$|w0:b"},
        LexCase{"unterminatedLiteral", "a 'b :c", "", "w0:a|_0: |s0!:'b :c"},
        LexCase{"unterminatedIdentifier", "\"ab", "", "q0!:\"ab"},
        LexCase{"unterminatedAlternativeLiteral", "q'(ab)", "", "s0!:q'(ab)"},
        LexCase{"unterminatedBlockComment", "a /* b", "", "w0:a|_0: |c0!:/* b"},
        LexCase{"lineCommentAtTheEnd", "a --", "", "w0:a|_0: |l0:--"},
        LexCase{"accentedWord", "ação:ç", "", "w0:ação|p0::ç"}),
    [](const ::testing::TestParamInfo<LexCase>& p) { return std::string(p.param.name); });

TEST(SqlLexer, TerminatorChangesBetweenTokens) {
    const QString sql = QStringLiteral("a;b^c;d^");
    SqlLexer lexer(sql, QStringLiteral(";"));
    std::vector<QString> cut;
    SqlLexer::Token t;
    while (lexer.next(t))
        if (t.kind == Kind::Terminator) {
            cut.push_back(t.text(sql).toString());
            // Takes effect from the next token on. In "a;b^c;d^" the first semicolon is cut, after
            // which the second one is a plain symbol and both ^ are terminators.
            lexer.setTerminator(QStringLiteral("^"));
        }
    EXPECT_EQ(cut, (std::vector<QString>{";", "^", "^"}));
}

TEST(SqlLexer, SurrogatesAndEmptyText) {
    EXPECT_TRUE(SqlLexer::tokenize(QString()).empty());
    // A lone high surrogate stands outside the literal, and a valid pair inside it.
    const QString sql = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("'\U0001F600'");
    const auto tokens = SqlLexer::tokenize(sql);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].kind, Kind::Symbol);
    EXPECT_EQ(tokens[2].kind, Kind::String);
    // Offsets count UTF-16 units: the emoji takes two, so the literal is four units long and ends
    // at 6, the size of the text.
    EXPECT_EQ(tokens[2].end(), sql.size());
}

} // namespace
