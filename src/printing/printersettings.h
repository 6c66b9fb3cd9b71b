#pragma once
// The print dialog's printer choice kept in the host settings file, section "Imp_Matricial":
// "Tipo_Impressora" (0 dot-matrix, 1 page printer), "Porta" (index of the port list) and
// "Imp_Matricial" (the file or network path). Read anew on every call; a missing file or key
// gives the defaults 0, 0 and empty.
//
// Errors: reading never fails; saving throws win::IniFileError when the file cannot be written.

#include "src/printing/printjob.h"

namespace varnelo::printing {

struct PrinterSettings {
    int PrinterType = 0;
    PrinterChoice Choice;

    static PrinterSettings load();
    void save() const;
};

} // namespace varnelo::printing
