#pragma once
// The gateway's error page: an HTML page titled "Zav.Net" whose message stands in the one
// paragraph clients look for. The message is HTML-escaped and the page is code page 1252.

#include <QByteArray>
#include <QString>

namespace varnelo::gateway {

QByteArray errorPage(const QString& message);
inline constexpr char kErrorPageContentType[] = "text/html; charset=windows-1252";

} // namespace varnelo::gateway
