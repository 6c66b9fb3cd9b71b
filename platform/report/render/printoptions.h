#pragma once
// What a print of a prepared report asks of the printer.

#include <QString>

namespace varnelo::report {

struct PrintOptions {
    QString printerName; // a system print queue; empty or "Padrão" = the default printer
    int copies = 1;
    bool collate = true;
    int fromPage = 0; // 1-based, inclusive; 0 = from the first
    int toPage = 0;   // 0 = to the last
    QString documentName;
};

} // namespace varnelo::report
