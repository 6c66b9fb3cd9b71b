#pragma once
// TFormCampos: the column chooser ("Campos"), a check list of a grid's column titles in column
// order, each checked when its column is visible. Closing it in whatever way (Esc included) sets
// the columns' visibility from the marks and writes every column's value ("1"/"0") to the column
// visibility store.
//
// Ownership: borrows the grid access and the store; created for one use. Errors: a store that
// cannot be written throws from the closing code (IniFileError), after the columns were set.

#include <QDialog>
#include <memory>

namespace Ui {
class TFormCampos;
}
namespace varnelo::plugin {
class GridColumnAccess;
}
namespace varnelo::win {
class UserRegistryStore;
}

namespace varnelo::inbox {

class TFormCampos : public QDialog {
    Q_OBJECT
public:
    // titles: one per grid column, in column order.
    TFormCampos(plugin::GridColumnAccess& grid, const QStringList& titles, win::UserRegistryStore& store,
                QWidget* parent = nullptr);
    ~TFormCampos() override;

    // Sets the columns from the marks and writes the store (what closing does).
    void applyChoice();

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::TFormCampos> m_ui;
    plugin::GridColumnAccess& m_grid;
    win::UserRegistryStore& m_store;
    bool m_applied = false;
};

} // namespace varnelo::inbox
