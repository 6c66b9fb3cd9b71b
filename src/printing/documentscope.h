#pragma once
// Keeps a TSayPrint inside one document for the scope's lifetime, so that file output keeps every
// page written meanwhile. Scopes nest; the outermost one decides where the file is emptied.

#include "src/printing/tsayprint.h"

namespace varnelo::printing {

class DocumentScope {
public:
    explicit DocumentScope(TSayPrint& printer) : m_printer(printer) { m_printer.BeginDocument(); }
    ~DocumentScope() { m_printer.EndDocument(); }
    DocumentScope(const DocumentScope&) = delete;
    DocumentScope& operator=(const DocumentScope&) = delete;

private:
    TSayPrint& m_printer;
};

} // namespace varnelo::printing
