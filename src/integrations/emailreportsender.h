#pragma once
// Sends the scheduled e-mail reports of one group that are due: a report is due when its
// ultimo_envio is empty or ultimo_envio + dias_enviar is not after the database's current date.
// Each due report's statement runs on a temporary connection cloned from the given one; a result
// with rows is mailed as an HTML table (ReportHtml) with high priority through the report's own
// SMTP server, AUTH LOGIN with its stored user and password. Reports that were mailed, or whose
// result had no row, get ultimo_envio = current_date and flag = the group.
//
// A report whose statement fails or whose mail cannot be sent is not marked: it stays due and is
// tried again at the next run. Each failure goes to the error sink (the module's error log by
// default) with the server's answer; the SMTP password is masked in every message. No failure
// stops the other reports, and nothing here throws except connecting to the database (prepare,
// markSent) and a failing final update.
//
// The three stages are apart so the mail conversations can run on another thread: prepare() and
// markSent() use the database (the thread that owns the connection), sendMails() only the network.

#include "src/integrations/emailreport.h"

#include <QList>

namespace varnelo::db {
class TInfoIBDatabase;
}

namespace varnelo::integrations {

class EmailReportSender {
public:
    // The due reports of `group`, in the order the database returns them, each with its statement
    // run and its body built. Reports whose statement failed are in summary.failed, not returned.
    static QList<EmailReport> prepare(const db::TInfoIBDatabase& connection, int group,
                                      const EmailReportOptions& options, EmailReportsSummary& summary);
    // Mails the reports that have rows; fills summary.sent, .empty and .failed. Thread-safe.
    static void sendMails(const QList<EmailReport>& reports, const EmailReportOptions& options,
                          EmailReportsSummary& summary);
    // Marks the reports of summary.sent and summary.empty as sent today for `group`.
    static void markSent(const db::TInfoIBDatabase& connection, int group,
                         const EmailReportsSummary& summary);

    // The three stages in a row.
    static EmailReportsSummary SendDueReports(const db::TInfoIBDatabase& connection, int group,
                                              const EmailReportOptions& options = {});

    // The statement that lists the due reports of `group`.
    static QString dueStatement();
};

} // namespace varnelo::integrations
