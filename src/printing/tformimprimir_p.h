#pragma once
// What TFormImprimir keeps to itself: the generated form, the context, the text printer and the
// dialog's transaction. Only tformimprimir.cpp includes this header.

#include "src/db/tinfoibtransaction.h"
#include "src/printing/tformimprimir.h"
#include "src/printing/tsayprint.h"
#include "ui_tformimprimir.h"

#include <QButtonGroup>
#include <array>
#include <vector>

namespace varnelo::printing {

class TFormImprimirPrivate {
public:
    explicit TFormImprimirPrivate(const PrintDialogContext& given, ui::Prompts* boxes)
        : context(given), prompts(boxes), Tr_Geral(given.Database) {}

    Ui::TFormImprimir ui;
    PrintDialogContext context;
    ui::Prompts* prompts;
    db::TInfoIBTransaction Tr_Geral;
    TSayPrint SayPrint1;
    QButtonGroup RTipoImpressora, REscopo, RTipoRelatorio, RTipoRota;
    PageOutput output;
    QString previewFile; // set while a text print goes to the preview
    // Orders printed into the preview: counted only once the preview sends them to the printer.
    std::vector<int> previewedOrders;
    // Whether frxReport1, frxReport2 and frxReport3 show the printer dialog at their next print.
    std::array<bool, 3> askPrinter{true, true, true};
};

} // namespace varnelo::printing
