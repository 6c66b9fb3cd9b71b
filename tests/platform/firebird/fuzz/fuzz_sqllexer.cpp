// Arbitrary text through the SQL lexer and its users: tokens must cover the text exactly, in order,
// each well formed, and rewriting parameters must leave exactly one "?" per parameter.

#include "platform/firebird/namedparameters.h"
#include "platform/firebird/sqllexer.h"
#include "platform/firebird/sqlscript.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using varnelo::firebird::NamedParameters;
using varnelo::firebird::SqlLexer;
using varnelo::firebird::SqlScript;
using Kind = SqlLexer::Kind;

namespace {

// Aborting makes the fuzzer record the input as a crash, and unlike assert() it also works in
// builds that define NDEBUG.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Returns true for an empty view, so callers must check the length themselves.
bool allNameChars(QStringView s) {
    for (QChar c : s)
        if (!SqlLexer::isNameChar(c))
            return false;
    return true;
}

// The terminator must be the one in force when the token was read, not one set afterwards.
void checkToken(const SqlLexer::Token& t, QStringView text, const QString& terminator) {
    const QStringView s = t.text(text);
    // This comes first because several cases below read s[0], which needs at least one character.
    check(t.length > 0, "empty token");
    switch (t.kind) {
    case Kind::Space:
        for (QChar c : s)
            check(c.isSpace(), "space token holds a non-space");
        break;
    case Kind::Word:
        check(allNameChars(s), "word holds a non-name character");
        break;
    case Kind::Parameter:
        // A colon alone is a Symbol, so a parameter needs at least one name character after it.
        check(s.size() >= 2 && s[0] == QLatin1Char(':') && allNameChars(s.mid(1)), "malformed parameter");
        break;
    case Kind::String:
        // A literal starts with a quote or, in the alternative form, with q or Q, a quote and a
        // delimiter, which makes three characters the minimum.
        check(s[0] == QLatin1Char('\'') ||
                  (s.size() >= 3 && (s[0] == QLatin1Char('q') || s[0] == QLatin1Char('Q'))),
              "literal without its quote");
        // A single quote alone both starts and ends with a quote, so the size must be checked too
        // before it counts as closed.
        check(!t.closed || (s.size() >= 2 && s.back() == QLatin1Char('\'')),
              "closed literal without closing quote");
        break;
    case Kind::QuotedIdentifier:
        check(s[0] == QLatin1Char('"'), "identifier without its quote");
        check(!t.closed || (s.size() >= 2 && s.back() == QLatin1Char('"')),
              "closed identifier without closing quote");
        break;
    case Kind::LineComment:
        // The line break is not part of the comment; it belongs to the token that follows.
        check(s.startsWith(QLatin1String("--")) && !s.contains(QLatin1Char('\n')), "malformed line comment");
        break;
    case Kind::BlockComment:
        check(s.startsWith(QLatin1String("/*")), "block comment without its opening");
        check(!t.closed || (s.size() >= 4 && s.endsWith(QLatin1String("*/"))),
              "closed block comment without end");
        break;
    case Kind::Terminator:
        check(!terminator.isEmpty() && s == terminator, "terminator token is not the terminator");
        break;
    case Kind::Symbol:
        check(s.size() == 1, "symbol longer than one character");
        break;
    }
}

// Walks the text token by token and keeps its own offset, depth and terminator, which the lexer's
// results must match. With switchTerminator set, the terminator changes after each one found,
// going through the four in others and starting again.
void checkLexer(const QString& text, const QString& terminator, bool switchTerminator) {
    static const QString others[] = {QStringLiteral("^"), QStringLiteral("!!"), QStringLiteral(";"),
                                     QStringLiteral("$")};
    SqlLexer lexer(text, terminator);
    QString current = terminator;
    SqlLexer::Token t;
    qsizetype at = 0;
    int depth = 0;
    int switches = 0;
    bool sawOpenEnd = false;
    while (lexer.next(t)) {
        // An unterminated token runs to the end of the text, so nothing may follow it.
        check(!sawOpenEnd, "token after an unterminated one");
        check(t.offset == at, "gap or overlap between tokens");
        check(t.end() <= text.size(), "token past the end");
        check(t.depth >= 0, "negative depth");
        checkToken(t, text, current);
        if (t.kind == Kind::Symbol && text[t.offset] == QLatin1Char('(')) {
            // An opening parenthesis carries the depth outside it and a closing one the depth
            // after it: in "(a)" the tokens have depths 0, 1 and 0.
            check(t.depth == depth, "wrong depth at (");
            ++depth;
        } else if (t.kind == Kind::Symbol && text[t.offset] == QLatin1Char(')')) {
            // A surplus closing parenthesis leaves the depth at 0 rather than taking it below.
            depth = depth > 0 ? depth - 1 : 0;
            check(t.depth == depth, "wrong depth at )");
        } else {
            check(t.depth == depth, "wrong depth");
        }
        if (!t.closed) {
            check(t.end() == text.size(), "unterminated token ends early");
            sawOpenEnd = true;
        }
        // Done after checkToken, so this token is judged by the old terminator and the next one by
        // the new.
        if (switchTerminator && t.kind == Kind::Terminator) {
            current = others[switches++ % 4];
            lexer.setTerminator(current);
        }
        at = t.end();
    }
    // Together with the offset check in the loop, this proves full coverage; for an empty text it
    // holds without any token.
    check(at == text.size(), "tokens do not reach the end");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // The first byte selects the run: the low three bits pick the terminator, 0x8 switches it on
    // the way, 0x10 adds the script splitter and 0x80 reads the rest as UTF-16, low byte first,
    // dropping an odd last byte.
    const std::uint8_t flags = data[0];
    QString text;
    if (flags & 0x80) {
        // Raw UTF-16, so lone surrogates and any code unit reach the lexer.
        for (std::size_t i = 1; i + 1 < size; i += 2)
            text += QChar(char16_t(data[i] | (data[i + 1] << 8)));
    } else {
        text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    }
    static const QString terminators[] = {QString(), QStringLiteral(";"), QStringLiteral("^"),
                                          QStringLiteral("!!"), QStringLiteral("$")};
    // Three bits give 0 to 7 for five entries, so 5, 6 and 7 wrap round to the first three. The
    // first entry means no terminator.
    checkLexer(text, terminators[(flags & 0x7) % 5], (flags & 0x8) != 0);

    const NamedParameters p = NamedParameters::parse(text);
    // Counts only question marks that are Symbol tokens; those inside literals, comments and
    // quoted identifiers are not placeholders.
    qsizetype marks = 0;
    for (const SqlLexer::Token& t : SqlLexer::tokenize(p.sql)) {
        check(t.kind != Kind::Parameter, "a parameter survived the rewrite");
        if (t.kind == Kind::Symbol && p.sql[t.offset] == QLatin1Char('?'))
            ++marks;
    }
    check(marks == qsizetype(p.positions.size()), "one ? per parameter");
    // -1 marks a question mark that was already in the text and so has no name.
    for (int index : p.positions)
        check(index >= -1 && index < p.names.size(), "position out of the name list");

    if (flags & 0x10)
        for (const SqlScript::Item& item : SqlScript::split(text))
            check(!item.sql.isEmpty() && item.line >= 1, "empty script statement");
    return 0;
}
