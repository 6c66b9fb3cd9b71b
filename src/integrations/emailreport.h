#pragma once
// One row of consulta_enviar_email as the sending needs it, and what a run did.

#include <QString>
#include <QStringList>
#include <functional>

namespace varnelo::integrations {

struct EmailReport {
    int id = 0;
    QString sql;
    QString title;  // DESCRICAO: subject and first line of the table
    QString centre; // CD
    QString host;
    int port = 25;
    QString user;
    QString password;
    QString fromAddress;
    QString fromName;
    QStringList recipients; // LISTA_EMAILS in lower case
    // Filled by the statement: the HTML body, and whether the result had a row.
    QString html;
    bool hasRows = false;
};

// How the mails go out, and where failures go.
struct EmailReportOptions {
    int connectTimeoutMs = 10000;
    int timeoutMs = 60000; // the whole SMTP conversation of one report
    QString caFile;        // certificates to trust for STARTTLS; empty: the system's
    // Where failures go; empty writes them to the module's error log under this caption.
    QString errorLogCaption = QStringLiteral("Relatórios por e-mail");
    std::function<void(const QString& message, const QString& errorClassName)> onError;
};

struct EmailReportsSummary {
    int due = 0;
    QList<int> sent;    // mailed and marked
    QList<int> empty;   // no row: nothing mailed, marked
    QList<int> failed;  // statement or mail failed: left due
    QStringList errors; // one message per failure, secrets masked
};

} // namespace varnelo::integrations
