#pragma once
// How the host opens the module: the caption, token, database, user and password it passes to
// CallProc, where the plug-in is, and the automation options. Read from the command line, which
// wins, and from the host's own settings file (ini: section "Module").
//
// Passwords never travel on the command line or sit in the settings file: both name an
// environment variable that holds the password ("--password-env VAR", key "PasswordEnv").
//
// "--help" / "-h" prints the usage and ends well (main() answers it before it opens a display);
// "--verbose" adds the host's trace lines on standard output.
//
// Errors: parse() returns an error text for an unknown option or a missing value; nothing throws.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace varnelo::zavhost {

struct HostOptions {
    QString caption = QStringLiteral("Caixa de Entrada");
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    std::uint32_t token = 1;
    QString pluginPath;     // empty: beside the host, then the build tree's plug-in
    QString screenshotPath; // set: open the module at once, save a PNG of it and exit
    QString settingsFile;   // empty: "zav-host.ini" beside the host
    bool openAtStart = false;
    bool verbose = false; // --verbose: the host's trace lines (the module's call-back) on stdout
    bool help = false;    // --help / -h: print usage() and stop

    // --help or -h among raw arguments: checked before anything needs a display.
    static bool asksForHelp(int argc, char** argv);

    // Parses the arguments (without the program name). On error returns the message.
    static std::optional<QString> parse(const QStringList& arguments, HostOptions& out);
    static QString usage();
    // The plug-in file to load: pluginPath, else libvarnelo.so beside the host, else the build's.
    QString resolvePluginPath() const;
};

} // namespace varnelo::zavhost
