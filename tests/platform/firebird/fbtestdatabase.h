#pragma once
// Test databases: a fresh embedded WIN1252 database in a temporary folder, and the private test
// server named by the VARNELO_FB_* variables (a test that needs it fails when they are missing).

#include "platform/firebird/attachment.h"

#include <QString>
#include <QTemporaryDir>

namespace varnelo::firebird::test {

class EmbeddedDatabase {
public:
    // Creates <tmp>/name.fdb and attaches to it.
    explicit EmbeddedDatabase(const QString& name = QStringLiteral("test"),
                              const QString& charset = QStringLiteral("WIN1252"));
    QString path() const { return m_path; }
    Attachment& attachment() { return m_attachment; }
    // Runs DDL and commits it.
    void ddl(const QString& sql) { m_attachment.executeImmediate(sql); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    Attachment m_attachment;
};

struct ServerSettings {
    QString host; // "localhost/3051"
    QString user;
    QString password;
    QString dataDir; // a folder the server can create databases in
    QString rootDir; // the server's root, with databases.conf
};

// Reads the VARNELO_FB_* variables; records a test failure and returns false when one is missing.
bool serverSettings(ServerSettings& out);

} // namespace varnelo::firebird::test
