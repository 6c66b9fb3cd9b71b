/*
 * Answers a grid view's questions about cells by reading a borrowed dataset by record number.
 * data() turns a role into a call to text(), style() or value(); the first two fill a per-row
 * cache on demand, except for the row under edit. resolveColumns() rebuilds the shown columns,
 * their field indexes and the row count together, and runs inside a model reset. The listener
 * callbacks at the end drop stale cache entries and pass the dataset's changes on to the views.
 * Model rows count from 0 and record numbers from 1, hence the +1 and -1 throughout.
 */
#include "platform/ui/datasettablemodel.h"

#include "platform/dataset/tclientdataset.h"
#include "platform/text/dateformat.h"
#include "platform/text/numberformat.h"

#include <QFont>

namespace varnelo::ui {

namespace {

// Enough for several screens of rows; beyond it the cache starts again.
constexpr std::size_t kCacheRows = 512;

bool isNumeric(dataset::TFieldType t) {
    using namespace dataset;
    switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftLargeint:
    case ftAutoInc:
    case ftShortint:
    case ftByte:
    case ftLongWord:
        return true;
    default:
        return false;
    }
}

// These types go through formatFloat() even without a mask; the other numeric types do so only
// when a mask is set.
bool isFractional(dataset::TFieldType t) {
    using namespace dataset;
    return t == ftFloat || t == ftCurrency || t == ftBCD || t == ftFMTBcd;
}

} // namespace

// A row read in place through the dataset's reads by record number.
class DataSetTableModel::DataSetRowValues : public DataSetTableModel::RowValues {
public:
    // Holds a reference to the dataset and lives for a single styler or rawValue() call, so a
    // styler must not keep it.
    DataSetRowValues(const dataset::TClientDataSet& ds, int recNo) : m_ds(ds), m_recNo(recNo) {}
    int recNo() const override { return m_recNo; }
    QVariant value(const QString& fieldName) const override {
        dataset::TField* f = m_ds.findField(fieldName);
        if (!f)
            return {};
        try {
            return m_ds.valueAt(m_recNo, f->index());
        } catch (...) {
            // A failed read looks the same to the caller as an unknown field: an invalid value.
            return {};
        }
    }

private:
    const dataset::TClientDataSet& m_ds;
    int m_recNo;
};

DataSetTableModel::DataSetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

DataSetTableModel::~DataSetTableModel() {
    if (m_ds)
        m_ds->removeListener(this);
}

void DataSetTableModel::setDataSet(dataset::TClientDataSet* ds) {
    if (ds == m_ds)
        return;
    beginResetModel();
    if (m_ds)
        m_ds->removeListener(this);
    m_ds = ds;
    if (m_ds)
        m_ds->addListener(this);
    m_cache.clear();
    resolveColumns();
    endResetModel();
    // Sent after the reset has ended, so that a receiver can already index the new rows. Record 1
    // is reported as row 0.
    emit currentRowChanged(m_ds && m_ds->active() && m_rows > 0 ? m_ds->recNo() - 1 : -1);
}

void DataSetTableModel::setColumns(const QList<GridColumn>& columns) {
    beginResetModel();
    m_columns = columns;
    m_cache.clear();
    resolveColumns();
    endResetModel();
}

// Changes the row and column counts, so callers wrap it in beginResetModel() and endResetModel().
// A field index of 0 or more implies that m_ds is set, which format(), data() and headerData()
// rely on when they use m_ds unchecked. With columns A, X, B over a dataset holding just A and B,
// the indexes become 0, -1, 1.
void DataSetTableModel::resolveColumns() {
    m_effective = m_columns;
    if (m_effective.isEmpty() && m_ds) {
        // Title, format and alignment stay empty here, so headerData(), format() and data() fall
        // back to the field's own.
        for (int i = 0; i < m_ds->fieldCount(); ++i)
            m_effective.append(GridColumn{m_ds->fields(i)->fieldName(), {}, {}, {}});
    }
    m_fieldIndex.assign(std::size_t(m_effective.size()), -1);
    for (int c = 0; c < m_effective.size(); ++c) {
        if (m_ds)
            if (dataset::TField* f = m_ds->findField(m_effective[c].fieldName))
                m_fieldIndex[std::size_t(c)] = f->index();
    }
    // A closed dataset gives no rows, though its columns stay.
    m_rows = m_ds && m_ds->active() ? m_ds->recordCount() : 0;
}

int DataSetTableModel::columnOfField(const QString& fieldName) const {
    for (int c = 0; c < m_effective.size(); ++c)
        if (m_effective[c].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString DataSetTableModel::fieldNameOf(int column) const {
    return column >= 0 && column < m_effective.size() ? m_effective[column].fieldName : QString();
}

void DataSetTableModel::setStripes(const QColor& odd, const QColor& even) {
    m_oddStripe = odd;
    m_evenStripe = even;
    invalidate();
}

void DataSetTableModel::setCellStyler(CellStyler styler) {
    m_styler = std::move(styler);
    invalidate();
}

void DataSetTableModel::invalidate() {
    m_cache.clear();
    // With no rows or columns the lower corner would be an invalid index, so nothing is sent.
    if (m_rows > 0 && !m_effective.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_effective.size()) - 1));
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_effective.size());
}

int DataSetTableModel::fieldIndexOf(int column) const {
    return column >= 0 && std::size_t(column) < m_fieldIndex.size() ? m_fieldIndex[std::size_t(column)] : -1;
}

bool DataSetTableModel::readable(int r) const {
    // While controls are disabled the dataset's rows may no longer be the ones this model counted.
    return m_ds && m_ds->active() && !m_ds->controlsDisabled() && r >= 0 && r < m_rows;
}

// Uses m_ds unchecked: callers test readable() first.
bool DataSetTableModel::underEdit(int r) const {
    // The edit buffer changes without notice: its row is read afresh every time.
    return m_ds->state() == dataset::TClientDataSet::State::Edit && m_ds->recNo() == r + 1;
}

QVariant DataSetTableModel::value(int r, int fieldIndex) const {
    if (fieldIndex < 0 || !readable(r))
        return {};
    try {
        return m_ds->valueAt(r + 1, fieldIndex);
    } catch (...) {
        return {};
    }
}

// The pointer holds until the cache is cleared or this row erased, so callers use it at once and
// do not store it.
DataSetTableModel::CachedRow* DataSetTableModel::row(int r) const {
    if (auto it = m_cache.find(r); it != m_cache.end())
        return &it->second;
    // The cache is emptied whole rather than row by row: with 512 rows held, asking for one more
    // leaves just that one.
    if (m_cache.size() >= kCacheRows)
        m_cache.clear();
    CachedRow cached;
    // The vectors are sized for the current columns, so the cache has to be cleared whenever
    // m_effective changes.
    const std::size_t cols = std::size_t(m_effective.size());
    cached.texts.resize(cols);
    cached.textDone.assign(cols, false);
    cached.styles.resize(cols);
    cached.styleDone.assign(cols, false);
    return &m_cache.emplace(r, std::move(cached)).first->second;
}

QString DataSetTableModel::text(int r, int column) const {
    const int fi = fieldIndexOf(column);
    if (fi < 0 || !readable(r))
        return {};
    if (underEdit(r))
        return format(column, value(r, fi));
    CachedRow* cr = row(r);
    const std::size_t c = std::size_t(column);
    // A separate flag is needed because an empty text is a valid result and would otherwise be
    // formatted again on each request.
    if (!cr->textDone[c]) {
        cr->texts[c] = format(column, value(r, fi));
        cr->textDone[c] = true;
    }
    return cr->texts[c];
}

QString DataSetTableModel::format(int column, const QVariant& v) const {
    // Null has to leave before the conversions below, which would turn it into 0 or False.
    if (!v.isValid() || v.isNull())
        return {};
    const int fi = fieldIndexOf(column);
    dataset::TField* f = fi >= 0 ? m_ds->fields(fi) : nullptr;
    if (!f)
        return v.toString();
    // The column's own mask wins over the field's.
    QString mask = m_effective[column].displayFormat;
    if (mask.isEmpty())
        mask = f->displayFormat();
    const dataset::TFieldType t = f->dataType();
    try {
        if (isNumeric(t)) {
            if (!mask.isEmpty() || isFractional(t))
                return text::formatFloat(mask, v.toDouble());
            return v.toString();
        }
        if (t == dataset::ftDate)
            return mask.isEmpty() ? text::shortDate(v.toDate()) : text::formatDate(mask, v.toDate());
        if (t == dataset::ftDateTime)
            return mask.isEmpty() ? text::shortDateLongTime(v.toDateTime())
                                  : text::formatDateTime(mask, v.toDateTime());
        if (t == dataset::ftTime)
            return mask.isEmpty() ? text::longTime(v.toTime()) : text::formatTime(mask, v.toTime());
        if (t == dataset::ftBoolean)
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    } catch (...) {
        return {};
    }
    return v.toString();
}

CellStyle DataSetTableModel::style(int r, int column) const {
    if (!readable(r))
        return {};
    auto compute = [&] {
        CellStyle s;
        // Row 0 is record 1 and takes the odd stripe, row 1 is record 2 and takes the even one.
        s.background = ((r + 1) % 2 == 1) ? m_oddStripe : m_evenStripe;
        if (m_styler)
            m_styler(DataSetRowValues(*m_ds, r + 1), column, s);
        return s;
    };
    if (underEdit(r))
        return compute();
    CachedRow* cr = row(r);
    const std::size_t c = std::size_t(column);
    if (!cr->styleDone[c]) {
        // The styler runs while cr is held, so it must not do anything that clears the cache;
        // rawValue() leaves it alone.
        cr->styles[c] = compute();
        cr->styleDone[c] = true;
    }
    return cr->styles[c];
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows || index.column() >= int(m_effective.size()))
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return text(index.row(), column);
    case RawValueRole:
        return value(index.row(), fieldIndexOf(column));
    case Qt::TextAlignmentRole: {
        Qt::Alignment a = m_effective[column].alignment;
        // No alignment set on the column means the field's own, or left when the field is missing.
        if (!a) {
            const int fi = fieldIndexOf(column);
            a = fi >= 0 ? m_ds->fields(fi)->alignment() : Qt::AlignLeft;
        }
        return QVariant::fromValue(Qt::Alignment(a | Qt::AlignVCenter));
    }
    case Qt::BackgroundRole: {
        // Background, foreground and font each ask for the style; the cache keeps the styler to
        // one run per cell, but on the row under edit it runs for each of them.
        const CellStyle s = style(index.row(), column);
        return s.background.isValid() ? QVariant(s.background) : QVariant();
    }
    case Qt::ForegroundRole: {
        const CellStyle s = style(index.row(), column);
        return s.font.isValid() ? QVariant(s.font) : QVariant();
    }
    case Qt::FontRole: {
        const CellStyle s = style(index.row(), column);
        if (!s.bold && !s.italic)
            return {};
        // Just weight and slant are set; Qt's standard delegate takes the rest from the view's
        // font.
        QFont font;
        font.setBold(s.bold);
        font.setItalic(s.italic);
        return font;
    }
    default:
        return {};
    }
}

// Looks the field up in the dataset, so it need not be a column of the grid.
QVariant DataSetTableModel::rawValue(int r, const QString& fieldName) const {
    if (!readable(r))
        return {};
    return DataSetRowValues(*m_ds, r + 1).value(fieldName);
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_effective.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& col = m_effective[section];
    if (role == FieldNameRole)
        return col.fieldName;
    if (role == Qt::DisplayRole) {
        if (!col.title.isEmpty())
            return col.title;
        const int fi = fieldIndexOf(section);
        return fi >= 0 ? m_ds->fields(fi)->displayLabel() : col.fieldName;
    }
    return {};
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void DataSetTableModel::rowsReset(dataset::TClientDataSet& ds) {
    (void)ds;
    beginResetModel();
    m_cache.clear();
    resolveColumns();
    endResetModel();
}

void DataSetTableModel::rowInserted(dataset::TClientDataSet& ds, int recNo) {
    beginInsertRows({}, recNo - 1, recNo - 1);
    // Rows below the new one move down by one, which makes their cached texts and stripes wrong:
    // the old record 3 becomes 4 and changes from odd to even.
    m_cache.clear();
    m_rows = ds.recordCount();
    endInsertRows();
}

void DataSetTableModel::rowRemoved(dataset::TClientDataSet& ds, int recNo) {
    // Must precede beginRemoveRows(), during which the view may move its current row; DataGrid
    // uses this signal to keep that move from reaching the dataset. The finishing signal comes
    // after endRemoveRows(), when the row count is right again.
    emit rowRemovalStarting();
    beginRemoveRows({}, recNo - 1, recNo - 1);
    m_cache.clear();
    m_rows = ds.recordCount();
    endRemoveRows();
    emit rowRemovalFinished();
}

void DataSetTableModel::rowChanged(dataset::TClientDataSet& ds, int recNo) {
    (void)ds;
    // Other rows keep their cached styles, so a styler that depends on more than its own row needs
    // invalidate().
    m_cache.erase(recNo - 1);
    if (recNo >= 1 && recNo <= m_rows && !m_effective.isEmpty())
        emit dataChanged(index(recNo - 1, 0), index(recNo - 1, int(m_effective.size()) - 1));
}

void DataSetTableModel::cursorMoved(dataset::TClientDataSet& ds, int recNo) {
    (void)ds;
    emit currentRowChanged(recNo - 1);
}

void DataSetTableModel::stateChanged(dataset::TClientDataSet& ds) {
    // The current row shows the edit buffer while editing.
    if (ds.active() && ds.recNo() > 0)
        rowChanged(ds, ds.recNo());
}

void DataSetTableModel::datasetDestroyed(dataset::TClientDataSet& ds) {
    if (&ds != m_ds)
        return;
    beginResetModel();
    // Cleared before resolveColumns(), which then does not touch the dying dataset, and the
    // destructor later finds no listener to remove.
    m_ds = nullptr;
    m_cache.clear();
    resolveColumns();
    endResetModel();
}

} // namespace varnelo::ui
