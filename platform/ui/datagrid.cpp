#include "platform/ui/datagrid.h"

#include "platform/core/error.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/dataset/tfieldtype.h"
#include "platform/ui/prompts.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>

namespace varnelo::ui {

DataGrid::DataGrid(QTableView* view)
    : QObject(view), m_view(view),
      m_model(new DataSetTableModel(this)), m_keys{Qt::Key_F5, Qt::Key_F6, Qt::Key_F3, Qt::Key_Return,
                                                   Qt::Key_Enter} {
    m_view->setModel(m_model);
    m_view->setWordWrap(false);
    m_view->setAlternatingRowColors(false); // the stripes come from the model
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the current cell takes the highlight: a highlighted row would hide the colour rules
    // of the row the user is on.
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fixed row heights: the view never measures rows, whatever their number.
    QHeaderView* rows = m_view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    rows->hide();
    QHeaderView* titles = m_view->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setHighlightSections(false);

    titles->setSortIndicatorShown(true);
    titles->setSortIndicator(-1, Qt::AscendingOrder);
    connect(titles, &QHeaderView::sectionClicked, this, [this](int column) {
        showSortState(); // the header flipped its arrow on its own: only a sort that worked moves it
        emit titleClicked(column, m_model->fieldNameOf(column));
    });
    // Widths the user gives (dragging a border, or a double click on it, which the view answers by
    // fitting the column to its title and the rows shown) are kept for the next reload.
    connect(titles, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (!m_layingOut && column < m_model->columnCount())
            m_widths.insert(m_model->fieldNameOf(column).toUpper(), size);
    });
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::saveLayout);
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        emit cellClicked(index.column(), m_model->fieldNameOf(index.column()));
    });
    connect(m_model, &DataSetTableModel::currentRowChanged, this, &DataGrid::followCursor);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::restoreLayout);
    // While a row goes, the view moves its current row by the old numbering, which the dataset no longer
    // has; the view follows the dataset's cursor once the row is gone.
    connect(m_model, &DataSetTableModel::rowRemovalStarting, this, [this] { m_removing = true; });
    connect(m_model, &DataSetTableModel::rowRemovalFinished, this, [this] {
        m_removing = false;
        syncFromDataSet();
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                dataset::TClientDataSet* ds = m_model->dataSet();
                if (m_syncing || m_removing || !ds || !ds->active() || !current.isValid())
                    return;
                if (ds->recNo() == current.row() + 1)
                    return;
                const int recNo = current.row() + 1;
                m_syncing = true;
                guard([this, ds, recNo] {
                    try {
                        ds->setRecNo(recNo);
                    } catch (...) {
                        // The dataset kept its row (a failed post): the view goes back to it.
                        m_syncing = false;
                        syncFromDataSet();
                        throw;
                    }
                });
                m_syncing = false;
            });
    m_view->installEventFilter(this);
}

DataGrid::~DataGrid() {
    m_view->removeEventFilter(this);
}

void DataGrid::guard(const std::function<void()>& handler) {
    if (m_guard) {
        m_guard(m_view, handler);
        return;
    }
    try {
        handler();
    } catch (const Error& e) {
        currentPrompts().error(e.message());
    } catch (const std::exception& e) {
        currentPrompts().error(QString::fromUtf8(e.what()));
    }
}

void DataGrid::setDataSet(dataset::TClientDataSet* ds) {
    m_model->setDataSet(ds);
    restoreLayout();
}

void DataGrid::saveLayout() {
    m_layingOut = true;
    // A re-open passes through a closed state without rows or columns: what it shows is not kept.
    if (m_model->rowCount() == 0 || m_model->columnCount() == 0)
        return;
    if (m_view->currentIndex().isValid())
        m_lastColumn = m_view->currentIndex().column();
    m_scrollX = m_view->horizontalScrollBar()->value();
}

void DataGrid::restoreLayout() {
    m_layingOut = true;
    fitColumns();
    m_layingOut = false;
    syncFromDataSet();
    // The scroll range follows the restored widths only once the view has laid them out.
    QMetaObject::invokeMethod(m_view, "updateGeometries");
    m_view->horizontalScrollBar()->setValue(m_scrollX);
    showSortState();
}

void DataGrid::syncFromDataSet() {
    dataset::TClientDataSet* ds = m_model->dataSet();
    followCursor(ds && ds->active() && ds->recordCount() > 0 ? ds->recNo() - 1 : -1);
}

void DataGrid::followCursor(int row) {
    if (m_syncing)
        return;
    m_syncing = true;
    if (row < 0 || row >= m_model->rowCount()) {
        m_view->selectionModel()->clearCurrentIndex();
        m_view->selectionModel()->clearSelection();
    } else {
        int column = m_view->currentIndex().isValid() ? m_view->currentIndex().column()
                                                      : qMin(m_lastColumn, m_model->columnCount() - 1);
        while (column < m_model->columnCount() - 1 && m_view->isColumnHidden(column))
            ++column;
        const QModelIndex target = m_model->index(row, column);
        QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect;
        if (m_view->selectionBehavior() == QAbstractItemView::SelectRows)
            how |= QItemSelectionModel::Rows;
        m_view->selectionModel()->setCurrentIndex(target, how);
        if (m_suspended == 0) {
            // The dataset moved the row: the view follows it up or down, not sideways.
            const int x = m_view->horizontalScrollBar()->value();
            m_view->scrollTo(target);
            m_view->horizontalScrollBar()->setValue(x);
        }
    }
    m_syncing = false;
}

void DataGrid::setColumns(const QList<GridColumn>& columns) {
    m_widths.clear();
    m_fittedToField.clear();
    m_model->setColumns(columns);
    restoreLayout();
}

int DataGrid::fittingWidth(int column) const {
    // Wide enough for the title (styled bold) and, once the field is known, for the typical
    // content its width allows, up to kMaxChars characters; rows are never measured.
    constexpr int kMaxChars = 40;
    QHeaderView* titles = m_view->horizontalHeader();
    QFont bold = titles->font();
    bold.setBold(true);
    const QString title = m_model->headerData(column, Qt::Horizontal).toString();
    const int titleWidth = QFontMetrics(bold).horizontalAdvance(title) + 16;
    const dataset::TClientDataSet* ds = m_model->dataSet();
    const dataset::TField* f = ds ? ds->findField(m_model->fieldNameOf(column)) : nullptr;
    int chars = 0;
    if (f) {
        const dataset::TFieldType t = f->dataType();
        const QString mask = m_model->columns().value(column).displayFormat.isEmpty()
                                 ? f->displayFormat()
                                 : m_model->columns().value(column).displayFormat;
        if (f->displayWidth() > 0)
            chars = f->displayWidth();
        else if (dataset::isTextType(t))
            chars = dataset::isBlobType(t) ? kMaxChars : f->size();
        else if (t == dataset::ftDate)
            chars = 10;
        else if (t == dataset::ftDateTime)
            chars = 19;
        else if (t == dataset::ftTime)
            chars = 8;
        else if (dataset::isNumericType(t))
            chars = !mask.isEmpty() ? qMin(int(mask.size()), 14) : dataset::isIntegerType(t) ? 10 : 14;
        else
            chars = 10;
    }
    // Typical content: capitals for text (names are kept in capitals), digits for the rest.
    const QFontMetrics cells(m_view->font());
    const bool text = f && dataset::isTextType(f->dataType());
    const int charWidth = text ? cells.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) / 26
                               : cells.horizontalAdvance(QLatin1Char('0'));
    const int contentWidth = chars > 0 ? qMin(chars, kMaxChars) * charWidth + 12 : 0;
    return qMax(titleWidth, contentWidth);
}

void DataGrid::fitColumns() {
    QHeaderView* titles = m_view->horizontalHeader();
    const dataset::TClientDataSet* ds = m_model->dataSet();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString field = m_model->fieldNameOf(c).toUpper();
        const bool known = ds && ds->findField(field);
        // A width fitted to the field or set by the user stays; one fitted to the title alone
        // grows once the field is known.
        if (m_widths.contains(field) && (m_fittedToField.contains(field) || !known)) {
            titles->resizeSection(c, m_widths.value(field));
            continue;
        }
        titles->resizeSection(c, fittingWidth(c));
        m_widths.insert(field, titles->sectionSize(c));
        if (known)
            m_fittedToField.insert(field);
    }
}

void DataGrid::setSortIndicator(const QString& fieldName, Qt::SortOrder order) {
    m_sortField = m_model->columnOfField(fieldName) >= 0 ? fieldName : QString();
    m_sortOrder = order;
    showSortState();
}

void DataGrid::clearSortIndicator() {
    m_sortField.clear();
    showSortState();
}

void DataGrid::showSortState() {
    const int column = m_sortField.isEmpty() ? -1 : m_model->columnOfField(m_sortField);
    m_view->horizontalHeader()->setSortIndicator(column, m_sortOrder);
}

void DataGrid::setColumnVisible(const QString& fieldName, bool visible) {
    const int column = m_model->columnOfField(fieldName);
    if (column >= 0)
        m_view->setColumnHidden(column, !visible);
}

bool DataGrid::columnVisible(const QString& fieldName) const {
    const int column = m_model->columnOfField(fieldName);
    return column >= 0 && !m_view->isColumnHidden(column);
}

void DataGrid::suspendPainting() {
    if (m_suspended++ == 0)
        m_view->setUpdatesEnabled(false);
}

void DataGrid::resumePainting() {
    if (m_suspended > 0 && --m_suspended == 0) {
        m_view->setUpdatesEnabled(true);
        if (m_view->currentIndex().isValid())
            m_view->scrollTo(m_view->currentIndex());
    }
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_keys.contains(key->key())) {
            emit keyPressed(key->key());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace varnelo::ui
