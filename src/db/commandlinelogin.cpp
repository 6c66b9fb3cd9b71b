/*
 * Turns the shared login options of the command-line programs into a configured but unopened
 * TInfoIBDatabase. The functions keep no state: the parser, the password and the database pass
 * through as arguments. The two message functions check the parsed options, readPassword then
 * fetches the secret, and configure needs its result.
 */
#include "src/db/commandlinelogin.h"

#include "platform/firebird/attachoptions.h"
#include "src/db/tinfoibdatabase.h"

#include <iostream>
#include <string>

namespace varnelo::db {

QList<QCommandLineOption> CommandLineLogin::options() {
    // Options with a third text, the value name, expect an argument; password-stdin and embedded
    // have none and are plain flags.
    return {
        {QStringLiteral("database"), QStringLiteral("Database (path, host/port:path or alias)."),
         QStringLiteral("db")},
        {QStringLiteral("user"), QStringLiteral("Database user."), QStringLiteral("user")},
        {QStringLiteral("password-env"), QStringLiteral("Environment variable holding the password."),
         QStringLiteral("var")},
        {QStringLiteral("password-stdin"),
         QStringLiteral("Read the password from the first line of standard input.")},
        {QStringLiteral("embedded"), QStringLiteral("Open a database path inside this process (no server).")},
    };
}

QString CommandLineLogin::refusedPasswordMessage(const QCommandLineParser& parser) {
    // Works because "password" is not among options(), so the parser lists it as unknown. The
    // program must call parse(), as process() ends the program itself on an unknown option.
    if (!parser.unknownOptionNames().contains(QStringLiteral("password")))
        return {};
    return QStringLiteral("--password is not accepted, so the password stays off the command line: give "
                          "--password-env VAR or --password-stdin");
}

QString CommandLineLogin::missingLoginMessage(const QCommandLineParser& parser) {
    if (parser.isSet(QStringLiteral("database")) && parser.isSet(QStringLiteral("user")))
        return {};
    return QStringLiteral("--database and --user are required");
}

bool CommandLineLogin::readPassword(const QCommandLineParser& parser, QString& password, QString& error) {
    if (parser.isSet(QStringLiteral("password-env"))) {
        const QByteArray name = parser.value(QStringLiteral("password-env")).toLocal8Bit();
        // Tests for presence, not content: a variable set to nothing passes and gives an empty
        // password. The variable is preferred over standard input when both options are given.
        if (!qEnvironmentVariableIsSet(name.constData())) {
            error = QStringLiteral("the variable %1 is not set").arg(QString::fromLocal8Bit(name));
            return false;
        }
        password = qEnvironmentVariable(name.constData());
        return true;
    }
    if (parser.isSet(QStringLiteral("password-stdin"))) {
        std::string line;
        std::getline(std::cin, line);
        // The line is taken as it is, so blanks around the password count as part of it.
        password = QString::fromStdString(line);
        return true;
    }
    error = QStringLiteral("give --password-env VAR or --password-stdin");
    return false;
}

void CommandLineLogin::configure(const QCommandLineParser& parser, const QString& password,
                                 TInfoIBDatabase& database) {
    // Makes LoadRegProps return at once, so the host settings file cannot switch this connection
    // to the gateway when it opens. The database should still be unconnected here, since changing
    // its name while connected throws.
    database.setUseRegProps(false);
    database.setDatabaseName(parser.value(QStringLiteral("database")));
    database.setLogin(parser.value(QStringLiteral("user")), password);
    if (parser.isSet(QStringLiteral("embedded"))) {
        firebird::AttachOptions options;
        options.embeddedOnly = true;
        database.setAttachOptions(options);
    }
}

} // namespace varnelo::db
