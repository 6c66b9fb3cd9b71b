#pragma once
// TInfoMultiTierProps: the multi-tier settings of one connection (gateway address, proxy, wait
// window, compression). A plain value owned by its TInfoIBDatabase; LoadRegProps refreshes the
// fields that the host settings file carries.

#include <QString>

namespace varnelo::db {

struct TInfoMultiTierProps {
    bool Active = false;                                       // multi-tier mode on
    QString URL;                                               // gateway base address, no trailing "/"
    QString WebServer = QStringLiteral("izavwebserver.dll");   // gateway program; part of every request path
    QString AltWebServer = QStringLiteral("zavwebserver.exe"); // carried to queries, never used in requests
    QString ProxyHost;
    QString ProxyPass;
    int ProxyPort = 0;
    QString ProxyUser; // non-empty: basic proxy authentication
    bool UseProxy = false;
    bool ShowWait = false;   // wait window during each request
    bool Compressed = false; // ask for compressed result sets
};

} // namespace varnelo::db
