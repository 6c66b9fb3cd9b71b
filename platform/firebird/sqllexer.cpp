/*
 * Cuts SQL text into adjacent tokens, one per call of next(), which looks at the character at
 * m_pos and tries the token forms in a fixed order. The helpers only compute where a form ends;
 * next() alone moves m_pos and m_depth. Because each token starts where the last one ended, their
 * lengths add up to the whole text. The terminator can be changed between calls, and tokenize()
 * runs the same loop to collect a whole text at once.
 */
#include "platform/firebird/sqllexer.h"

#include <algorithm>

namespace varnelo::firebird {

SqlLexer::SqlLexer(QStringView text, const QString& terminator) : m_text(text), m_terminator(terminator) {}

bool SqlLexer::isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool SqlLexer::terminatorAt(qsizetype at) const {
    // The empty check is needed because any text starts with an empty string, which would give a
    // terminator of length 0 and no progress.
    return !m_terminator.isEmpty() && m_text.mid(at).startsWith(m_terminator);
}

qsizetype SqlLexer::quotedEnd(qsizetype from, QChar quote, bool& closed) const {
    const qsizetype n = m_text.size();
    for (qsizetype i = from + 1; i < n; ++i) {
        if (m_text[i] != quote)
            continue;
        // A doubled quote is content: in 'it''s' the pair at 3 and 4 is stepped over and the quote
        // at 6 ends the literal, giving 7.
        if (i + 1 < n && m_text[i + 1] == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    closed = false;
    return n;
}

qsizetype SqlLexer::alternativeLiteralEnd(qsizetype from, bool& closed) const {
    // q'<open>...<close>' with the closing partner of ( [ { < or the same character.
    const qsizetype n = m_text.size();
    if (from + 2 >= n || (m_text[from] != QLatin1Char('q') && m_text[from] != QLatin1Char('Q')) ||
        m_text[from + 1] != QLatin1Char('\''))
        return -1;
    if (from > 0 && isNameChar(m_text[from - 1]))
        return -1;
    const QChar open = m_text[from + 2];
    if (open.isSpace())
        return -1;
    QChar close = open;
    if (open == QLatin1Char('('))
        close = QLatin1Char(')');
    else if (open == QLatin1Char('['))
        close = QLatin1Char(']');
    else if (open == QLatin1Char('{'))
        close = QLatin1Char('}');
    else if (open == QLatin1Char('<'))
        close = QLatin1Char('>');
    // A quote alone does not close: in q'{it's}' the one at 5 is passed and the pair at 7 and 8
    // gives 9.
    for (qsizetype j = from + 3; j + 1 < n; ++j)
        if (m_text[j] == close && m_text[j + 1] == QLatin1Char('\''))
            return j + 2;
    closed = false;
    return n;
}

qsizetype SqlLexer::nameEnd(qsizetype from) const {
    // A terminator made of name characters ("SET TERM $") still ends the statement inside a word.
    qsizetype i = from;
    while (i < m_text.size() && isNameChar(m_text[i]) && !terminatorAt(i))
        ++i;
    return i;
}

bool SqlLexer::next(Token& token) {
    const qsizetype n = m_text.size();
    const qsizetype i = m_pos;
    if (i >= n)
        return false;
    // Callers reuse one Token, so a closed flag left false must not carry over.
    token = Token{};
    token.offset = i;
    token.depth = m_depth;
    const QChar c = m_text[i];
    const QChar after = i + 1 < n ? m_text[i + 1] : QChar();
    qsizetype end = i + 1;
    // Quoted text and comments are tried before the terminator, so a ";" inside them does not
    // split; the q form comes first because q is also a name character.
    if (const qsizetype qEnd = alternativeLiteralEnd(i, token.closed); qEnd >= 0) {
        token.kind = Kind::String;
        end = qEnd;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        token.kind = c == QLatin1Char('\'') ? Kind::String : Kind::QuotedIdentifier;
        end = quotedEnd(i, c, token.closed);
    } else if (c == QLatin1Char('-') && after == QLatin1Char('-')) {
        token.kind = Kind::LineComment;
        end = m_text.indexOf(QLatin1Char('\n'), i);
        if (end < 0)
            end = n;
    } else if (c == QLatin1Char('/') && after == QLatin1Char('*')) {
        token.kind = Kind::BlockComment;
        end = m_text.indexOf(QLatin1String("*/"), i + 2);
        if (end < 0) {
            end = n;
            token.closed = false;
        } else {
            end += 2;
        }
    } else if (terminatorAt(i)) {
        token.kind = Kind::Terminator;
        end = i + m_terminator.size();
    } else if (c.isSpace()) {
        token.kind = Kind::Space;
        while (end < n && m_text[end].isSpace())
            ++end;
    } else if (c == QLatin1Char(':') && i + 1 < n && isNameChar(after) && nameEnd(i + 1) > i + 1) {
        token.kind = Kind::Parameter;
        end = nameEnd(i + 1);
    } else if (isNameChar(c)) {
        token.kind = Kind::Word;
        end = std::max(nameEnd(i), i + 1);
    } else {
        token.kind = Kind::Symbol;
        // "(a)" gives depths 0, 1, 0; a ")" without a partner leaves the depth at 0.
        if (c == QLatin1Char('(')) {
            ++m_depth;
        } else if (c == QLatin1Char(')') && m_depth > 0) {
            --m_depth;
            token.depth = m_depth;
        }
    }
    token.length = end - i;
    m_pos = end;
    return true;
}

std::vector<SqlLexer::Token> SqlLexer::tokenize(QStringView text, const QString& terminator) {
    std::vector<Token> tokens;
    tokens.reserve(std::size_t(text.size() / 4 + 1));
    SqlLexer lexer(text, terminator);
    Token token;
    while (lexer.next(token))
        tokens.push_back(token);
    return tokens;
}

} // namespace varnelo::firebird
