#pragma once
// DataGrid: the data grid of every window, a QTableView shown over a TClientDataSet. The view's
// current row is the dataset's cursor both ways; columns show their field's display format,
// alignment and title; rows get stripes and each cell the colours and font style a callback gives;
// only the current cell takes the highlight colours (the rest of its row keeps its own);
// title clicks, cell clicks and the keys the windows handle (F5, F6, Enter...) are reported as
// signals; columns hide and show by field name. Only the cells on screen are formatted and painted,
// so a dataset of 100000 rows opens as fast as a small one.
//
// It attaches to an existing view (for example one a form file made) and takes it over: sets its
// model, uniform row heights and clickable titles. Ownership: the grid is a child of the view and
// owns its model; the dataset is borrowed. Errors: a cursor move the dataset refuses (a failed post)
// puts the view back on the dataset's row and goes to the window's guard, or without one to an error
// box of the current prompts.

#include "platform/ui/datasettablemodel.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class QTableView;

namespace varnelo::ui {

class DataGrid : public QObject {
    Q_OBJECT
public:
    explicit DataGrid(QTableView* view);
    ~DataGrid() override;

    QTableView* view() const { return m_view; }
    DataSetTableModel& model() const { return *m_model; }

    void setDataSet(dataset::TClientDataSet* ds);
    dataset::TClientDataSet* dataSet() const { return m_model->dataSet(); }
    // Columns and their titles. A column starts wide enough for its title and for the typical
    // content of its field (from the field's width, capped); widths the user gave survive a
    // reload of the same columns, and so does the horizontal scroll position. A double click on
    // a title's border fits the column to the rows shown.
    void setColumns(const QList<GridColumn>& columns);
    // The sort arrow on the column of `fieldName` (unknown: none); clearSortIndicator() removes it.
    // A title click never moves the arrow by itself: whoever sorts sets it when the sort worked.
    void setSortIndicator(const QString& fieldName, Qt::SortOrder order);
    void clearSortIndicator();
    QString sortIndicatorField() const { return m_sortField; }
    void setStripes(const QColor& odd, const QColor& even) { m_model->setStripes(odd, even); }
    void setCellStyler(DataSetTableModel::CellStyler styler) { m_model->setCellStyler(std::move(styler)); }
    // Styles depend on something outside the dataset (a selection list): paint them anew.
    void refreshStyles() { m_model->invalidate(); }

    // By field name; unknown names are ignored (hidden) or false (visible).
    void setColumnVisible(const QString& fieldName, bool visible);
    bool columnVisible(const QString& fieldName) const;

    // Repainting off and on (nested calls count).
    void suspendPainting();
    void resumePainting();

    // Runs a handler for `sender` and routes what escapes it to the window's central error handler.
    using Guard = std::function<void(QObject* sender, const std::function<void()>& handler)>;
    // The guard for the grid's own handlers (moving the cursor); empty: errors go to a box.
    void setGuard(Guard guard) { m_guard = std::move(guard); }

    // Keys reported by keyPressed and kept from the view (F5, F6, F3, Enter and Return by default).
    void setReportedKeys(const QList<int>& keys) { m_keys = keys; }

signals:
    void titleClicked(int column, const QString& fieldName);
    void cellClicked(int column, const QString& fieldName);
    void keyPressed(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followCursor(int row);
    void fitColumns();
    int fittingWidth(int column) const;
    void saveLayout();
    void restoreLayout();
    void showSortState();
    void syncFromDataSet();
    void guard(const std::function<void()>& handler);

    QTableView* m_view;
    DataSetTableModel* m_model;
    QList<int> m_keys;
    Guard m_guard;
    bool m_syncing = false;
    bool m_removing = false; // a row of the model is being removed
    int m_suspended = 0;
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // Kept across a reset of the model: widths by field name (the ones fitted to a field or set
    // by the user), the column of the current cell and the horizontal scroll position.
    QHash<QString, int> m_widths;
    QSet<QString> m_fittedToField;
    bool m_layingOut = false;
    int m_lastColumn = 0;
    int m_scrollX = 0;
};

} // namespace varnelo::ui
