#pragma once
// The host settings read from an ini file at a local path (tests, tools, and the host's own file
// once mapped to this machine), through the Windows-style ini reader: every read opens the file
// anew. Reads never fail; a missing file, section or key gives the default.

#include "src/db/hostsettingssource.h"

#include <QString>

namespace varnelo::db {

class IniHostSettings : public HostSettingsSource {
public:
    explicit IniHostSettings(QString localPath) : m_path(std::move(localPath)) {}
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const override;
    int readInteger(const QString& section, const QString& key, int defaultValue) const override;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const override;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

} // namespace varnelo::db
