#pragma once
// TFormEditarPedido: the order editor. It shows the header values the main window hands over, the
// order's lines and the exchanges recorded for it (two pages), the totals by price band, and runs
// the changes of OrderEditing from its buttons: "Diminuir Qtd", "Exc. Item", "Exc. Pedido".
// ELocProduto (upper case) moves the grid of the page shown to the product typed. A written-off
// order opens with the three buttons disabled; the exchange page leaves only "Exc. Item".
//
// Ownership: a dialog for one opening; owns its OrderEditing and grids; the connection and prompts
// are borrowed. Errors: handlers run inside the guard given (the main window's), or when none was
// given inside a central handler of the editor's own, which shows them.
#include "src/editor/orderediting.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TFormEditarPedido;
}
namespace varnelo::plugin {
class AppExceptionHandler;
}
namespace varnelo::ui {
class DataGrid;
}

namespace varnelo::editor {

class TFormEditarPedido : public QDialog {
    Q_OBJECT
public:
    using Guard = std::function<void(QObject* sender, const std::function<void()>& handler)>;

    TFormEditarPedido(db::TInfoIBDatabase& database, ui::Prompts& prompts, QWidget* parent = nullptr);
    ~TFormEditarPedido() override;

    void setGuard(Guard guard) { m_guard = std::move(guard); }
    // The header boxes and the buttons' enabling.
    void setInputs(const EditorInputs& inputs);
    // Loads lines and exchanges, computes the totals, styles the titles, shows the first page.
    void openOrder();

    OrderEditing& editing() { return m_editing; }
    // The queries let go of the connection (when the editor closes).
    void detachQueries() { m_editing.detach(); }

private:
    void guarded(QObject* sender, const std::function<void()>& handler);
    void reloadTotals();
    void enableButtons();
    bool exchangePage() const;
    void BtQtdClick();
    void BtExcluirItemClick();
    void BtExcluirPedidoClick();
    void ELocProdutoChange(const QString& typed);

    std::unique_ptr<Ui::TFormEditarPedido> m_ui;
    OrderEditing m_editing;
    ui::Prompts& m_prompts;
    ui::DataGrid* m_gradePedido;
    ui::DataGrid* m_gradeTroca;
    std::unique_ptr<plugin::AppExceptionHandler> m_ownHandler;
    Guard m_guard;
};

} // namespace varnelo::editor
