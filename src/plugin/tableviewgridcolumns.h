#pragma once
// GridColumnAccess over a QTableView: columns are the model's columns, a column's field name is
// the horizontal header data of `fieldNameRole` (the display text when that role is empty), the
// owner is the view's window. Title styling goes through the header's style sheet, so it holds
// for every title. Does not own the view; the view must outlive the adapter.

#include "src/plugin/gridcolumnaccess.h"

#include <Qt>

class QTableView;

namespace varnelo::plugin {

class TableViewGridColumns : public GridColumnAccess {
public:
    explicit TableViewGridColumns(QTableView* view, int fieldNameRole = Qt::UserRole);

    QString ownerName() const override;
    QString gridName() const override;
    int columnCount() const override;
    QString columnFieldName(int column) const override;
    bool columnVisible(int column) const override;
    void setColumnVisible(int column, bool visible) override;
    void setTitleStyle(unsigned background, unsigned fontColor, bool bold) override;

private:
    QTableView* m_view;
    int m_fieldNameRole;
};

} // namespace varnelo::plugin
