#pragma once
// The database login of the command-line programs: --database, --user, --password-env VAR,
// --password-stdin and --embedded. The password never travels on the command line; --password is
// refused with a message that names the two ways that are accepted.
//
// Errors: usage faults come back as a message (the programs exit 2 with it); nothing here throws.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

namespace varnelo::db {

class TInfoIBDatabase;

class CommandLineLogin {
public:
    static QList<QCommandLineOption> options();
    // The message for a parse that failed on --password; empty for any other failure.
    static QString refusedPasswordMessage(const QCommandLineParser& parser);
    // The message for a missing --database or --user; empty when both are given.
    static QString missingLoginMessage(const QCommandLineParser& parser);
    // Reads the password from the named variable or the first line of standard input. False with
    // `error` set when neither is given or the variable is not set.
    static bool readPassword(const QCommandLineParser& parser, QString& password, QString& error);
    // Points `database` at the given database and login (not opened); --embedded keeps a path
    // inside this process.
    static void configure(const QCommandLineParser& parser, const QString& password,
                          TInfoIBDatabase& database);
};

} // namespace varnelo::db
