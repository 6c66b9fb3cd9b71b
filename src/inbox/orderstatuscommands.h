#pragma once
// The order workflow of the main window: the Movimentação menu (PopupMenu2 on BtMovimentacao) with
// its enabling rules, launching, the status commands and their "all" loops, the selection keys of
// the order grid (F5 one order, F6 all or none) and the quick separation (F3 in ETipo).
//
// Every statement is its own committed transaction on the window's Qry_Geral / Tr_Geral; the
// status values are fixed texts, the order number is bound. Items of the menu that other parts of
// the window carry out (header changes, loads, WMS) are created here, named, with their enabling
// rules; their owners connect to them (item()).
//
// Ownership: a child of the order list's window; the list must outlive it. Errors: database errors
// escape to the window's guard; in the loops the orders done before a failure keep their change.

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;

namespace varnelo::inbox {

class OrderList;

class OrderStatusCommands : public QObject {
    Q_OBJECT
public:
    explicit OrderStatusCommands(OrderList& list);

    QMenu* menu() const { return m_menu; }
    // A menu item by its objectName ("LanarTodos1", "MudarCliente1", ...); null when there is none.
    QAction* item(const QString& name) const;
    // Recomputes the enabling from the current order (done each time the menu opens).
    void updateEnabling();

    // The commands, as the menu runs them (questions included).
    void LanarSelecionadoClick();
    void LanarTodosClick();
    void markCurrent(const QString& status); // "Selecionado" items and "Marcar como Entregue/Balcão"
    void markAll(const QString& status);     // "Todos/Seleção" items
    void toggleCurrent();                    // F5
    void toggleAll();                        // F6
    void quickSeparation();                  // F3 in ETipo, after its refresh

    // The statements the commands run, with the order number bound as XPEDIDO.
    static QString statusStatement(const QString& status);
    static QString launchStatement();

private:
    void setStatus(const QString& status, qint64 order);
    void launch(qint64 order);
    qint64 currentOrder() const;
    void forEachListed(const std::function<void(qint64)>& step);
    void refresh();

    OrderList& m_list;
    QMenu* m_menu;
};

} // namespace varnelo::inbox
