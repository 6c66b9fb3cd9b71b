/*
 * Builds the host's options in layers: the defaults in the struct, then the settings file, then
 * the command line. parse() therefore goes through the arguments twice, first to find the settings
 * file and then to apply each option over what the file gave. Passwords enter only through
 * passwordFromEnvironment(), whichever layer names the variable. resolvePluginPath() works on the
 * finished options and picks the plug-in file when it is needed.
 */
#include "host/zav/hostoptions.h"

#include "platform/win/winpath.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace varnelo::zavhost {

namespace {

// An empty name and an unset variable both give an empty password, without an error.
QString passwordFromEnvironment(const QString& variable) {
    return variable.isEmpty() ? QString() : qEnvironmentVariable(variable.toLocal8Bit().constData());
}

} // namespace

QString HostOptions::usage() {
    return QStringLiteral(
        "uso: zav [--database DB] [--user USER] [--password-env VAR] [--caption TEXT] [--token N]\n"
        "         [--plugin FILE] [--settings FILE] [--open] [--screenshot FILE.png] [--verbose] [--help]\n"
        "  --database DB        banco de dados do centro que o módulo abre\n"
        "  --user USER          usuário (padrão SYSDBA)\n"
        "  --password-env VAR   variável de ambiente com a senha (a senha nunca vai na linha de comando)\n"
        "  --caption TEXT       título da janela do módulo\n"
        "  --token N            número que o host passa ao módulo\n"
        "  --plugin FILE        o módulo (libvarnelo.so) a carregar\n"
        "  --settings FILE      arquivo de configuração do host (padrão: zav-host.ini ao lado do programa)\n"
        "  --open               abre o módulo ao iniciar\n"
        "  --screenshot FILE    abre o módulo, grava uma captura PNG da janela e sai\n"
        "  --verbose            mostra o rastro do host (chamada de volta do módulo)\n"
        "  --help, -h           mostra este texto\n"
        "Arquivo de configuração (ini, seção [Module]): Database, User, PasswordEnv, Caption, Token, "
        "Plugin.\n");
}

// Works on the raw argv, so it needs neither an application object nor parse(). Index 0 is the
// program name and is skipped.
bool HostOptions::asksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--help" || a == "-h")
            return true;
    }
    return false;
}

// Fields that neither source mentions keep the value `out` came in with. When an error text is
// returned, `out` may already be partly changed, so the caller should not go on with it.
std::optional<QString> HostOptions::parse(const QStringList& arguments, HostOptions& out) {
    // The settings file comes first so the command line can override it.
    QString settings;
    // Stops one short of the end: a trailing --settings without a value is left for the main loop,
    // which reports it. If the option is repeated, the last one wins.
    for (int i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QLatin1String("--settings"))
            settings = arguments[i + 1];
    if (settings.isEmpty())
        settings = QDir(win::WinPath::hostExecutableDir()).filePath(QStringLiteral("zav-host.ini"));
    out.settingsFile = settings;
    // A missing settings file is not an error; the values in `out` simply stay.
    if (QFileInfo::exists(settings)) {
        QSettings ini(settings, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Module"));
        out.database = ini.value(QStringLiteral("Database"), out.database).toString();
        out.user = ini.value(QStringLiteral("User"), out.user).toString();
        // The key holds the name of a variable, not the password. Unlike the other keys it has no
        // fallback to `out`: without PasswordEnv the password becomes empty until --password-env
        // sets it.
        out.password = passwordFromEnvironment(ini.value(QStringLiteral("PasswordEnv")).toString());
        out.caption = ini.value(QStringLiteral("Caption"), out.caption).toString();
        out.token = ini.value(QStringLiteral("Token"), out.token).toUInt();
        out.pluginPath = ini.value(QStringLiteral("Plugin"), out.pluginPath).toString();
    }

    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--open")) {
            out.openAtStart = true;
            continue;
        }
        if (a == QLatin1String("--verbose")) {
            out.verbose = true;
            continue;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out.help = true;
            continue;
        }
        // A new option with a value must be added here as well as to the branches below and to
        // usage(). --settings is listed so that its value is consumed, but it has no branch
        // because the file has been read by then.
        static const QStringList withValue = {"--database", "--user",   "--password-env", "--caption",
                                              "--token",    "--plugin", "--settings",     "--screenshot"};
        if (!withValue.contains(a))
            return QStringLiteral("opção desconhecida: %1").arg(a);
        if (i + 1 >= arguments.size())
            return QStringLiteral("falta o valor de %1").arg(a);
        // Takes the next argument as it is, even if it looks like an option: "--caption --open"
        // sets the caption to "--open", and the loop goes on after it.
        const QString v = arguments[++i];
        if (a == QLatin1String("--database"))
            out.database = v;
        else if (a == QLatin1String("--user"))
            out.user = v;
        else if (a == QLatin1String("--password-env"))
            out.password = passwordFromEnvironment(v);
        else if (a == QLatin1String("--caption"))
            out.caption = v;
        else if (a == QLatin1String("--token")) {
            bool ok = false;
            // Accepts decimal numbers from 0 to 4294967295. Text such as "abc" or "-1" clears `ok`
            // and ends parsing with an error.
            out.token = v.toUInt(&ok);
            if (!ok)
                return QStringLiteral("token inválido: %1").arg(v);
        } else if (a == QLatin1String("--plugin"))
            out.pluginPath = v;
        else if (a == QLatin1String("--screenshot")) {
            out.screenshotPath = v;
            // A screenshot needs the module on screen, so this option implies --open.
            out.openAtStart = true;
        }
    }
    return std::nullopt;
}

// A configured path is returned without checking that it exists, so a wrong one shows up only when
// the plug-in is loaded. The final fallback is not checked either.
QString HostOptions::resolvePluginPath() const {
    if (!pluginPath.isEmpty())
        return pluginPath;
    const QString beside = QDir(win::WinPath::hostExecutableDir()).filePath(QStringLiteral("libvarnelo.so"));
    if (QFileInfo::exists(beside))
        return beside;
#ifdef VARNELO_PLUGIN_BUILD_PATH
    return QStringLiteral(VARNELO_PLUGIN_BUILD_PATH);
#else
    return beside;
#endif
}

} // namespace varnelo::zavhost
