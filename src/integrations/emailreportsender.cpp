/*
 * Lists the due reports of a group, runs each one's SQL, mails the results that have rows and then
 * records the send date. The summary links the stages: preparing and mailing sort report ids into
 * sent, empty and failed, and marking reads sent and empty, so it has to come last. Failures of a
 * single report are caught inside the loops and reported, so the remaining reports still run.
 * Database work happens on temporary connections, one for preparing and another for marking.
 */
#include "src/integrations/emailreportsender.h"

#include "platform/core/error.h"
#include "platform/net/smtpclient.h"
#include "src/db/temporaryconnection.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/integrations/reporthtml.h"
#include "src/plugin/appexceptionhandler.h"
#include "src/plugin/errorlog.h"
#include "src/plugin/secretmasking.h"

namespace varnelo::integrations {

namespace {

// The module's Error carries its text as a QString; other exceptions offer only what(), which is
// decoded with the local 8-bit encoding.
QString messageOf(const std::exception& e) {
    if (auto* err = dynamic_cast<const Error*>(&e))
        return err->message();
    return QString::fromLocal8Bit(e.what());
}

void report(const EmailReportOptions& options, EmailReportsSummary& summary, const EmailReport& r,
            const QString& what, const std::exception& e) {
    QStringList secrets;
    if (!r.password.isEmpty())
        secrets << r.password;
    // The title, step and error text go in through one arg call, so a "%1" inside any of them is
    // not expanded. Id 7, title "Vendas" and step "envio" give "Relatório por e-mail 7 (Vendas):
    // envio: " plus the error. Masking covers the finished text, title included.
    const QString message = plugin::maskSecrets(
        QStringLiteral("Relatório por e-mail %1 (%2): %3: %4").arg(r.id).arg(r.title, what, messageOf(e)),
        secrets);
    summary.errors << message;
    const QString className = plugin::AppExceptionHandler::errorClassName(e);
    // A caller's handler replaces the error log; the summary gets the message either way.
    if (options.onError)
        options.onError(message, className);
    else
        plugin::WriteErrorLog(message, className, QString(), options.errorLogCaption);
}

EmailReport reportOf(db::TInfoIBQuery& q) {
    EmailReport r;
    r.id = q.fieldByName(QStringLiteral("ID"))->asInteger();
    r.sql = q.fieldByName(QStringLiteral("SQL"))->asString();
    r.title = q.fieldByName(QStringLiteral("DESCRICAO"))->asString();
    r.centre = q.fieldByName(QStringLiteral("CD"))->asString();
    r.host = q.fieldByName(QStringLiteral("HOST"))->asString().trimmed();
    // Only a null port becomes 25; a stored 0 is passed on as it is.
    r.port = q.fieldByName(QStringLiteral("PORTA"))->isNull()
                 ? 25
                 : q.fieldByName(QStringLiteral("PORTA"))->asInteger();
    r.user = q.fieldByName(QStringLiteral("USUARIO"))->asString();
    r.password = q.fieldByName(QStringLiteral("SENHA"))->asString();
    r.fromAddress = q.fieldByName(QStringLiteral("EMAIL_DE"))->asString().trimmed();
    r.fromName = q.fieldByName(QStringLiteral("NOME_DE"))->asString();
    r.recipients = net::parseAddressList(q.fieldByName(QStringLiteral("LISTA_EMAILS"))->asString().toLower());
    return r;
}

} // namespace

QString EmailReportSender::dueStatement() {
    // With ultimo_envio on 1 March and dias_enviar 7, the report is due from 8 March on. If
    // dias_enviar is null and ultimo_envio is not, the comparison yields null and the row is left
    // out.
    return QStringLiteral(
        "select * from consulta_enviar_email where (((ultimo_envio + dias_enviar) <= current_date) or "
        "(ultimo_envio is null)) and (flag = :XGRUPO)");
}

QList<EmailReport> EmailReportSender::prepare(const db::TInfoIBDatabase& connection, int group,
                                              const EmailReportOptions& options,
                                              EmailReportsSummary& summary) {
    db::TemporaryConnection tmp(connection);
    db::TInfoIBQuery& list = tmp.query();
    tmp.transaction().setActive(false);
    tmp.transaction().setActive(true);
    list.setSQL(dueStatement());
    list.ParamByName(QStringLiteral("XGRUPO")).setAsInteger(group);
    list.OpenSQL();

    QList<EmailReport> due;
    for (list.first(); !list.eof(); list.next())
        due << reportOf(list);
    // Counted before any statement runs, so reports that fail later are included.
    summary.due = int(due.size());

    // Each report's statement on its own transaction and query, so one that fails leaves the others.
    db::TInfoIBTransaction tr(&tmp.database());
    db::TInfoIBQuery q(&tmp.database(), &tr);
    QList<EmailReport> ready;
    for (EmailReport& r : due) {
        try {
            // Each report starts on a new transaction, whatever state the previous one left
            // behind.
            tr.setActive(false);
            tr.setActive(true);
            q.setSQL(r.sql);
            q.OpenSQL();
            r.hasRows = !q.isEmpty();
            // The HTML is built while the result is still open, and an error in building it counts
            // as a failed statement.
            if (r.hasRows)
                r.html = ReportHtml(q, r.title, r.centre);
            // Reports without rows are returned too, so that sendMails can enter them as empty.
            ready << r;
        } catch (const std::exception& e) {
            summary.failed << r.id;
            report(options, summary, r, QStringLiteral("consulta"), e);
            try {
                tr.setActive(false);
            } catch (...) {
                // The next report starts a new transaction anyway.
            }
        }
    }
    return ready;
}

void EmailReportSender::sendMails(const QList<EmailReport>& reports, const EmailReportOptions& options,
                                  EmailReportsSummary& summary) {
    for (const EmailReport& r : reports) {
        if (!r.hasRows) {
            summary.empty << r.id;
            continue;
        }
        try {
            // A new client for each report, since server, port and login come from the report's
            // own row.
            net::SmtpClient smtp;
            smtp.setServer(r.host, r.port);
            smtp.setLogin(r.user, r.password);
            smtp.setConnectTimeoutMs(options.connectTimeoutMs);
            smtp.setTimeoutMs(options.timeoutMs);
            smtp.setCaFile(options.caFile);
            net::MailMessage m;
            m.fromAddress = r.fromAddress;
            m.fromName = r.fromName;
            m.to = r.recipients;
            m.subject = r.title;
            m.htmlBody = r.html;
            m.highPriority = true;
            smtp.send(m);
            // Reached only when send did not throw; otherwise the id goes to failed instead.
            summary.sent << r.id;
        } catch (const std::exception& e) {
            summary.failed << r.id;
            report(options, summary, r, QStringLiteral("envio"), e);
        }
    }
}

void EmailReportSender::markSent(const db::TInfoIBDatabase& connection, int group,
                                 const EmailReportsSummary& summary) {
    // If report 4 was mailed, 5 had no rows and 6 failed, the ids are 4 and 5, and 6 keeps its old
    // date. With no ids, no connection is opened.
    const QList<int> ids = summary.sent + summary.empty;
    if (ids.isEmpty())
        return;
    db::TemporaryConnection tmp(connection);
    db::TInfoIBTransaction& tr = tmp.transaction();
    db::TInfoIBQuery& q = tmp.query();
    tr.setActive(false);
    tr.StartWork();
    q.setSQL(QStringLiteral(
        "update consulta_enviar_email set ultimo_envio = current_date, flag = :XGRUPO where id = :XID"));
    for (int id : ids) {
        q.ParamByName(QStringLiteral("XGRUPO")).setAsInteger(group);
        q.ParamByName(QStringLiteral("XID")).setAsInteger(id);
        q.ExecSQL();
    }
    // One commit covers the whole batch: an update that throws skips it for the ids already
    // processed as well.
    tr.CommitWork();
}

EmailReportsSummary EmailReportSender::SendDueReports(const db::TInfoIBDatabase& connection, int group,
                                                      const EmailReportOptions& options) {
    EmailReportsSummary summary;
    const QList<EmailReport> reports = prepare(connection, group, options, summary);
    sendMails(reports, options, summary);
    markSent(connection, group, summary);
    return summary;
}

} // namespace varnelo::integrations
