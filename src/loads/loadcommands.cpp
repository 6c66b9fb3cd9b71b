/*
 * Serves two menu commands for loads: one makes a load from the orders selected in the list, the
 * other opens an existing load by its number. Both fill a TFormCarregamento from database rows,
 * run it as a modal dialog and, once accepted, give its trip() to LoadWriter. The click handlers
 * wrap createLoad() and editLoad(): after an exception they drop the selection and rethrow,
 * otherwise finish() also refreshes the list. The general query and transaction belong to the main
 * form, so firstColumn() and editLoad() bind and reset them before setting their own SQL.
 */
#include "src/loads/loadcommands.h"

#include "platform/dataset/tclientdataset.h"
#include "platform/text/numberformat.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/prompts.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/inbox/orderinbox.h"
#include "src/inbox/orderlist.h"
#include "src/inbox/orderstatuscommands.h"
#include "src/inbox/tformprincipal.h"
#include "src/loads/loadstatements.h"
#include "src/loads/loadwriter.h"
#include "src/loads/tformcarregamento.h"
#include "src/plugin/cachedtables.h"
#include "src/plugin/conversions.h"
#include "src/plugin/queryhelpers.h"

#include <QAction>
#include <QDateTime>
#include <QScopeGuard>

namespace varnelo::loads {

namespace {

// Returns the values as copied strings, so they stay good when the same query is used again. The
// query itself is left open on the last statement.
QStringList firstColumn(db::TInfoIBQuery& q, db::TInfoIBTransaction& tr, db::TInfoIBDatabase& main,
                        const QString& sql) {
    q.setDatabase(&main);
    tr.setDefaultDatabase(&main);
    q.setTransaction(&tr);
    // The pair may still be busy with earlier work, so the transaction is ended and the query
    // closed before the SQL is replaced.
    tr.setActive(false);
    q.close();
    q.setSQL(sql);
    q.OpenSQL();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.fields(0)->asString();
    return out;
}

// A null gives a default Decimal. An exact column is taken over by its unscaled value and scale,
// so 1999 with scale 2 is exactly 19.99; other types pass through a double.
text::Decimal money(const dataset::TField& f) {
    if (f.isNull())
        return {};
    if (f.dataType() == dataset::ftBCD || f.dataType() == dataset::ftFMTBcd)
        return text::Decimal::fromScaled(f.asBcdUnscaled(), f.scale());
    return text::Decimal::fromDouble(f.asFloat());
}

} // namespace

LoadCommands::LoadCommands(inbox::OrderInbox& inbox) : QObject(&inbox), m_list(inbox.list()) {
    inbox::TFormPrincipal& form = m_list.form();
    // A menu without the named item is passed over, and that command is then not connected. The
    // action and the handler are captured by value because this lambda's locals are gone when the
    // action fires; the form is held by reference and has to outlive the connection.
    const auto connectItem = [this, &form, &inbox](const char* name, void (LoadCommands::*handler)()) {
        if (QAction* a = inbox.commands().item(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this,
                    [this, &form, a, handler] { form.guard(a, [this, handler] { (this->*handler)(); }); });
    };
    connectItem("Carregamentos1", &LoadCommands::Carregamentos1Click);
    connectItem("EditarCarregamento1", &LoadCommands::EditarCarregamento1Click);
}

// Both lists come from the same query, one after the other.
void LoadCommands::fillChoices(TFormCarregamento& dialog) {
    inbox::TFormPrincipal& form = m_list.form();
    dialog.setDrivers(
        firstColumn(form.Qry_Geral(), form.Tr_Geral(), form.AIBZav(), LoadStatements::drivers()));
    dialog.setVehicles(
        firstColumn(form.Qry_Geral(), form.Tr_Geral(), form.AIBZav(), LoadStatements::vehicles()));
}

// The selection is emptied before the grid restyles its rows, so none is styled from the old
// selection. This also runs after a cancelled dialog, because createLoad() and editLoad() simply
// return then.
void LoadCommands::finish() {
    m_list.selection().clear();
    m_list.Grade1().refreshStyles();
    m_list.form().showSelectedCount(0);
    m_list.RefreshCurrentTab();
}

void LoadCommands::Carregamentos1Click() {
    try {
        createLoad();
    } catch (...) {
        // The selection and its count are reset here as well, so the next command does not start
        // with the orders of the failed one. The list is not refreshed on this path.
        m_list.selection().clear();
        m_list.form().showSelectedCount(0);
        throw;
    }
    finish();
}

void LoadCommands::createLoad() {
    inbox::TFormPrincipal& form = m_list.form();
    TFormCarregamento dialog(form.AIBZav(), &form, &form.prompts());
    dialog.setGuard([&form](QObject* sender, const std::function<void()>& h) { form.guard(sender, h); });
    fillChoices(dialog);

    // The selected orders of the list that are not written off, each town once in the route.
    db::TInfoIBQuery& q = form.Qry_Pedidos();
    // With the list closed or empty the dialog still opens, just without orders.
    if (q.active() && !q.isEmpty()) {
        m_list.Grade1().suspendPainting();
        q.disableControls();
        // The walk moves the cursor of the list's own query, so painting and controls are off
        // meanwhile. The guard turns them on again in reverse order, even when a field read
        // throws, and does so before the dialog opens, because its scope ends with this block.
        const auto resume = qScopeGuard([&] {
            q.enableControls();
            m_list.Grade1().resumePainting();
        });
        const auto field = [&q](const char* name) { return q.fieldByName(QString::fromLatin1(name)); };
        for (q.first(); !q.eof(); q.next()) {
            // An order is recognised by four values together: CODDH, client, order number and
            // date. The number alone does not decide.
            if (!m_list.selection().isSelected(field("CODDH")->asString(),
                                               field("CODIGO_CLIENTE")->asLargeInt(),
                                               field("PEDIDO")->asLargeInt(), field("DATA")->asDate()))
                continue;
            // Only the exact text NÃO lets an order in; any other value leaves it out without a
            // message.
            if (field("BAIXADO")->asString() != QStringLiteral("NÃO"))
                continue;
            dialog.addRouteEntry(
                LoadStatements::routeEntry(field("CIDADECLIENTE")->asString(), field("UF")->asString()));
            dialog.addOrder({field("PEDIDO")->asLargeInt(), field("TIPO_PEDIDO")->asString(),
                             field("DATA")->asDate(), field("NOME_RAZAO")->asString(),
                             field("NOME")->asString(), money(*field("TOTAL_REAL"))});
        }
        // The walk ended after the last row, so the cursor goes back to the first; the row that
        // was current before is not restored.
        q.first();
    }
    if (dialog.exec() != QDialog::Accepted)
        return;

    QVariant costCentre;
    plugin::LookupCached(QStringLiteral("seg05.data"), QStringLiteral("cc_vales"), QString(), costCentre);
    // The server's date and this computer's clock are passed side by side. A null cost centre goes
    // on as an empty text.
    const VoucherContext context{plugin::ServerDate(), QDateTime::currentDateTime(),
                                 costCentre.isNull() ? QString() : costCentre.toString(), form.centreName()};
    LoadWriter(form.AIBZav(), form.Qry_Geral(), form.Tr_Geral())
        .create(dialog.trip(), context, form.prompts());
}

void LoadCommands::EditarCarregamento1Click() {
    inbox::TFormPrincipal& form = m_list.form();
    const std::optional<QString> answer = form.prompts().input(QStringLiteral("Editar Carregamento"),
                                                               QStringLiteral("Número do Carregamento:"));
    // Leaving here, or at the message below, skips finish(), so the selection in the list stays as
    // it was.
    if (!answer)
        return;
    // Turns away only an answer without a single digit; parseInteger() still gets the whole text
    // as it was typed.
    if (DigitsOnly(*answer).isEmpty()) {
        form.prompts().information(QStringLiteral("Carregamento inválido"));
        return;
    }
    // Stands before the try, so an error in reading the number does not clear the selection.
    const qint64 load = text::parseInteger(*answer);
    try {
        editLoad(int(load));
    } catch (...) {
        m_list.selection().clear();
        m_list.form().showSelectedCount(0);
        throw;
    }
    finish();
}

void LoadCommands::editLoad(int load) {
    inbox::TFormPrincipal& form = m_list.form();
    db::TInfoIBQuery& q = form.Qry_Geral();
    db::TInfoIBTransaction& tr = form.Tr_Geral();
    q.setDatabase(&form.AIBZav());
    tr.setDefaultDatabase(&form.AIBZav());
    q.setTransaction(&tr);
    tr.setActive(false);
    q.close();
    q.setSQL(LoadStatements::loadOrders());
    q.ParamByName(QStringLiteral("xcarregamento")).setAsInteger(load);
    q.OpenSQL();
    // Ends the command with a message, yet the caller still runs finish(), which clears the
    // selection and refreshes the list.
    if (q.isEmpty()) {
        form.prompts().information(QStringLiteral("Carregamento não encontrado ou baixado"));
        return;
    }

    TFormCarregamento dialog(form.AIBZav(), &form, &form.prompts());
    dialog.setGuard([&form](QObject* sender, const std::function<void()>& h) { form.guard(sender, h); });
    q.first();
    const auto field = [&q](const char* name) { return q.fieldByName(QString::fromLatin1(name)); };
    // Dates, odometer, driver and vehicle are read from the first row only, while the loop below
    // takes the order fields from every row.
    dialog.setDates(field("DATA_SAIDA")->asDate(), field("PREVISAO_CHEGADA")->asDate());
    dialog.setOdometer(field("KM_INICIAL")->asInteger());
    // Kept aside because the dialog can select a driver and a vehicle only after its lists have
    // been filled further down.
    const QString driver = field("MOTORISTA")->asString();
    const QString vehicle = field("VEICULO")->asString();
    QList<LoadOrderRow> rows;
    for (q.first(); !q.eof(); q.next())
        rows.append({field("PEDIDO")->asLargeInt(), field("TIPO_PEDIDO")->asString(), field("DATA")->asDate(),
                     field("NOME_RAZAO")->asString(), field("NOME")->asString(), money(*field("TOTAL"))});

    const double voucher = plugin::QueryFloat(form.AIBZav(), LoadStatements::loadVoucher(load));
    // The amount arrives as a double, so it is rounded to two decimals, halves upwards: 149.999999
    // becomes 150.00.
    dialog.setVoucher(text::Decimal::fromDouble(voucher, 2, text::Rounding::HalfUp));
    // A single posting is enough to lock the voucher.
    dialog.lockVoucher(plugin::QueryInteger(form.AIBZav(), LoadStatements::voucherPostings(load)) > 0);
    dialog.setLoadNumber(load);
    dialog.showFirstPage();

    // The choices on a query of their own: the load's rows above are still being read.
    db::TInfoIBTransaction tr2(&form.AIBZav());
    db::TInfoIBQuery q2(&form.AIBZav(), &tr2);
    dialog.setDrivers(firstColumn(q2, tr2, form.AIBZav(), LoadStatements::drivers()));
    dialog.setVehicles(firstColumn(q2, tr2, form.AIBZav(), LoadStatements::vehicles()));
    dialog.selectDriver(driver);
    dialog.selectVehicle(vehicle);
    for (const LoadOrderRow& row : rows)
        dialog.addOrder(row);

    // This pair last served the vehicle list, so it is reset before it takes the route statement.
    tr2.setActive(false);
    q2.close();
    q2.setSQL(LoadStatements::loadRoute());
    q2.ParamByName(QStringLiteral("xcarregamento")).setAsInteger(load);
    q2.OpenSQL();
    for (q2.first(); !q2.eof(); q2.next())
        dialog.addRouteEntry(LoadStatements::routeEntry(q2.fieldByName(QStringLiteral("CIDADE"))->asString(),
                                                        q2.fieldByName(QStringLiteral("UF"))->asString()));

    if (dialog.exec() != QDialog::Accepted)
        return;
    // The writer gets the same query that read the orders; that is possible because their values
    // were copied into rows beforehand.
    LoadWriter(form.AIBZav(), form.Qry_Geral(), form.Tr_Geral()).save(load, dialog.trip());
    // Reached only when save() returned, since an exception goes straight to the click handler.
    form.prompts().information(QStringLiteral("Operação concluída"));
}

} // namespace varnelo::loads
