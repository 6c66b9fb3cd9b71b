#pragma once
// Printing a prepared report straight from code: to the queue the options name (empty or "Padrão"
// = the default printer), with the given copies, with or without the printer dialog first.

#include "platform/report/prepared/preparedreport.h"
#include "platform/report/render/printoptions.h"

class QWidget;

namespace varnelo::report {

class ReportPrintJob {
public:
    // False when the user cancelled the dialog. Without the dialog a missing queue throws PrintError.
    static bool print(const PreparedReport& report, const PrintOptions& options, bool showDialog,
                      QWidget* parent = nullptr);
};

} // namespace varnelo::report
