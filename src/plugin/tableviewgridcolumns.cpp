/*
 * Answers questions about a table view's columns by asking the view, its model and its header on
 * each call, so a changed model or window is picked up with nothing cached here. Column numbers
 * are the logical indexes that the model and the hidden flags share, not positions on screen.
 * Without a model there are zero columns and field names are empty.
 */
#include "src/plugin/tableviewgridcolumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace varnelo::plugin {

TableViewGridColumns::TableViewGridColumns(QTableView* view, int fieldNameRole)
    : m_view(view), m_fieldNameRole(fieldNameRole) {}

QString TableViewGridColumns::ownerName() const {
    const QWidget* owner = m_view->window();
    // A view without a parent is its own window, which counts as having no owner.
    return owner && owner != m_view ? owner->objectName() : QString();
}

QString TableViewGridColumns::gridName() const {
    return m_view->objectName();
}

int TableViewGridColumns::columnCount() const {
    return m_view->model() ? m_view->model()->columnCount() : 0;
}

QString TableViewGridColumns::columnFieldName(int column) const {
    const QAbstractItemModel* model = m_view->model();
    if (!model)
        return {};
    // An unset role gives an invalid variant, whose text is empty, so it falls back like a blank
    // name.
    const QString name = model->headerData(column, Qt::Horizontal, m_fieldNameRole).toString();
    return name.isEmpty() ? model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : name;
}

bool TableViewGridColumns::columnVisible(int column) const {
    return !m_view->isColumnHidden(column);
}

void TableViewGridColumns::setColumnVisible(int column, bool visible) {
    m_view->setColumnHidden(column, !visible);
}

void TableViewGridColumns::setTitleStyle(unsigned background, unsigned fontColor, bool bold) {
    auto hex = [](unsigned rgb) {
        // Bits above the low 24 are dropped and the rest is padded to six digits: 0xFF gives
        // "#0000ff".
        return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    };
    m_view->horizontalHeader()->setStyleSheet(
        // with a border of its own the section is painted flat, not with the style's gradient
        QStringLiteral(
            "QHeaderView::section { background-color: %1; color: %2; font-weight: %3; "
            "border-style: solid; border-width: 0px 1px 1px 0px; border-color: #808080; padding: 2px; }")
            .arg(hex(background), hex(fontColor), bold ? QStringLiteral("bold") : QStringLiteral("normal")));
}

} // namespace varnelo::plugin
