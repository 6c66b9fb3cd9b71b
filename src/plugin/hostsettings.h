#pragma once
// The host's settings file "C:\Zav\Bin\Zav.ini" and the two values of its section "General" that
// the session reads itself (the connection and printer settings are read by their own layers
// through the same file). Every call reads the file anew; a missing file, section or key gives the
// default. Nothing here throws.

#include "platform/win/inifile.h"

#include <QString>

namespace varnelo::plugin {

// The settings file as the host names it, and where it is on this machine.
inline constexpr char16_t kHostSettingsWindowsPath[] = u"C:\\Zav\\Bin\\Zav.ini";
QString hostSettingsPath();
// A fresh handle on the settings file (opens nothing until it is read or written).
win::IniFile hostSettings();

// "General"/"StoreDefault": the distribution centre selected at start-up; "VELDRA" when absent.
QString DefaultStoreName();

// "General"/"DBSuporte": the support database, as server, a colon and a database path. When the
// key is absent the default is the setting ZAV_DBSUPORTE_DEFAULT (an environment variable) and,
// without it, kDefaultSupportDatabase.
inline constexpr char16_t kDefaultSupportDatabase[] = u"localhost:/var/lib/zav/suporte.fdb";
QString defaultSupportDatabaseName();
QString SupportDatabaseName();

} // namespace varnelo::plugin
