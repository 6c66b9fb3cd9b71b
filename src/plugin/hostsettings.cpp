/*
 * Maps the fixed Windows path to a local one and reads single values through a new IniFile per
 * call, so an edit to the file shows at the next call.
 */
#include "src/plugin/hostsettings.h"

#include "platform/win/winpath.h"

namespace varnelo::plugin {

namespace {
const QString kGeneral = QStringLiteral("General");
}

QString hostSettingsPath() {
    return win::WinPath::toLocal(QString::fromUtf16(kHostSettingsWindowsPath));
}

win::IniFile hostSettings() {
    return win::IniFile(hostSettingsPath());
}

QString DefaultStoreName() {
    return hostSettings().readString(kGeneral, QStringLiteral("StoreDefault"), QStringLiteral("VELDRA"));
}

QString defaultSupportDatabaseName() {
    // Trimmed, so a variable holding only blanks counts as unset and the built-in constant is
    // used.
    const QString configured = qEnvironmentVariable("ZAV_DBSUPORTE_DEFAULT").trimmed();
    return configured.isEmpty() ? QString::fromUtf16(kDefaultSupportDatabase) : configured;
}

QString SupportDatabaseName() {
    return hostSettings().readString(kGeneral, QStringLiteral("DBSuporte"), defaultSupportDatabaseName());
}

} // namespace varnelo::plugin
