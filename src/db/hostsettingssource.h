#pragma once
// Where LoadRegProps reads the connection settings from: the host settings file, an ini file with
// the section "General" (keys "WebServerActive", "WebServerShowWait", "URLBase", "ProxyEnabled",
// "ProxyHost", "ProxyPorta", "ProxyUsuario", "ProxySenha"). The file is read anew at every call.
//
// Errors: reads never fail; a missing file, section or key gives the default passed in.

#include <QString>
#include <memory>

namespace varnelo::db {

class HostSettingsSource {
public:
    virtual ~HostSettingsSource() = default;
    virtual QString readString(const QString& section, const QString& key,
                               const QString& defaultValue) const = 0;
    virtual int readInteger(const QString& section, const QString& key, int defaultValue) const = 0;
    // Booleans are stored as 0 or 1.
    virtual bool readBool(const QString& section, const QString& key, bool defaultValue) const = 0;

    // The host's own settings file "C:\Zav\Bin\Zav.ini", mapped to this machine.
    static std::shared_ptr<const HostSettingsSource> hostFile();
};

} // namespace varnelo::db

#include "src/db/inihostsettings.h"
