/*
 * Turns a message into the bytes of a complete error page.
 */
#include "host/gateway/errorpage.h"

#include "platform/text/codepage.h"

namespace varnelo::gateway {

QByteArray errorPage(const QString& message) {
    // Only the message is escaped, before it goes into the template, so the template's own tags
    // stay intact.
    const QString page = QStringLiteral("<HTML><HEAD><TITLE>Zav.Net</TITLE></HEAD><BODY>"
                                        "<p align=center><strong><font face=Arial color=#990000 size=6>%1"
                                        "</font></strong></p></BODY></HTML>")
                             .arg(message.toHtmlEscaped());
    return text::CodePage::toWindows1252(page);
}

} // namespace varnelo::gateway
