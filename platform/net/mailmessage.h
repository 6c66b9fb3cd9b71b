#pragma once
// One e-mail as the SMTP client sends it: sender with display name, recipients, subject, an HTML
// body, optional high priority. composeMail() writes the RFC 5322 text: header words with
// characters outside printable ASCII as UTF-8 encoded words, the body as UTF-8 in base64 (an
// HTML table is one long line, longer than SMTP allows), CR LF line ends.
//
// Errors: an address holding a line break, a space, "<", ">", "," or no "@" throws NetError
// (Kind::Refused) naming the address, so no header can be injected through it.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace varnelo::net {

struct MailMessage {
    QString fromAddress;
    QString fromName;
    QStringList to;
    QString subject;
    QString htmlBody;
    bool highPriority = false;
};

// The addresses of a comma-separated list, trimmed; empty entries dropped.
QStringList parseAddressList(const QString& list);

// Throws NetError when `address` cannot stand in an SMTP command or a header.
void checkAddress(const QString& address);

// The message text; `date` fills the Date header, `messageIdDomain` the right side of Message-ID.
QByteArray composeMail(const MailMessage& message, const QDateTime& date);

} // namespace varnelo::net
