#include "platform/ui/datagrid.h"

#include "platform/core/error.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/ui/prompts.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace varnelo::ui {

DataGrid::DataGrid(QTableView* view)
    : QObject(view), m_view(view), m_model(new DataSetTableModel(this)),
      m_keys{Qt::Key_F5, Qt::Key_F6, Qt::Key_F3, Qt::Key_Return, Qt::Key_Enter}
{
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

    connect(titles, &QHeaderView::sectionClicked, this,
            [this](int column) { emit titleClicked(column, m_model->fieldNameOf(column)); });
    connect(m_view, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(index.column(), m_model->fieldNameOf(index.column())); });
    connect(m_model, &DataSetTableModel::currentRowChanged, this, &DataGrid::followCursor);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::syncFromDataSet);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                dataset::TClientDataSet* ds = m_model->dataSet();
                if (m_syncing || !ds || !ds->active() || !current.isValid())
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

DataGrid::~DataGrid()
{
    m_view->removeEventFilter(this);
}

void DataGrid::guard(const std::function<void()>& handler)
{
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

void DataGrid::setDataSet(dataset::TClientDataSet* ds)
{
    m_model->setDataSet(ds);
    fitTitles();
    syncFromDataSet();
}

void DataGrid::syncFromDataSet()
{
    dataset::TClientDataSet* ds = m_model->dataSet();
    followCursor(ds && ds->active() && ds->recordCount() > 0 ? ds->recNo() - 1 : -1);
}

void DataGrid::followCursor(int row)
{
    if (m_syncing)
        return;
    m_syncing = true;
    if (row < 0 || row >= m_model->rowCount()) {
        m_view->selectionModel()->clearCurrentIndex();
        m_view->selectionModel()->clearSelection();
    } else {
        int column = m_view->currentIndex().isValid() ? m_view->currentIndex().column() : 0;
        while (column < m_model->columnCount() - 1 && m_view->isColumnHidden(column))
            ++column;
        const QModelIndex target = m_model->index(row, column);
        QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect;
        if (m_view->selectionBehavior() == QAbstractItemView::SelectRows)
            how |= QItemSelectionModel::Rows;
        m_view->selectionModel()->setCurrentIndex(target, how);
        if (m_suspended == 0)
            m_view->scrollTo(target);
    }
    m_syncing = false;
}

void DataGrid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
    fitTitles();
}

void DataGrid::fitTitles()
{
    // Wide enough for the title; the rows are never measured.
    QHeaderView* titles = m_view->horizontalHeader();
    QFont bold = titles->font();
    bold.setBold(true); // titles are styled bold
    const QFontMetrics metrics(bold);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString title = m_model->headerData(c, Qt::Horizontal).toString();
        titles->resizeSection(c, qMax(titles->defaultSectionSize(), metrics.horizontalAdvance(title) + 16));
    }
}

void DataGrid::setColumnVisible(const QString& fieldName, bool visible)
{
    const int column = m_model->columnOfField(fieldName);
    if (column >= 0)
        m_view->setColumnHidden(column, !visible);
}

bool DataGrid::columnVisible(const QString& fieldName) const
{
    const int column = m_model->columnOfField(fieldName);
    return column >= 0 && !m_view->isColumnHidden(column);
}

void DataGrid::suspendPainting()
{
    if (m_suspended++ == 0)
        m_view->setUpdatesEnabled(false);
}

void DataGrid::resumePainting()
{
    if (m_suspended > 0 && --m_suspended == 0) {
        m_view->setUpdatesEnabled(true);
        if (m_view->currentIndex().isValid())
            m_view->scrollTo(m_view->currentIndex());
    }
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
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
