#pragma once
// The colours of the order grids: the stripes, the rules of the order grid Grade1 (applied in
// order, later rules overriding earlier ones; the font styles of rules 2 and 3 stay), the legend
// labels under it, and the rule of the cancelled-order grid Grade4. The highlighted cell is the
// view's own (highlight on highlight text), painted over all of this.
//
// Colours are written as the host writes them, 0xBBGGRR. Ownership: borrows the labels and the
// selection list, which must outlive the stylers. Errors: none.

#include "platform/ui/datasettablemodel.h"

class QLabel;

namespace varnelo::ui {
class DataGrid;
}

namespace varnelo::inbox {

class SelectionList;

class Grade1Colours {
public:
    // A host colour (0xBBGGRR) as a QColor.
    static QColor hostColour(unsigned bgr);

    // The legend labels' look: "Análise", "Obs", "Não Autorizado", "Inválido", "Incompleto".
    static void styleLegend(QLabel* analise, QLabel* obs, QLabel* naoAutorizado, QLabel* invalido,
                            QLabel* incompleto);

    // Stripes and rules on Grade1; the "Inválido" and "Incompleto" labels give rules 6 and 8 their
    // colours when a cell is painted.
    static void apply(ui::DataGrid& grade1, const SelectionList& selection, const QLabel* invalido,
                      const QLabel* incompleto);
    // Stripes and the grey of a deleted order on Grade4.
    static void applyCancelled(ui::DataGrid& grade4);
    // Stripes of every other grid (odd rows window, even rows light 3D).
    static void applyStripes(ui::DataGrid& grid);
};

} // namespace varnelo::inbox
