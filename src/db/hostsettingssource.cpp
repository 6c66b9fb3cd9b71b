/*
 * Implements the ini-backed settings reads and the default source built on them; every read makes
 * a temporary win::IniFile from the stored path, so no value is cached between calls.
 */
#include "src/db/hostsettingssource.h"

#include "platform/win/inifile.h"
#include "src/db/inihostsettings.h"

namespace varnelo::db {

std::shared_ptr<const HostSettingsSource> HostSettingsSource::hostFile() {
    // Only the mapped file name is kept from this IniFile. Each call makes a new source object.
    return std::make_shared<IniHostSettings>(
        win::IniFile::fromWindowsPath(QStringLiteral("C:\\Zav\\Bin\\Zav.ini")).fileName());
}

QString IniHostSettings::readString(const QString& section, const QString& key,
                                    const QString& defaultValue) const {
    return win::IniFile(m_path).readString(section, key, defaultValue);
}

int IniHostSettings::readInteger(const QString& section, const QString& key, int defaultValue) const {
    return win::IniFile(m_path).readInteger(section, key, defaultValue);
}

bool IniHostSettings::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return win::IniFile(m_path).readBool(section, key, defaultValue);
}

} // namespace varnelo::db
