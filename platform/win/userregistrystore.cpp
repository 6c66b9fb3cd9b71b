/*
 * Keeps one registry key per ini file and hands each read or write to an IniFile, with the subkey
 * as section and the value name as key. The file path is settled once, in the constructor, so a
 * later change of ZAV_USER_REGISTRY does not move an existing store. The object holds no values of
 * its own, so two stores on the same file see each other's writes.
 */
#include "platform/win/userregistrystore.h"

#include <QDir>
#include <QStandardPaths>

namespace varnelo::win {

UserRegistryStore::UserRegistryStore(const QString& keyPath) : UserRegistryStore(keyPath, fileFor(keyPath)) {}

// Here keyPath is kept only for its accessor; localFile alone decides where the values go.
UserRegistryStore::UserRegistryStore(const QString& keyPath, const QString& localFile)
    : m_keyPath(keyPath), m_file(localFile) {}

QString UserRegistryStore::baseFolder() {
    // A setting of blanks counts as unset, and a relative one is resolved against the current
    // folder.
    const QString configured = qEnvironmentVariable("ZAV_USER_REGISTRY").trimmed();
    if (!configured.isEmpty())
        return QDir::cleanPath(QDir(configured).absolutePath());
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        config = QDir::homePath() + QLatin1String("/.config");
    return QDir::cleanPath(config + QLatin1String("/zav-registry"));
}

// "Zav\Config\Grids" gives <base>/Zav/Config/Grids.ini, and "..\x" gives <base>/x.ini because ".."
// is dropped.
QString UserRegistryStore::fileFor(const QString& keyPath) {
    QStringList parts;
    // a key path is made of names, never of folder steps
    for (const QString& part : QString(keyPath)
                                   .replace(QLatin1Char('\\'), QLatin1Char('/'))
                                   .split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part != QLatin1String(".") && part != QLatin1String(".."))
            parts << part;
    // An empty path, or one such as "\..\", leaves no name to build on and ends up in root.ini.
    if (parts.isEmpty())
        parts << QStringLiteral("root");
    return baseFolder() + QLatin1Char('/') + parts.join(QLatin1Char('/')) + QLatin1String(".ini");
}

QString UserRegistryStore::readString(const QString& subkey, const QString& name,
                                      const QString& defaultValue) const {
    return m_file.readString(subkey, name, defaultValue);
}

int UserRegistryStore::readInteger(const QString& subkey, const QString& name, int defaultValue) const {
    return m_file.readInteger(subkey, name, defaultValue);
}

bool UserRegistryStore::readBool(const QString& subkey, const QString& name, bool defaultValue) const {
    return m_file.readBool(subkey, name, defaultValue);
}

// Each write saves the whole file again, so storing 20 values one by one means 20 rewrites.
void UserRegistryStore::writeString(const QString& subkey, const QString& name, const QString& value) {
    m_file.writeString(subkey, name, value);
}

void UserRegistryStore::writeInteger(const QString& subkey, const QString& name, int value) {
    m_file.writeInteger(subkey, name, value);
}

void UserRegistryStore::writeBool(const QString& subkey, const QString& name, bool value) {
    m_file.writeBool(subkey, name, value);
}

// The subkey is passed on as one section name; a backslash in it does not open a further level.
bool UserRegistryStore::subkeyExists(const QString& subkey) const {
    return m_file.sectionExists(subkey);
}

bool UserRegistryStore::valueExists(const QString& subkey, const QString& name) const {
    return m_file.valueExists(subkey, name);
}

QStringList UserRegistryStore::valueNames(const QString& subkey) const {
    return m_file.keys(subkey);
}

void UserRegistryStore::deleteValue(const QString& subkey, const QString& name) {
    m_file.deleteKey(subkey, name);
}

void UserRegistryStore::eraseSubkey(const QString& subkey) {
    m_file.eraseSection(subkey);
}

} // namespace varnelo::win
