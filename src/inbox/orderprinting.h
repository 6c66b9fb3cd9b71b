#pragma once
// Printing from the main window: BtImprimir and the menu item "Impressão de Pedidos"
// (ImpressaoPedido1) check the current order (client validated, reprint allowed for the centre,
// a printable status) and open the print dialog on the window's connection, order list and
// filters.
//
// Ownership: a child of the order list's window; the list must outlive it. Errors: database and
// permission-file errors escape to the window's guard.

#include <QObject>

class QMenu;

namespace varnelo::inbox {

class OrderList;

class OrderPrinting : public QObject {
    Q_OBJECT
public:
    explicit OrderPrinting(OrderList& list);

    // The print menu holding ImpressaoPedido1.
    QMenu* menu() const { return m_menu; }

    // The checks on the current order, then the dialog shown modally.
    void ImpressaoPedidoClick();

private:
    OrderList& m_list;
    QMenu* m_menu;
};

} // namespace varnelo::inbox
