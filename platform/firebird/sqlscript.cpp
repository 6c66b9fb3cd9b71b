/*
 * Turns a script into statements and runs them in order on one Transaction object, which is
 * started again after each commit or rollback inside the loop. split() lexes the text with the
 * current terminator and handles SET TERM itself, so run() does not see those lines. run() looks
 * at each statement without its leading comments to decide whether to skip it, act on the
 * transaction or send it, but sends the text with its comments. A DatabaseError ends the run and
 * is rethrown with the place in the script.
 */
#include "platform/firebird/sqlscript.h"

#include "platform/firebird/attachment.h"
#include "platform/firebird/databaseerror.h"
#include "platform/firebird/sqllexer.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"

#include <QRegularExpression>

namespace varnelo::firebird {

namespace {

// Index just past the comments and blanks at the start of text.
qsizetype skipLeadingNoise(QStringView text) {
    SqlLexer lexer(text);
    SqlLexer::Token token;
    while (lexer.next(token)) {
        if (token.kind != SqlLexer::Kind::Space && token.kind != SqlLexer::Kind::LineComment &&
            token.kind != SqlLexer::Kind::BlockComment)
            return token.offset;
    }
    // Nothing but blanks and comments: the caller's mid() then gives an empty body.
    return text.size();
}

QString withoutLeadingNoise(const QString& text) {
    return text.mid(skipLeadingNoise(text)).trimmed();
}

} // namespace

std::vector<SqlScript::Item> SqlScript::split(const QString& script) {
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    std::vector<Item> items;
    QString terminator = QStringLiteral(";");
    const qsizetype n = script.size();
    qsizetype start = 0;
    auto lineAt = [&](qsizetype pos) {
        return int(QStringView(script).left(pos).count(QLatin1Char('\n'))) + 1;
    };
    auto finish = [&](qsizetype end) {
        const QString raw = script.mid(start, end - start);
        const qsizetype lead = skipLeadingNoise(raw);
        const QString body = raw.mid(lead).trimmed();
        if (!body.isEmpty()) {
            // body has no leading comments and no terminator: "SET TERM ^ ;" arrives as "SET TERM
            // ^" and captures "^".
            const QRegularExpressionMatch m = setTerm.match(body);
            if (m.hasMatch()) {
                terminator = m.captured(1);
            } else {
                // Keep the statement's own comments, drop the blank lines before it.
                qsizetype first = 0;
                while (first < raw.size() && raw[first].isSpace())
                    ++first;
                items.push_back(Item{raw.mid(first).trimmed(), lineAt(start + first)});
            }
        }
    };
    SqlLexer lexer(script, terminator);
    SqlLexer::Token token;
    while (lexer.next(token)) {
        if (token.kind != SqlLexer::Kind::Terminator)
            continue;
        finish(token.offset);
        // finish() may have changed the terminator, and the lexer has its own copy; it must learn
        // the new one before the next token is read.
        lexer.setTerminator(terminator);
        start = token.end();
    }
    // The last statement needs no terminator; an empty rest is dropped by finish().
    finish(n);
    return items;
}

QStringList SqlScript::statements(const QString& script) {
    QStringList list;
    for (const Item& item : split(script))
        list.push_back(item.sql);
    return list;
}

int SqlScript::run(Attachment& attachment, const QString& script) {
    static const QRegularExpression isqlSetting(QStringLiteral("^SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollback(QStringLiteral("^ROLLBACK(\\s+WORK)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const std::vector<Item> items = split(script);
    Transaction transaction(attachment);
    transaction.start();
    int executed = 0;
    int number = 0;
    for (const Item& item : items) {
        // Counts skipped settings too, so the number matches the item's place in split(); executed
        // leaves them out but includes COMMIT and ROLLBACK.
        ++number;
        const QString bare = withoutLeadingNoise(item.sql);
        if (isqlSetting.match(bare).hasMatch())
            continue;
        try {
            if (commit.match(bare).hasMatch()) {
                transaction.commit();
                transaction.start();
            } else if (rollback.match(bare).hasMatch()) {
                transaction.rollback();
                transaction.start();
            } else {
                // Rewriting is off so that ":NAME" variables in a PSQL body reach the server as
                // written.
                Statement statement(transaction, item.sql, false);
                if (statement.type() == StatementType::Select ||
                    statement.type() == StatementType::SelectForUpdate) {
                    statement.openCursor();
                    // Rows are read and dropped, so an error raised during fetching also stops the
                    // script.
                    while (statement.fetch()) {
                    }
                    statement.closeCursor();
                } else {
                    statement.execute();
                }
                if (statement.type() == StatementType::Ddl) {
                    transaction.commit();
                    transaction.start();
                }
            }
            ++executed;
        } catch (const DatabaseError& e) {
            // A failure while restarting can leave no transaction to roll back.
            if (transaction.isActive())
                transaction.rollback();
            const QString where = QStringLiteral("script statement %1 (line %2): %3")
                                      .arg(number)
                                      .arg(item.line)
                                      .arg(bare.section(QLatin1Char('\n'), 0, 0).left(80));
            throw DatabaseError(e.message(), e.sqlCode(), e.gdsCodes(), e.sqlState(), where, item.sql);
        }
    }
    transaction.commit();
    return executed;
}

} // namespace varnelo::firebird
