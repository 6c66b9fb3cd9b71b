#pragma once
// Preparing grids: the column visibility kept in the user's registry store, and the titles' look.
//
// Visibility lives in the store "Zav\Config\Grids", subkey "ShowGridColumns.<owner>.<grid>", one
// value per column named by its field name, "1" shown and "0" hidden; a missing subkey or value
// means shown. Errors: none (reads of the store never fail).

#include "platform/win/userregistrystore.h"
#include "src/plugin/gridcolumnaccess.h"

#include <QString>

namespace varnelo::plugin {

// RGB(86, 125, 176): the title colour of every grid (11566422 as the host writes colours, BGR).
inline constexpr unsigned kGridTitleColor = 0x567DB0;
inline constexpr unsigned kGridTitleFontColor = 0xFFFFFF;

// "ShowGridColumns." + owner + "." + grid.
QString gridColumnsSubkey(const GridColumnAccess& grid);

// Sets every column's visibility from the store (the user's "Zav\Config\Grids" when none given).
void ApplyGridColumnVisibility(GridColumnAccess& grid);
void ApplyGridColumnVisibility(GridColumnAccess& grid, const win::UserRegistryStore& store);

// Every title: background kGridTitleColor, white bold font.
void StyleGridTitles(GridColumnAccess& grid);

} // namespace varnelo::plugin
