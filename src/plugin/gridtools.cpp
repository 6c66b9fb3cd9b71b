/*
 * Copies one saved flag per column from the registry store into the grid, finding the grid's entry
 * by its owner's and its own name; title styling is independent of this.
 */
#include "src/plugin/gridtools.h"

namespace varnelo::plugin {

QString gridColumnsSubkey(const GridColumnAccess& grid) {
    // Owner "FormPrincipal" and grid "Grade1" give "ShowGridColumns.FormPrincipal.Grade1";
    // renaming either object leaves its saved choices unread.
    return QStringLiteral("ShowGridColumns.") + grid.ownerName() + QLatin1Char('.') + grid.gridName();
}

void ApplyGridColumnVisibility(GridColumnAccess& grid) {
    ApplyGridColumnVisibility(grid, win::UserRegistryStore(QStringLiteral("Zav\\Config\\Grids")));
}

void ApplyGridColumnVisibility(GridColumnAccess& grid, const win::UserRegistryStore& store) {
    const QString subkey = gridColumnsSubkey(grid);
    const int count = grid.columnCount();
    for (int column = 0; column < count; ++column)
        grid.setColumnVisible(column, store.readBool(subkey, grid.columnFieldName(column), true));
}

void StyleGridTitles(GridColumnAccess& grid) {
    grid.setTitleStyle(kGridTitleColor, kGridTitleFontColor, true);
}

} // namespace varnelo::plugin
