#pragma once
// The current user's registry key (for example "Zav\Config\Grids") as a per-user ini-format file.
//
// A subkey of the key is a section of the file and a value of the subkey a key in it, so
// subkey "ShowGridColumns.FormPrincipal.Grade1", value "PEDIDO" is "[ShowGridColumns.FormPrincipal.Grade1]"
// / "PEDIDO=1". Names are case-insensitive, as in the registry. Values are strings; integers
// and booleans are stored as their decimal text ("1"/"0").
//
// The file is <base>/<key with '\' as '/'>.ini, where <base> is the folder named by the setting
// ZAV_USER_REGISTRY (an environment variable) or, without it, "zav-registry" in the user's
// configuration folder (XDG_CONFIG_HOME, by default ~/.config). Like IniFile, every call opens
// and closes the file; reads never fail (missing means the default), writes throw IniFileError.

#include "platform/win/inifile.h"

#include <QString>
#include <QStringList>

namespace varnelo::win {

class UserRegistryStore {
public:
    explicit UserRegistryStore(const QString& keyPath = QStringLiteral("Zav\\Config\\Grids"));
    // A store kept in an explicitly named file (tests, tools).
    UserRegistryStore(const QString& keyPath, const QString& localFile);

    static QString baseFolder();
    static QString fileFor(const QString& keyPath);

    const QString& keyPath() const { return m_keyPath; }
    const QString& fileName() const { return m_file.fileName(); }

    QString readString(const QString& subkey, const QString& name, const QString& defaultValue) const;
    int readInteger(const QString& subkey, const QString& name, int defaultValue) const;
    bool readBool(const QString& subkey, const QString& name, bool defaultValue) const;

    void writeString(const QString& subkey, const QString& name, const QString& value);
    void writeInteger(const QString& subkey, const QString& name, int value);
    void writeBool(const QString& subkey, const QString& name, bool value);

    bool subkeyExists(const QString& subkey) const;
    bool valueExists(const QString& subkey, const QString& name) const;
    QStringList valueNames(const QString& subkey) const;
    void deleteValue(const QString& subkey, const QString& name);
    void eraseSubkey(const QString& subkey);

private:
    QString m_keyPath;
    IniFile m_file;
};

} // namespace varnelo::win
