/*
 * Puts one print item in a menu and sends both its click and the form's print signal to
 * ImpressaoPedidoClick(), each under the form's guard. The handler reads the current row of
 * Qry_Pedidos, stops with a message at the first check that fails, then copies the row, the form's
 * filters and, when the selection box is on, the selected order numbers into a context. A modal
 * dialog takes that context, which borrows the query and the database by pointer.
 */
#include "src/inbox/orderprinting.h"

#include "platform/dataset/tfield.h"
#include "platform/ui/prompts.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/inbox/orderlist.h"
#include "src/inbox/selectionlist.h"
#include "src/inbox/tformprincipal.h"
#include "src/plugin/centrepermissions.h"
#include "src/printing/tformimprimir.h"

#include <QMenu>

namespace varnelo::inbox {

namespace {

// The lookup is exact and case-sensitive, so the row's status is trimmed first: "APTO  " passes,
// "apto" does not.
const QStringList kPrintable{QStringLiteral("APTO"),     QStringLiteral("IMPRESSO"),
                             QStringLiteral("SEPARADO"), QStringLiteral("CONFERIDO"),
                             QStringLiteral("EMBALADO"), QStringLiteral("CARREGADO"),
                             QStringLiteral("ENTREGUE"), QStringLiteral("ENT.BALCAO")};

// The order numbers of the selection list's entries ("[" coddh(20) client(10) order(20) date "]").
std::vector<int> selectedOrders(const SelectionList& selection) {
    std::vector<int> orders;
    for (const QString& entry : selection.entries()) {
        bool ok = false;
        // Offset 31 is the bracket (1) plus CODDH (20) plus client (10). An entry whose order part
        // does not parse as an int is left out.
        const int order = entry.mid(31, 20).trimmed().toInt(&ok);
        if (ok)
            orders.push_back(order);
    }
    return orders;
}

} // namespace

// The object belongs to the order list but the menu to the form, so Qt deletes each with its own
// parent. Using this object as connection context ends the connections with it.
OrderPrinting::OrderPrinting(OrderList& list)
    : QObject(&list), m_list(list), m_menu(new QMenu(&list.form())) {
    TFormPrincipal& form = list.form();
    m_menu->setObjectName(QStringLiteral("MenuImprimir"));
    QAction* item = m_menu->addAction(QStringLiteral("Impressão de Pedidos"));
    item->setObjectName(QStringLiteral("ImpressaoPedido1"));
    connect(item, &QAction::triggered, this,
            [this, &form] { form.guard(m_menu, [this] { ImpressaoPedidoClick(); }); });
    connect(&form, &TFormPrincipal::printClicked, this,
            [this, &form] { form.guard(&form, [this] { ImpressaoPedidoClick(); }); });
}

void OrderPrinting::ImpressaoPedidoClick() {
    TFormPrincipal& form = m_list.form();
    db::TInfoIBQuery& q = form.Qry_Pedidos();
    if (!q.active() || q.isEmpty())
        return;
    const auto text = [&q](const char* name) { return q.fieldByName(QString::fromLatin1(name))->asString(); };
    // Null reads as 0, so a null FLAG passes as validated and a null IMPCARREG as not yet printed.
    const auto number = [&q](const char* name) {
        const dataset::TField* f = q.fieldByName(QString::fromLatin1(name));
        return f->isNull() ? 0 : f->asInteger();
    };
    ui::Prompts& prompts = form.prompts();
    const QString centre = form.centreName();
    if (number("FLAG") >= 1) {
        prompts.information(QStringLiteral("Esse cliente não foi validado. Não é possível imprimir."));
        return;
    }
    // The permission is looked up only for an order already printed; a first print short-circuits
    // past it.
    if (number("IMPCARREG") > 0 &&
        !plugin::CentreAllows(centre, QString::fromUtf16(plugin::permission::ImpressaoPedidoLivre))) {
        prompts.information(
            QStringLiteral("Você não tem autorização para imprimir um pedido já imrpesso nesse CD"));
        return;
    }
    const QString status = text("STATUS").trimmed();
    if (!kPrintable.contains(status)) {
        prompts.information(QStringLiteral("Status do pedido: ") + status +
                            QStringLiteral("\n\nNão é possível imprimir."));
        return;
    }

    const OrderFilters filters = form.filters();
    printing::PrintDialogContext context;
    context.Database = &form.AIBZav();
    context.UserName = form.AIBZav().paramValue(QStringLiteral("user_name"));
    context.CentreName = centre;
    context.OrderList = &q;
    context.OrderNumber = text("PEDIDO");
    context.SellerCode = text("CODIGO_VENDEDOR");
    context.SellerName = text("NOME");
    context.DateFrom = filters.data1;
    context.DateTo = filters.data2;
    context.LaunchFilter = filters.lancado;
    // With all statuses chosen, Statuses keeps its default instead of receiving a list.
    if (!filters.allStatuses)
        context.Statuses = std::vector<QString>(filters.statuses.begin(), filters.statuses.end());
    context.OrderType = filters.tipo;
    context.PaymentFilter = filters.pgto;
    if (form.selectionChecked())
        context.SelectedOrders = selectedOrders(m_list.selection());

    // Lets the dialog run its handlers under the same guard as the window's own commands.
    context.Guard = [&form](const std::function<void()>& handler) { form.guard(&form, handler); };

    // exec() blocks until the dialog closes, so the query behind the borrowed pointer must stay
    // alive and open meanwhile.
    printing::TFormImprimir dialog(context, &form, &prompts);
    dialog.exec();
}

} // namespace varnelo::inbox
