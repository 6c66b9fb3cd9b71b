#pragma once
// The order pages of the main window put together: the order list and filters, the workflow
// commands and selection keys, the header changes, the grid tools and colours, attached to one
// TFormPrincipal.
//
// Ownership: a child of the window (destroyed with it); the parts are its children. Errors: see
// each part.

#include <QObject>

namespace varnelo::inbox {

class OrderGridTools;
class OrderHeaderCommands;
class OrderList;
class OrderStatusCommands;
class TFormPrincipal;

class OrderInbox : public QObject {
    Q_OBJECT
public:
    explicit OrderInbox(TFormPrincipal& form);

    OrderList& list() const { return *m_list; }
    OrderStatusCommands& commands() const { return *m_commands; }
    OrderGridTools& tools() const { return *m_tools; }
    OrderHeaderCommands& headerCommands() const { return *m_header; }

private:
    OrderList* m_list;
    OrderStatusCommands* m_commands;
    OrderGridTools* m_tools;
    OrderHeaderCommands* m_header;
};

} // namespace varnelo::inbox
