/*
 * Changes the client, payment form, payment term, extra seller or delivery order of the order
 * current in the grid, directly in the database. The constructor binds each menu item to its
 * command, which makes its checks, asks the user where needed, takes the order's values from
 * currentOrder, runs its updates through exec and reloads the tab. Payment changes reach one order
 * by its number, while the other commands reach a group of orders whose CODDH begins alike,
 * through groupKey. Statements and keys are built by separate functions that work on their
 * arguments alone.
 */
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

// A text of digits alone (spaces around allowed) that fits 64 bits; none otherwise.
std::optional<qint64> wholeNumber(const QString& text) {
    const QString t = text.trimmed();
    // A sign, a separator or an inner space makes the two lengths differ, so "-5", "12.345" and
    // "12 34" are refused. Twenty nines pass here but overflow below, where ok turns false.
    if (t.isEmpty() || DigitsOnly(t).size() != t.size())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// One digit from a group of digits: the sum of its digits, 0 counting as 1, until it is one digit.
int reduced(QStringView digits) {
    int value = 0;
    for (QChar c : digits)
        value += c.digitValue();
    // "991" sums to 19, then 10, then 1; "000" starts at 0 and is lifted to 1. For digits the
    // result lies between 1 and 9, which clientKey needs to write it as one character.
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
        // A name the menu does not have fails here in the constructor instead of leaving an item
        // that does nothing when chosen.
        if (!a)
            throw Error(QStringLiteral("Item de menu ausente: ") + QString::fromLatin1(name));
        // The handler is captured by value, since the parameter of run is gone long before the
        // item is triggered.
        connect(a, &QAction::triggered, this, [this, &form, a, handler] {
            form.guard(a, handler);
            if (QWidget* grid = m_list.Grade1().view(); grid->isVisible())
                grid->setFocus(Qt::OtherFocusReason);
        });
    };
    run("MudarCliente1", [this] { MudarCliente1Click(); });
    run("ParaDP1", [this] { changePaymentForm(QStringLiteral("DP")); });
    run("ParaCH1", [this] { changePaymentForm(QStringLiteral("CH")); });
    // The digit is the number of the price column and also the payment type written to the lines:
    // 1 for cash, 2 for 30 days, 3 for 30/60 and 4 for 30/60/90.
    run("AVista1", [this] { changePaymentTerm(u'1'); });
    run("N30Dias1", [this] { changePaymentTerm(u'2'); });
    run("N3060Dias1", [this] { changePaymentTerm(u'3'); });
    run("N306090Dias1", [this] { changePaymentTerm(u'4'); });
    run("AtualizarOrdemdeEntrega1", [this] { AtualizarOrdemdeEntrega1Click(); });
    run("MudarVendedorExtra1", [this] { MudarVendedorExtra1Click(); });
}

// Seven characters: four groups of three digits reduced to one each, the last two digits
// unchanged, and a count of the 0s and 1s among those six. For 11122200030010 the groups 111, 222,
// 000 and 300 give 3, 6, 1 and 3, the end is 10, and "361310" holds three such characters, so the
// key is "3613103". The positions rely on the padded text having 14 digits.
QString OrderHeaderCommands::clientKey(const QString& cpfCnpj) {
    const QString d = PadText(u'0', u'A', DigitsOnly(cpfCnpj), 14);
    QString key;
    for (int pos = 0; pos < 12; pos += 3)
        key += QChar(u'0' + reduced(QStringView(d).mid(pos, 3)));
    key += d.mid(12, 2);
    // Counted before the count itself is appended, so it is 0 to 6 and fits one character.
    int zerosOnes = 0;
    for (QChar c : key)
        if (c == u'0' || c == u'1')
            ++zerosOnes;
    return key + QChar(u'0' + zerosOnes);
}

// A pattern for "like": orders whose codes agree in the first 18 characters are changed together,
// whatever follows. An empty code would leave a bare "%", which matches any code, so a caller must
// test coddh first.
QString OrderHeaderCommands::groupKey(const QString& coddh) {
    return coddh.left(18) + QLatin1Char('%');
}

QString OrderHeaderCommands::paymentText(const QString& pgto, const QString& form) {
    QString out = pgto;
    return out.replace(QStringLiteral("CH"), form, Qt::CaseInsensitive);
}

QString OrderHeaderCommands::repriceStatement(QChar term) {
    // The term becomes part of a column name, which a query parameter cannot supply, so it is
    // limited to the four known digits before it enters the text.
    if (term < u'1' || term > u'4')
        throw Error(QStringLiteral("Prazo inválido: ") + term);
    // For term 2 this reads veldra2 of the line's own product. The same price replaces both
    // valor_unitario and valor_original, so the earlier original price of the line is not kept.
    const QString price =
        QStringLiteral("(select veldra%1 from produtos where codigo = pedidos_produtos.codigo)").arg(term);
    // A line without a table price for the term keeps its price and term: the subselect would
    // leave it without a price, and the order's total without the line.
    return QStringLiteral("update pedidos_produtos set   valor_unitario = %1,   valor_original = %1,   "
                          "tipo_pagamento = '%2'  where cod_pedido =:xpedido and exists (select 1 from "
                          "produtos where codigo = pedidos_produtos.codigo and veldra%2 is not null)")
        .arg(price, term);
}

// Both sums are worked out from the lines as stored. With 2 x 10.00 at 5% and 1 x 30.00 at 10%,
// total is 20 + 30 = 50 and comissao is 1 + 3 = 4.
QString OrderHeaderCommands::totalsStatement() {
    // An order without lines totals 0, not null.
    return QStringLiteral(
        "update pedidos_mestre set  total = coalesce((select sum(quantidade * valor_unitario) from "
        "pedidos_produtos where cod_pedido = pedidos_mestre.pedido), 0),  comissao = coalesce((select "
        "sum(quantidade * valor_unitario * comissao / 100) from pedidos_produtos where cod_pedido = "
        "pedidos_mestre.pedido), 0)  where pedido =:xpedido");
}

OrderHeaderCommands::CurrentOrder OrderHeaderCommands::currentOrder() const {
    CurrentOrder o;
    db::TInfoIBQuery& q = m_list.form().Qry_Pedidos();
    // With the query closed or empty the default values go back; callers that use the group key
    // recognise this by the empty coddh.
    if (!q.active() || q.isEmpty())
        return o;
    // A text column the query lacks reads as empty. The three codes below are asked for by
    // fieldByName instead, as the query has to contain them.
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

// The refusal is shown here, so a caller only has to return on false. The permission is looked up
// for the centre the window is showing.
bool OrderHeaderCommands::allowed(const QString& permission, const QString& refusal) const {
    if (plugin::CentreAllows(m_list.form().centreName(), permission))
        return true;
    m_list.form().prompts().information(refusal);
    return false;
}

void OrderHeaderCommands::exec(const QString& sql, const std::function<void(db::TInfoIBQuery&)>& bind) {
    m_list.form().execGeral(sql, bind);
}

void OrderHeaderCommands::refresh() {
    m_list.RefreshCurrentTab();
}

void OrderHeaderCommands::MudarCliente1Click() {
    if (!allowed(QString::fromUtf16(plugin::permission::TrocaCliente),
                 QStringLiteral("Você não tem autorização para mudar o cliente do pedido nesse CD")))
        return;
    ui::Prompts& prompts = m_list.form().prompts();
    const std::optional<QString> answer =
        prompts.input(QStringLiteral("Mudar Cliente"), QStringLiteral("Novo código do cliente"));
    // No answer ends the command silently, while an empty text goes on and is refused with a
    // message below.
    if (!answer)
        return;
    // Anything but a whole number is refused here rather than by the database's conversion.
    const std::optional<qint64> code = wholeNumber(*answer);
    if (DigitsOnly(*answer).isEmpty() || !code) {
        prompts.information(QStringLiteral("Código do cliente inválido"));
        return;
    }
    // The client is looked up before any order is touched, so an unknown code changes nothing.
    const int found = plugin::QueryInteger(
        m_list.form().AIBZav(), QStringLiteral("select count(*) from clientes where codigo = :xcodigo"),
        {{QStringLiteral("xcodigo"), QVariant::fromValue<qlonglong>(*code)}});
    if (found == 0) {
        prompts.information(QStringLiteral("Cliente não encontrado"));
        return;
    }
    // Read before the updates because o.cliente must be the old client: both statements search for
    // it.
    const CurrentOrder o = currentOrder();
    // Without an order (or its code) the group key would reach every order of the client.
    if (!o.coddh.isEmpty()) {
        // One binding serves both statements, which take the same three parameters. With the old
        // client in the condition, an order of the group that belongs to another client stays as
        // it is.
        const auto bind = [&o, &code](db::TInfoIBQuery& q) {
            q.ParamByName(QStringLiteral("xcodigo")).setAsLargeInt(*code);
            q.ParamByName(QStringLiteral("xcoddh")).setAsString(groupKey(o.coddh));
            q.ParamByName(QStringLiteral("xcliente")).setAsLargeInt(o.cliente);
        };
        // The two tables differ in the client column (codigo_cliente, cod_cliente) and in the word
        // for the status (ANALISANDO, ANALISE), so the texts cannot be shared as the binding is.
        exec(QStringLiteral("update pedidos_palm set codigo_cliente =:xcodigo, status = 'ANALISANDO' "
                            "where coddh like :xcoddh and codigo_cliente =:xcliente"),
             bind);
        exec(QStringLiteral("update pedidos_mestre set cod_cliente =:xcodigo, status = 'ANALISE', "
                            "autorizacao = 'CLIENTE ALTERADO' where coddh like :xcoddh and cod_cliente "
                            "=:xcliente"),
             bind);
    }
    prompts.information(QStringLiteral("Verifique o mesmo pedido em outros CDs em caso de existência"));
    refresh();
}

void OrderHeaderCommands::changePaymentForm(const QString& form) {
    if (!allowed(QString::fromUtf16(plugin::permission::TrocarPrazos),
                 QStringLiteral("Você não tem autorização para mudar o prazo do pedido nesse CD")))
        return;
    if (!m_list.form().prompts().confirm(
            QStringLiteral("Deseja realmente trocar a forma de pagamento desse pedido?")))
        return;
    const CurrentOrder o = currentOrder();
    const QString pgto = paymentText(o.pgto, form);
    // The order and its lines receive the same text under the same number, which keeps PGTO equal
    // in both tables.
    const auto bind = [&o, &pgto](db::TInfoIBQuery& q) {
        q.ParamByName(QStringLiteral("xpgto")).setAsString(pgto);
        q.ParamByName(QStringLiteral("xpedido")).setAsLargeInt(o.pedido);
    };
    exec(QStringLiteral("update pedidos_palm set pgto =:xpgto where pedido =:xpedido"), bind);
    exec(QStringLiteral("update pedidos_produtos set pgto =:xpgto where cod_pedido =:xpedido"), bind);
    refresh();
}

void OrderHeaderCommands::changePaymentTerm(QChar term) {
    if (!allowed(QString::fromUtf16(plugin::permission::TrocarPrazos),
                 QStringLiteral("Você não tem autorização para mudar o prazo do pedido nesse CD")))
        return;
    if (!m_list.form().prompts().confirm(
            QStringLiteral("Deseja realmente trocar o prazo desse pedido? Os preços serão atualizados para "
                           "os preços de tabela.")))
        return;
    const qint64 pedido = currentOrder().pedido;
    const auto bind = [pedido](db::TInfoIBQuery& q) {
        q.ParamByName(QStringLiteral("xpedido")).setAsLargeInt(pedido);
    };
    // Prices first, totals second: the totals are summed from valor_unitario, and in the other
    // order they would still show the old prices.
    exec(repriceStatement(term), bind);
    exec(totalsStatement(), bind);
    refresh();
}

void OrderHeaderCommands::MudarVendedorExtra1Click() {
    const CurrentOrder o = currentOrder();
    ui::Prompts& prompts = m_list.form().prompts();
    // Without a current order televendas is empty, so that case ends here with the same message.
    if (o.televendas != QLatin1String("SIM")) {
        prompts.information(QStringLiteral("Esse pedido não foi feito pelo TELEVENDAS"));
        return;
    }
    const std::optional<QString> answer =
        prompts.input(QStringLiteral("Mudar Vendedor Extra"), QStringLiteral("Novo Código:"));
    if (!answer)
        return;
    // Other characters are dropped rather than refused, unlike in the client change: "0101 - X"
    // leaves "0101", which is bound as 101.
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
    const QString code = plugin::QueryString(
        m_list.form().AIBZav(), QStringLiteral("select codordem from vendedores where codigo = :xcodigo"),
        {{QStringLiteral("xcodigo"), QVariant::fromValue<qlonglong>(o.vendedor)}});
    // With key 3613103 and codordem 12 the text is "3613103-12". It is built from the current
    // order's client and seller and written to the whole group, and running the command again
    // gives the same text while neither source changes.
    const QString ordem = clientKey(o.cpfCnpj) + QLatin1Char('-') + code;
    exec(QStringLiteral("update pedidos_mestre set ordem_entrega =:xordem_entrega where coddh like :xcoddh"),
         [&o, &ordem](db::TInfoIBQuery& q) {
             q.ParamByName(QStringLiteral("xordem_entrega")).setAsString(ordem);
             q.ParamByName(QStringLiteral("xcoddh")).setAsString(groupKey(o.coddh));
         });
    refresh();
}

} // namespace varnelo::inbox
