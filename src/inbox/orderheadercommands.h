#pragma once
// The header changes of the Movimentação menu: the client, the payment form, the payment term
// (repricing the lines at table prices), the extra seller of a telesales order and the delivery
// order. Each acts on the current order of the order grid; client, extra seller and delivery
// order reach every part of the same handheld order in the current centre's database through the
// group key (the first 18 characters of CODDH), payment form and term the order number alone.
//
// The menu items are made by OrderStatusCommands; this class connects to them. Every value typed
// by the user is bound; each statement is its own committed transaction on the window's
// Qry_Geral / Tr_Geral, so in a change of several statements those already run stay.
//
// Ownership: a child of the order list, which must outlive it. Errors: refusals and "not found"
// answers are information boxes and change nothing; database errors escape to the window's guard.

#include <QChar>
#include <QObject>
#include <QString>
#include <functional>

namespace varnelo::db {
class TInfoIBQuery;
}

namespace varnelo::inbox {

class OrderList;
class OrderStatusCommands;

class OrderHeaderCommands : public QObject {
    Q_OBJECT
public:
    OrderHeaderCommands(OrderList& list, OrderStatusCommands& menu);

    // The commands, as the menu runs them (rights and questions included).
    void MudarCliente1Click();
    void changePaymentForm(const QString& form); // "DP" or "CH"
    void changePaymentTerm(QChar term);          // "1" (cash) to "4" (30/60/90 days)
    void MudarVendedorExtra1Click();
    void AtualizarOrdemdeEntrega1Click();

    // The seven-character client key of a CPF or CNPJ (punctuated or not).
    static QString clientKey(const QString& cpfCnpj);
    // The LIKE pattern of every part of the handheld order of `coddh`.
    static QString groupKey(const QString& coddh);
    // The payment text with every "CH", in any letter case, replaced by `form`.
    static QString paymentText(const QString& pgto, const QString& form);
    // The repricing of an order's lines at the table price of `term`, and the header's totals
    // from its lines; both with the order number bound as xpedido.
    static QString repriceStatement(QChar term);
    static QString totalsStatement();

private:
    struct CurrentOrder {
        qint64 pedido = 0;
        QString coddh;
        qint64 cliente = 0;
        qint64 vendedor = 0;
        QString cpfCnpj;
        QString pgto;
        QString televendas;
    };
    CurrentOrder currentOrder() const;
    bool allowed(const QString& permission, const QString& refusal) const;
    void exec(const QString& sql, const std::function<void(db::TInfoIBQuery&)>& bind);
    void refresh();

    OrderList& m_list;
};

} // namespace varnelo::inbox
