#pragma once
// The grid behaviour of the main window's order pages: the colours of Grade1 and Grade4 with the
// legend, sorting on a title click (Grade1 alternating, Grade4 ascending, both by re-running the
// query), the toolbar tools on the order grid (column chooser BtCampos, filter BtFiltrar, quick
// search CCampos/EValor) and the note viewer on a click in the OBS column.
//
// Ownership: a child of the order list, which must outlive it. Errors: the tools run inside the
// window's guard; sorting and filter errors are handled as their classes say.

#include "src/inbox/gridsorter.h"
#include "src/inbox/queryfilter.h"

#include <QObject>

namespace varnelo::inbox {

class OrderList;

class OrderGridTools : public QObject {
    Q_OBJECT
public:
    explicit OrderGridTools(OrderList& list);

    QueryFilter& filters() { return m_filters; }

    // What the buttons, the search box and the grids' clicks run (dialogs shown modally).
    void BtCamposClick();
    void BtFiltrarClick();
    // The quick search: the first row whose field chosen in CCampos begins with the text.
    void EValorChange(const QString& typed);
    void Grade1TitleClick(const QString& fieldName);
    void Grade4TitleClick(const QString& fieldName);
    void showNote(const QString& fieldName);

private:
    OrderList& m_list;
    GridSorter m_sorter;
    QueryFilter m_filters;
};

} // namespace varnelo::inbox
