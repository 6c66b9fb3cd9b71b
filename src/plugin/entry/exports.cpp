// The six functions the host calls, with C linkage and the host's string and BSTR layouts.
// Nothing may escape them as an exception: the host is not C++.

#include "platform/win/hoststring.h"
#include "src/plugin/entry/modulestartup.h"
#include "src/plugin/entry/modulestate.h"

#include <QTextStream>

using namespace varnelo;

VARNELO_MODULE_EXPORT void VARNELO_HOST_CALL CallProc(win::HostStr caption, win::HostWindow parentWindow,
                                                      std::uint32_t hostToken, std::uint32_t /*unused*/,
                                                      win::HostStr databaseName, win::HostStr userName,
                                                      win::HostStr password, win::HostStr unusedText) {
    // The module only takes references to the host's strings, for the length of the call.
    const win::HostStringRef c(caption), db(databaseName), u(userName), p(password), x(unusedText);
    try {
        plugin::entry::StartupArgs args;
        args.caption = c.text();
        args.parentWindow = parentWindow;
        args.hostToken = hostToken;
        args.databaseName = db.text();
        args.userName = u.text();
        args.password = p.text();
        plugin::entry::ModuleStartup::run(args);
    } catch (...) {
        QTextStream(stderr) << "CallProc: erro inesperado\n";
    }
}

VARNELO_MODULE_EXPORT void VARNELO_HOST_CALL Description(win::Bstr* result) {
    win::bstrAssign(result, QStringLiteral("Caixa de Entrada"));
}

VARNELO_MODULE_EXPORT void VARNELO_HOST_CALL Category(win::Bstr* result) {
    win::bstrAssign(result, QStringLiteral("Força de Vendas"));
}

VARNELO_MODULE_EXPORT std::int32_t VARNELO_HOST_CALL SelectIcon() {
    return 13;
}

VARNELO_MODULE_EXPORT std::int32_t VARNELO_HOST_CALL CategoryIcon() {
    return 7;
}

VARNELO_MODULE_EXPORT void VARNELO_HOST_CALL NewPosition() {
    plugin::entry::ModuleStartup::newPosition();
}
