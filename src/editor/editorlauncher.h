#pragma once
// "Editar Pedido" of the main window: opens the order editor on the current order of the order
// list and, when it closes, reloads the list and goes back to that order if it is still listed.
//
// Ownership: a child of the window's order list; the window must outlive it. Errors: the work runs
// inside the window's guard.
#include <QObject>

namespace varnelo::inbox {
class OrderList;
}

namespace varnelo::editor {

class TFormEditarPedido;
struct EditorInputs;

class EditorLauncher : public QObject {
    Q_OBJECT
public:
    // Attaches to the button BtEditarPedidos of the list's window.
    explicit EditorLauncher(inbox::OrderList& list);

    // The inputs for the order the list stands on; false when it stands on none.
    bool currentInputs(EditorInputs& out) const;
    // What the button does.
    void BtEditarPedidosClick();

signals:
    // The editor is ready and about to run modally (tests drive it from here).
    void editorOpened(TFormEditarPedido* editor);

private:
    inbox::OrderList& m_list;
};

} // namespace varnelo::editor
