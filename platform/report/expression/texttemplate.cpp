/*
 * Splits a memo's text into parts, each a literal run optionally followed by a parsed expression,
 * and later joins them again with the expressions evaluated. parse() finds an opening delimiter,
 * lets matchClose() locate its partner, cuts off a trailing format tag and hands the remainder to
 * Expression::parse(). evaluate() walks the parts in order and leaves turning values into text to
 * the caller's formatter.
 */
#include "platform/report/expression/texttemplate.h"

#include "platform/report/template/reporterror.h"

#include <QRegularExpression>

namespace varnelo::report {

namespace {

// The end of the expression that starts at `from` (just after the opening delimiter): the index of
// its closing delimiter, or -1.
qsizetype matchClose(QStringView text, qsizetype from, QStringView open, QStringView close) {
    int depth = 1;
    bool quote = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        QChar c = text[i];
        // Quoted text is skipped, so the bracket in [Copy('a]b', 1, 1)] closes nothing; an
        // apostrophe left open hides the rest and gives -1.
        if (c == u'\'') {
            quote = !quote;
            continue;
        }
        if (quote) {
            continue;
        }
        // The closing delimiter is tested first, so two equal delimiters still pair up, though
        // without nesting.
        if (text.mid(i).startsWith(close)) {
            if (--depth == 0) {
                return i;
            }
            i += close.size() - 1;
        } else if (text.mid(i).startsWith(open)) {
            ++depth;
            i += open.size() - 1;
        }
    }
    return -1;
}

// " #n%2,2m" at the end, outside quotes: the position of '#', or -1.
qsizetype formatTagStart(QStringView e) {
    bool quote = false;
    qsizetype found = -1;
    // A later tag replaces an earlier one. The loop bound guarantees a character after '#', which
    // formatFromTag() reads unchecked.
    for (qsizetype i = 0; i + 1 < e.size(); ++i) {
        if (e[i] == u'\'') {
            quote = !quote;
        } else if (!quote && e[i] == u'#' && i > 0 && e[i - 1] == u' ') {
            QChar k = e[i + 1].toLower();
            if (k == u'n' || k == u'd' || k == u'b') {
                found = i;
            }
        }
    }
    return found;
}

DisplayFormat formatFromTag(QStringView tag) {
    DisplayFormat f;
    QChar k = tag[1].toLower();
    QString rest = tag.mid(2).toString();
    if (k == u'n') {
        f.kind = DisplayFormat::Kind::Numeric;
        // In a tag the separator written between width and decimals is the decimal separator.
        static const QRegularExpression re(QStringLiteral("^%\\d*([.,])\\d+"));
        // For "#n%2,2n" the comma becomes the decimal separator and the pattern is stored as
        // "%2.2n"; without a match the separator keeps its default.
        auto m = re.match(rest);
        if (m.hasMatch()) {
            f.decimalSeparator = m.captured(1)[0];
            rest.replace(m.capturedStart(1), 1, u'.');
        }
    } else if (k == u'd') {
        f.kind = DisplayFormat::Kind::DateTime;
    } else {
        f.kind = DisplayFormat::Kind::Boolean;
    }
    f.format = rest;
    return f;
}

} // namespace

TextTemplate TextTemplate::literal(const QString& text) {
    TextTemplate t;
    t.m_parts.push_back({text, std::nullopt, std::nullopt});
    return t;
}

TextTemplate TextTemplate::parse(QStringView text, QStringView open, QStringView close) {
    static const QRegularExpression shortField(
        QStringLiteral("^\\s*([^\"<>\\[\\]()',]+?)\\s*\\.\\s*\"([^\"]*)\"\\s*$"));
    TextTemplate t;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!text.mid(i).startsWith(open)) {
            literal += text[i++];
            continue;
        }
        qsizetype end = matchClose(text, i + open.size(), open, close);
        // Without a partner, the opening delimiter and everything after it stay literal, and
        // scanning ends.
        if (end < 0) {
            literal += text.mid(i);
            break;
        }
        QStringView inner = text.mid(i + open.size(), end - i - open.size());
        // Blank brackets, as in "[ ]", are no expression and are kept as text with their
        // delimiters.
        if (inner.trimmed().isEmpty()) {
            literal += text.mid(i, end + close.size() - i);
            i = end + close.size();
            continue;
        }
        Part p;
        p.literal = literal;
        literal.clear();
        qsizetype tag = formatTagStart(inner);
        QStringView exprText = inner;
        if (tag > 0) {
            p.format = formatFromTag(inner.mid(tag));
            exprText = inner.left(tag);
        }
        auto m = shortField.match(exprText.toString());
        // The two-argument arg() fills both places in one pass, so a "%2" inside a dataset name is
        // not expanded.
        if (m.hasMatch() && m.captured(1).contains(u' ')) {
            // A dataset name with blanks: the short form is the field itself.
            p.expression = Expression::parse(QStringLiteral("<%1.\"%2\">").arg(m.captured(1), m.captured(2)));
        } else {
            p.expression = Expression::parse(exprText);
        }
        t.m_parts.push_back(std::move(p));
        i = end + close.size();
    }
    // Trailing text gets a part without an expression; an empty input still yields one empty part.
    if (!literal.isEmpty() || t.m_parts.empty()) {
        t.m_parts.push_back({literal, std::nullopt, std::nullopt});
    }
    return t;
}

bool TextTemplate::hasExpressions() const {
    for (const Part& p : m_parts) {
        if (p.expression) {
            return true;
        }
    }
    return false;
}

QString TextTemplate::evaluate(ExpressionContext& context, const Formatter& format) const {
    QString out;
    for (const Part& p : m_parts) {
        out += p.literal;
        // The part goes along with the value so that the formatter can see the part's own format
        // tag.
        if (p.expression) {
            out += format(p.expression->evaluate(context), p);
        }
    }
    return out;
}

} // namespace varnelo::report
