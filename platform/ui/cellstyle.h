#pragma once
// How one cell of a data grid looks: what a grid's colouring callback may change. Invalid colours
// keep the grid's default (stripe background, palette text).

#include <QColor>

namespace varnelo::ui {

struct CellStyle {
    QColor background;
    QColor font;
    bool bold = false;
    bool italic = false;
};

} // namespace varnelo::ui
