#pragma once
// An ini file read and written the way the Windows profile functions do it.
//
// Nothing is cached: every read opens the file, looks the value up and closes it again, and every
// write reads the whole file, changes one line and saves it back, so several objects (and the
// host) can share one file. Section and key names are matched without regard to case; the first
// occurrence wins. Keys and values are trimmed of blanks; a value enclosed in a matching pair of
// double or single quotes loses them. Lines starting with ';' are comments. The content is code
// page 1252 text; line ends are CR LF for a new file and those of the file for an existing one.
// A write keeps every other line (comments, blank lines, unknown keys) as it was.
//
// Reads never fail: a missing or unreadable file, section or key gives the default passed in.
// Writes create the file (and its folder) when needed and throw IniFileError when the file
// cannot be saved; the old content is then left intact (the file is replaced atomically).

#include "platform/core/error.h"

#include <QString>
#include <QStringList>

namespace varnelo::win {

class IniFileError : public Error {
public:
    using Error::Error;
};

class IniFile {
public:
    // `localPath` is a path of this machine; use fromWindowsPath for "C:\..." paths.
    explicit IniFile(QString localPath);
    static IniFile fromWindowsPath(const QString& windowsPath);

    const QString& fileName() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A decimal number with an optional sign, or hexadecimal as "$1F" or "0x1F"; anything else
    // (or a value outside the 32-bit range) gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // Stored as an integer: 0 is false, any other number true, anything else the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // Writes "1" or "0".
    void writeBool(const QString& section, const QString& key, bool value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    // Section names in file order, each once.
    QStringList sections() const;
    // Key names of a section in file order, each once.
    QStringList keys(const QString& section) const;

    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

private:
    QString m_path;
};

} // namespace varnelo::win
