#pragma once
// Splits SQL text into tokens that cover it exactly, for code that must find, cut or splice parts
// of a statement without touching quoted text or comments: parameter rewriting, clause lookup,
// script splitting.
//
// Tokens: blanks; words (letters, digits, "_", "$"); ":NAME" parameters; '...' literals with
// doubled quotes inside, also the q'<open>...<close>' form; "..." identifiers with doubled quotes;
// -- comments up to (not including) the line end; /* */ comments; the statement terminator when
// one is set; any other character on its own. Each token carries its offset and length in the
// text and the parenthesis depth it stands at.
//
// An unterminated literal, identifier or comment runs to the end of the text and is flagged, so
// nothing after an opening quote is ever taken for SQL. Never fails; holds a view of the text,
// which must outlive the lexer.

#include <QString>
#include <QStringView>
#include <vector>

namespace varnelo::firebird {

class SqlLexer {
public:
    enum class Kind {
        Space,            // a run of white space
        Word,             // keyword, identifier or number
        Parameter,        // ":" and a name
        String,           // single-quoted literal, q'...' included
        QuotedIdentifier, // double-quoted name
        LineComment,      // "--" to the end of the line
        BlockComment,     // "/*" to "*/"
        Terminator,       // the statement terminator (only when one is set)
        Symbol,           // any other single character: operators, "(", ")", ",", "?" ...
    };

    struct Token {
        Kind kind = Kind::Symbol;
        qsizetype offset = 0;
        qsizetype length = 0;
        int depth = 0;      // open parentheses around the token; "(" and ")" stand at the outer level
        bool closed = true; // false for a literal, identifier or comment cut off by the end of the text

        qsizetype end() const { return offset + length; }
        QStringView text(QStringView source) const { return source.mid(offset, length); }
    };

    // `terminator` empty: statements are not split and ";" is a symbol.
    explicit SqlLexer(QStringView text, const QString& terminator = {});

    // The next token; false at the end of the text.
    bool next(Token& token);
    // Takes effect from the next token on (SET TERM).
    void setTerminator(const QString& terminator) { m_terminator = terminator; }

    static std::vector<Token> tokenize(QStringView text, const QString& terminator = {});
    static bool isNameChar(QChar c);

private:
    qsizetype quotedEnd(qsizetype from, QChar quote, bool& closed) const;
    qsizetype alternativeLiteralEnd(qsizetype from, bool& closed) const;
    qsizetype nameEnd(qsizetype from) const;
    bool terminatorAt(qsizetype at) const;

    QStringView m_text;
    QString m_terminator;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace varnelo::firebird
