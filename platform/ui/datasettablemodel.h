#pragma once
// The table model of a data grid: the rows of a TClientDataSet in its current order (filter and
// index applied), one model column per grid column. Display text is formatted here, in data(),
// from the column's display format (amounts, dates) and only for the cells a view asks for; the
// raw value of a cell comes through RawValueRole. Values are read in place by record number
// (TClientDataSet::valueAt), so painting never moves the dataset's cursor, posts an edit or wakes
// another listener; only the formatted texts and styles of recently shown rows are cached. The row
// under edit shows the edit buffer and is never cached. While the dataset's controls are disabled
// the cells show empty (its rows may not be the ones the model counted until it reports again).
//
// The model follows the dataset as a DataSetListener and reports the dataset's cursor through
// currentRowChanged().
//
// Ownership: the dataset is borrowed and must outlive the model or be detached with
// setDataSet(nullptr) (a dataset being destroyed detaches itself). Errors: data() never throws; a
// value that cannot be read shows empty.

#include "platform/dataset/datasetlistener.h"
#include "platform/ui/cellstyle.h"
#include "platform/ui/gridcolumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QVariant>
#include <functional>
#include <unordered_map>
#include <vector>

namespace varnelo::dataset {
class TClientDataSet;
}

namespace varnelo::ui {

class DataSetTableModel : public QAbstractTableModel, public dataset::DataSetListener {
    Q_OBJECT
public:
    enum Roles {
        RawValueRole = Qt::UserRole + 1, // the field's value (QVariant, invalid for null)
        FieldNameRole = Qt::UserRole,    // header data: the column's field name
    };

    // Reads the values of one row by field name (case-insensitive); invalid for null or unknown.
    class RowValues {
    public:
        virtual ~RowValues() = default;
        virtual int recNo() const = 0;
        virtual QVariant value(const QString& fieldName) const = 0;
        QString text(const QString& fieldName) const { return value(fieldName).toString(); }
    };
    // Per-cell look: called with the row, the model column and the style to change (which starts
    // with the stripe colour of the row).
    using CellStyler = std::function<void(const RowValues& row, int column, CellStyle& style)>;

    explicit DataSetTableModel(QObject* parent = nullptr);
    ~DataSetTableModel() override;

    void setDataSet(dataset::TClientDataSet* ds);
    dataset::TClientDataSet* dataSet() const { return m_ds; }

    // Empty list: every field of the dataset, in field order.
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    int columnOfField(const QString& fieldName) const; // -1 when the grid has no such column
    QString fieldNameOf(int column) const;

    // Row stripes: odd record numbers get `odd`, even ones `even` (invalid: none).
    void setStripes(const QColor& odd, const QColor& even);
    void setCellStyler(CellStyler styler);

    // The raw values of the row at `row` (0-based), for code that colours or reads rows.
    QVariant rawValue(int row, const QString& fieldName) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Drops the cached rows (after a change the dataset does not report, such as a style input).
    void invalidate();

signals:
    // The dataset's cursor is on `row` (0-based; -1 when empty or closed).
    void currentRowChanged(int row);
    // Around the removal of a row, before any view hears of it and after every view has.
    void rowRemovalStarting();
    void rowRemovalFinished();

private:
    // What formatting and the styler made of one row, filled per column on demand.
    struct CachedRow {
        std::vector<QString> texts; // by model column
        std::vector<bool> textDone;
        std::vector<CellStyle> styles; // by model column
        std::vector<bool> styleDone;
    };
    class DataSetRowValues;

    void rowsReset(dataset::TClientDataSet& ds) override;
    void rowInserted(dataset::TClientDataSet& ds, int recNo) override;
    void rowRemoved(dataset::TClientDataSet& ds, int recNo) override;
    void rowChanged(dataset::TClientDataSet& ds, int recNo) override;
    void cursorMoved(dataset::TClientDataSet& ds, int recNo) override;
    void stateChanged(dataset::TClientDataSet& ds) override;
    void datasetDestroyed(dataset::TClientDataSet& ds) override;

    bool readable(int row) const;
    bool underEdit(int row) const;
    QVariant value(int row, int fieldIndex) const;
    CachedRow* row(int row) const;
    QString text(int row, int column) const;
    int fieldIndexOf(int column) const;
    QString format(int column, const QVariant& v) const;
    CellStyle style(int row, int column) const;
    void resolveColumns();

    dataset::TClientDataSet* m_ds = nullptr;
    QList<GridColumn> m_columns;   // as given
    QList<GridColumn> m_effective; // what the model shows
    std::vector<int> m_fieldIndex; // field index per model column, -1 when missing
    int m_rows = 0;
    QColor m_oddStripe;
    QColor m_evenStripe;
    CellStyler m_styler;
    mutable std::unordered_map<int, CachedRow> m_cache;
};

} // namespace varnelo::ui
