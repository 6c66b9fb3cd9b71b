#include "src/inbox/orderheadercommands.h"

#include "platform/core/error.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/prompts.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/inbox/orderlist.h"
#include "src/inbox/orderstatuscommands.h"
#include "src/inbox/tformprincipal.h"
#include "src/plugin/centrepermissions.h"
#include "src/plugin/conversions.h"
#include "src/plugin/queryhelpers.h"

#include <QAction>
#include <QTableView>
#include <optional>

namespace varnelo::inbox {

namespace {

// One digit from a group of digits: the sum of its digits, 0 counting as 1, until it is one digit.
int reduced(QStringView digits) {
    int value = 0;
    for (QChar c : digits)
        value += c.digitValue();
    for (;;) {
        if (value == 0)
            value = 1;
        if (value <= 9)
            return value;
        int sum = 0;
        for (; value > 0; value /= 10)
            sum += value % 10;
        value = sum;
    }
}

} // namespace

OrderHeaderCommands::OrderHeaderCommands(OrderList& list, OrderStatusCommands& menu)
    : QObject(&list), m_list(list) {
    TFormPrincipal& form = list.form();
    // As the other commands of the menu: guarded, and the focus back in the grid afterwards.
    const auto run = [this, &form, &menu](const char* name, std::function<void()> handler) {
        QAction* a = menu.item(QString::fromLatin1(name));
        if (!a)
            throw Error(QStringLiteral("Item de menu ausente: ") + QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, &form, a, handler] {
            form.guard(a, handler);
            if (QWidget* grid = m_list.Grade1().view(); grid->isVisible())
                grid->setFocus(Qt::OtherFocusReason);
        });
    };
    run("AtualizarOrdemdeEntrega1", [this] { AtualizarOrdemdeEntrega1Click(); });
    run("MudarVendedorExtra1", [this] { MudarVendedorExtra1Click(); });
}

QString OrderHeaderCommands::clientKey(const QString& cpfCnpj) {
    const QString d = PadText(u'0', u'A', DigitsOnly(cpfCnpj), 14);
    QString key;
    for (int pos = 0; pos < 12; pos += 3)
        key += QChar(u'0' + reduced(QStringView(d).mid(pos, 3)));
    key += d.mid(12, 2);
    int zerosOnes = 0;
    for (QChar c : key)
        if (c == u'0' || c == u'1')
            ++zerosOnes;
    return key + QChar(u'0' + zerosOnes);
}

QString OrderHeaderCommands::groupKey(const QString& coddh) {
    return coddh.left(18) + QLatin1Char('%');
}

OrderHeaderCommands::CurrentOrder OrderHeaderCommands::currentOrder() const {
    CurrentOrder o;
    db::TInfoIBQuery& q = m_list.form().Qry_Pedidos();
    if (!q.active() || q.isEmpty())
        return o;
    const auto text = [&q](const char* name) {
        dataset::TField* f = q.findField(QString::fromLatin1(name));
        return f ? f->asString() : QString();
    };
    o.pedido = q.fieldByName(QStringLiteral("PEDIDO"))->asLargeInt();
    o.cliente = q.fieldByName(QStringLiteral("CODIGO_CLIENTE"))->asLargeInt();
    o.vendedor = q.fieldByName(QStringLiteral("CODIGO_VENDEDOR"))->asLargeInt();
    o.coddh = text("CODDH");
    o.cpfCnpj = text("CPF_CNPJ");
    o.pgto = text("PGTO");
    o.televendas = text("TELEVENDAS");
    return o;
}

void OrderHeaderCommands::exec(const QString& sql, const std::function<void(db::TInfoIBQuery&)>& bind) {
    TFormPrincipal& form = m_list.form();
    db::TInfoIBTransaction& tr = form.Tr_Geral();
    db::TInfoIBQuery& q = form.Qry_Geral();
    q.setDatabase(&form.AIBZav());
    tr.setDefaultDatabase(&form.AIBZav());
    q.setTransaction(&tr);
    tr.setActive(false);
    tr.StartWork();
    q.close();
    q.setSQL(sql);
    bind(q);
    q.ExecSQL();
    tr.CommitWork();
}

void OrderHeaderCommands::refresh() {
    m_list.RefreshCurrentTab();
}

void OrderHeaderCommands::MudarVendedorExtra1Click() {
    const CurrentOrder o = currentOrder();
    ui::Prompts& prompts = m_list.form().prompts();
    if (o.televendas != QLatin1String("SIM")) {
        prompts.information(QStringLiteral("Esse pedido não foi feito pelo TELEVENDAS"));
        return;
    }
    const std::optional<QString> answer =
        prompts.input(QStringLiteral("Mudar Vendedor Extra"), QStringLiteral("Novo Código:"));
    if (!answer)
        return;
    const QString digits = DigitsOnly(*answer);
    if (digits.isEmpty() || o.coddh.isEmpty())
        return;
    exec(QStringLiteral("update pedidos_mestre set vend_extra =:xvend_extra where coddh like :xcoddh"),
         [&o, &digits](db::TInfoIBQuery& q) {
             bool fits = false;
             const qint64 code = digits.toLongLong(&fits);
             // More digits than 64 bits hold: the database refuses them as beyond the column.
             if (fits)
                 q.ParamByName(QStringLiteral("xvend_extra")).setAsLargeInt(code);
             else
                 q.ParamByName(QStringLiteral("xvend_extra")).setAsString(digits);
             q.ParamByName(QStringLiteral("xcoddh")).setAsString(groupKey(o.coddh));
         });
    refresh();
}

void OrderHeaderCommands::AtualizarOrdemdeEntrega1Click() {
    const CurrentOrder o = currentOrder();
    // Without an order (or its code) the group key would reach every order of the centre.
    if (o.coddh.isEmpty())
        return;
    const QString code = session::QueryString(
        m_list.form().AIBZav(), QStringLiteral("select codordem from vendedores where codigo = :xcodigo"),
        {{QStringLiteral("xcodigo"), QVariant::fromValue<qlonglong>(o.vendedor)}});
    const QString ordem = clientKey(o.cpfCnpj) + QLatin1Char('-') + code;
    exec(QStringLiteral("update pedidos_mestre set ordem_entrega =:xordem_entrega where coddh like :xcoddh"),
         [&o, &ordem](db::TInfoIBQuery& q) {
             q.ParamByName(QStringLiteral("xordem_entrega")).setAsString(ordem);
             q.ParamByName(QStringLiteral("xcoddh")).setAsString(groupKey(o.coddh));
         });
    refresh();
}

} // namespace varnelo::inbox
