/*
 * Maps the printer choice to three keys of one settings section and back. Both directions open the
 * host settings themselves and must use the same key names, or a saved value would come back as
 * its default.
 */
#include "src/printing/printersettings.h"

#include "src/plugin/hostsettings.h"

namespace varnelo::printing {

namespace {
const QString kSection = QStringLiteral("Imp_Matricial");
}

PrinterSettings PrinterSettings::load() {
    const win::IniFile ini = plugin::hostSettings();
    PrinterSettings s;
    s.PrinterType = ini.readInteger(kSection, QStringLiteral("Tipo_Impressora"), 0);
    s.Choice.PortIndex = ini.readInteger(kSection, QStringLiteral("Porta"), 0);
    // This key has the same text as the section that holds it.
    s.Choice.Path = ini.readString(kSection, QStringLiteral("Imp_Matricial"), QString());
    return s;
}

void PrinterSettings::save() const {
    win::IniFile ini = plugin::hostSettings();
    ini.writeInteger(kSection, QStringLiteral("Tipo_Impressora"), PrinterType);
    ini.writeInteger(kSection, QStringLiteral("Porta"), Choice.PortIndex);
    ini.writeString(kSection, QStringLiteral("Imp_Matricial"), Choice.Path);
}

} // namespace varnelo::printing
