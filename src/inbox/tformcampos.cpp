/*
 * Turns a grid's column visibility into a check list and, on closing, turns the marks back into
 * visibility and stored values. done() and closeEvent() both lead to applyChoice(), which does its
 * work once. List row and grid column share one index, so the columns must keep their order while
 * the dialog is open.
 */
#include "src/inbox/tformcampos.h"

#include "platform/win/userregistrystore.h"
#include "src/plugin/gridcolumnaccess.h"
#include "src/plugin/gridtools.h"
#include "ui_tformcampos.h"

#include <QCloseEvent>
#include <QListWidget>

namespace varnelo::inbox {

TFormCampos::TFormCampos(plugin::GridColumnAccess& grid, const QStringList& titles,
                         win::UserRegistryStore& store, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFormCampos>()), m_grid(grid), m_store(store) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::WindowCloseButtonHint);
    for (int c = 0; c < m_grid.columnCount(); ++c) {
        auto* item =
            new QListWidgetItem(c < titles.size() ? titles[c] : m_grid.columnFieldName(c), m_ui->CCampos);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(m_grid.columnVisible(c) ? Qt::Checked : Qt::Unchecked);
    }
}

TFormCampos::~TFormCampos() = default;

void TFormCampos::applyChoice() {
    if (m_applied)
        return;
    // Set before the work: closing a visible dialog runs closeEvent() and then done(), and the
    // second call must not write again, even after a throw.
    m_applied = true;
    const QString subkey = plugin::gridColumnsSubkey(m_grid);
    for (int c = 0; c < m_grid.columnCount() && c < m_ui->CCampos->count(); ++c)
        m_grid.setColumnVisible(c, m_ui->CCampos->item(c)->checkState() == Qt::Checked);
    for (int c = 0; c < m_grid.columnCount() && c < m_ui->CCampos->count(); ++c)
        m_store.writeString(subkey, m_grid.columnFieldName(c),
                            m_grid.columnVisible(c) ? QStringLiteral("1") : QStringLiteral("0"));
}

void TFormCampos::done(int result) {
    applyChoice();
    QDialog::done(result);
}

void TFormCampos::closeEvent(QCloseEvent* event) {
    applyChoice();
    QDialog::closeEvent(event);
}

} // namespace varnelo::inbox
