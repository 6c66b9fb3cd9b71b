/*
 * Runs the order editor modally on the row the order list stands on. A click passes through the
 * window's guard to the handler, which copies the row into an EditorInputs before the editor
 * opens. Once the editor is gone, the list is reloaded and the same order number is looked up in
 * it.
 */
#include "src/editor/editorlauncher.h"

#include "src/db/tinfoibquery.h"
#include "src/editor/tformeditarpedido.h"
#include "src/inbox/orderlist.h"
#include "src/inbox/tformprincipal.h"

#include <QPushButton>

namespace varnelo::editor {

EditorLauncher::EditorLauncher(inbox::OrderList& list) : QObject(&list), m_list(list) {
    inbox::TFormPrincipal& form = list.form();
    if (auto* button = form.findChild<QPushButton*>(QStringLiteral("BtEditarPedidos")))
        connect(button, &QPushButton::clicked, this,
                [this, button] { m_list.form().guard(button, [this] { BtEditarPedidosClick(); }); });
}

bool EditorLauncher::currentInputs(EditorInputs& in) const {
    inbox::TFormPrincipal& form = m_list.form();
    db::TInfoIBQuery& q = form.Qry_Pedidos();
    if (!q.active() || q.isEmpty())
        return false;
    const auto text = [&q](const char* name) { return q.fieldByName(QString::fromLatin1(name))->asString(); };
    in.centre = form.centreName();
    in.coddh = text("CODDH");
    in.pedido = q.fieldByName(QStringLiteral("PEDIDO"))->asInteger();
    in.data = q.fieldByName(QStringLiteral("DATA"))->asDate();
    in.codCliente = q.fieldByName(QStringLiteral("CODIGO_CLIENTE"))->asInteger();
    in.nomeCliente = text("NOME_RAZAO");
    in.codVendedor = q.fieldByName(QStringLiteral("CODIGO_VENDEDOR"))->asInteger();
    in.nomeVendedor = text("NOME");
    const QString reserva = text("RESERVA_ESTOQUE");
    // An empty reservation flag is read as "NÃO".
    in.reserva = reserva.isEmpty() ? QStringLiteral("NÃO") : reserva;
    // Anything but the exact text "NÃO" counts as true, an empty value included.
    in.baixado = text("BAIXADO") != QStringLiteral("NÃO");
    return true;
}

void EditorLauncher::BtEditarPedidosClick() {
    EditorInputs in;
    if (!currentInputs(in))
        return;
    inbox::TFormPrincipal& form = m_list.form();
    // Kept outside the editor's scope because the reload replaces the rows it was read from.
    const int remembered = in.pedido;
    {
        TFormEditarPedido editor(form.AIBZav(), form.prompts(), &form);
        // The editor's handlers run under the main window's guard, like the button that opened it.
        editor.setGuard(
            [&form](QObject* sender, const std::function<void()>& handler) { form.guard(sender, handler); });
        editor.setInputs(in);
        editor.openOrder();
        emit editorOpened(&editor);
        editor.exec();
        editor.detachQueries();
    }
    m_list.LoadOrders();
    db::TInfoIBQuery& q = form.Qry_Pedidos();
    if (q.active() && !q.isEmpty())
        q.locate(QStringLiteral("PEDIDO"), remembered);
}

} // namespace varnelo::editor
