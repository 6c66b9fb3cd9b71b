#pragma once
// What the session's grid routines need of a data grid: its name and its owner's, its columns'
// field names, the columns' visibility and the look of the column titles. The data grid of the
// windows implements it through an adapter (TableViewGridColumns for any QTableView), so these
// routines do not depend on a particular grid class.

#include <QString>

namespace varnelo::plugin {

class GridColumnAccess {
public:
    virtual ~GridColumnAccess() = default;

    // objectName of the window that owns the grid ("FormPrincipal") and of the grid ("Grade1").
    virtual QString ownerName() const = 0;
    virtual QString gridName() const = 0;

    virtual int columnCount() const = 0;
    // Field name of the dataset column the grid column shows.
    virtual QString columnFieldName(int column) const = 0;
    virtual bool columnVisible(int column) const = 0;
    virtual void setColumnVisible(int column, bool visible) = 0;

    // Background and font colour (0xRRGGBB) and weight of every column title.
    virtual void setTitleStyle(unsigned background, unsigned fontColor, bool bold) = 0;
};

} // namespace varnelo::plugin
