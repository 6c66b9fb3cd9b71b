/*
 * Builds the parts of the order pages in the order they need each other: the list first, which the
 * others take, and the status commands before the header commands.
 */
#include "src/inbox/orderinbox.h"

#include "src/inbox/ordergridtools.h"
#include "src/inbox/orderheadercommands.h"
#include "src/inbox/orderlist.h"
#include "src/inbox/orderprinting.h"
#include "src/inbox/orderstatuscommands.h"
#include "src/inbox/tformprincipal.h"

namespace varnelo::inbox {

OrderInbox::OrderInbox(TFormPrincipal& form)
    : QObject(&form), m_list(new OrderList(form)), m_commands(new OrderStatusCommands(*m_list)),
      m_tools(new OrderGridTools(*m_list)), m_header(new OrderHeaderCommands(*m_list, *m_commands)) {
    new OrderPrinting(*m_list);
}

} // namespace varnelo::inbox
