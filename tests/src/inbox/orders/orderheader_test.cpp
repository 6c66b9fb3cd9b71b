/*
 * Runs the menu commands that change an order's client, payment form, payment term, extra seller
 * and delivery order, and checks the result in the database. A test prepares rows through run,
 * addPart or otherCentre, puts the list's cursor on an order with goTo, queues the scripted
 * answers and then triggers the menu action. The answers must be queued first, because the action
 * asks its question while it runs. Results are read back with SQL from pedidos_palm,
 * pedidos_mestre and pedidos_produtos. Several tests also read a part of the same order in the
 * second centre's database, which must stay untouched.
 */
#include "platform/firebird/attachment.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"
#include "platform/text/decimal.h"
#include "src/inbox/orderheadercommands.h"
#include "src/inbox/orderstatuscommands.h"
#include "src/inbox/tinfocddbcombobox.h"
#include "tests/src/inbox/orders/inboxfixture.h"

#include <QAction>
#include <gtest/gtest.h>

using varnelo::inbox::OrderHeaderCommands;
using varnelo::inbox::OrderStatusCommands;
using varnelo::test::InboxFixture;
using varnelo::text::Decimal;
using Kind = varnelo::ui::ScriptedPrompts::Kind;

namespace varnelo {
namespace {

// The first order of the default centre: APTO, seven lines, and a part of the same handheld
// order in the second centre (order 2000001).
constexpr int kOrder = 1000001;
// Stored in the second centre's own database, so it is reached through otherCentre and not through
// the form's connection.
constexpr int kOtherCentrePart = 2000001;

// The header commands take the status commands as an argument, so status must stay declared before
// header: members are initialised in the order of their declaration.
struct HeaderFixture : InboxFixture {
    HeaderFixture()
        : status(new OrderStatusCommands(*list)), header(new OrderHeaderCommands(*list, *status)) {}

    // Ends whatever the general transaction was doing, then runs the statement in a fresh one and
    // commits it. The list does not show the change until it is loaded again, so tests call goTo
    // afterwards.
    void run(const QString& sql) const {
        db::TInfoIBTransaction& tr = form->Tr_Geral();
        db::TInfoIBQuery q(&form->AIBZav(), &tr);
        tr.setActive(false);
        tr.StartWork();
        q.setSQL(sql);
        q.ExecSQL();
        tr.CommitWork();
    }
    // First column of the first row. A statement that finds no row gives an empty string, not a
    // failure.
    QString value(const QString& sql) const { return column(sql).value(0); }
    // A value of the other centre's database; a statement without rows when `write`.
    QString otherCentre(const QString& sql, bool write = false) const {
        // Opens its own connection and transaction for each call and commits before detaching, so
        // each read sees what is committed at that moment. A write, or a read that finds nothing,
        // returns an empty string.
        firebird::Attachment db;
        db.attach(env.demo().centres[1].database, env.demo().user, env.demo().password);
        firebird::Transaction tr(db);
        tr.start();
        firebird::Statement st(tr, sql);
        QString out;
        if (write) {
            st.execute();
        } else {
            st.openCursor();
            if (st.fetch())
                out = st.value(0).toString();
            st.closeCursor();
        }
        tr.commit();
        db.detach();
        return out;
    }
    // Reads the list again before looking for the order, so rows changed by SQL are up to date. A
    // failed ASSERT leaves only this function; the calling test goes on.
    void goTo(int order) {
        list->LoadOrders();
        ASSERT_TRUE(orders().locate("PEDIDO", order)) << order;
    }
    // Another part of the handheld order of `order` in this centre, with its own code suffix,
    // number and client.
    void addPart(int order, int newOrder, const QString& suffix, const QString& client) const {
        // The first 18 characters of coddh are what parts of one handheld order have in common;
        // only the suffix after them differs. The last arg call fills %3 and %4 together, so the
        // text of the suffix is not searched for markers.
        run(QString("insert into pedidos_palm (pedido, coddh, codigo_cliente, data, status, lancado, "
                    "tipo_pedido, "
                    "tipo_cliente, codigo_vendedor, pgto, total, cd, lote_completo) select %2, "
                    "substring(coddh from 1 for 18) || '%3', %4, data, status, lancado, tipo_pedido, "
                    "tipo_cliente, "
                    "codigo_vendedor, pgto, total, cd, lote_completo from pedidos_palm where pedido = %1")
                .arg(order)
                .arg(newOrder)
                .arg(suffix, client));
        // The order needs its row here as well, because the commands write to both tables and the
        // tests compare both.
        run(QString(
                "insert into pedidos_mestre (pedido, data, coddh, cod_cliente, cod_vendedor, vend_extra, "
                "total, "
                "comissao, numero_nfe, baixado, status, autorizacao, impcarreg, ordem_entrega, tipo_pedido) "
                "select %2, data, substring(coddh from 1 for 18) || '%3', %4, cod_vendedor, vend_extra, "
                "total, "
                "comissao, numero_nfe, baixado, status, autorizacao, impcarreg, ordem_entrega, tipo_pedido "
                "from pedidos_mestre where pedido = %1")
                .arg(order)
                .arg(newOrder)
                .arg(suffix, client));
    }
    // The header actions are looked up through the status commands too.
    QAction* item(const char* name) const { return status->item(name); }

    OrderStatusCommands* status;
    OrderHeaderCommands* header;
};

} // namespace
} // namespace varnelo

using varnelo::HeaderFixture;
using varnelo::kOrder;
using varnelo::kOtherCentrePart;

// The expected keys fit one pattern: four groups of three digits, each summed down to one digit
// with 000 counting as 1, then the last two digits, then one more digit. For 12345678000195 the
// groups 123, 456, 780 and 001 give 6, 6, 6, 1, followed by 95 and a final 1. The CPF 12345678909
// is first filled with zeros on the left to 00012345678909, so its key starts with 1.
TEST(OrderHeader, ClientKeyOfCpfAndCnpj) {
    struct Case {
        const char* name;
        const char* cpfCnpj;
        const char* key;
    };
    const Case cases[] = {
        {"CNPJ digits", "12345678000195", "6661951"},
        {"CNPJ punctuated", "12.345.678/0001-95", "6661951"},
        {"CPF filled to fourteen", "123.456.789-09", "1666092"},
        {"empty: every group of zeros becomes 1", "", "1111006"},
        {"no digits at all", "ISENTO", "1111006"},
        {"nines reduced twice (27, then 9)", "99999999999999", "9999990"},
        {"longer than fourteen keeps the first fourteen", "1234567800019577", "6661951"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrderHeaderCommands::clientKey(QString::fromUtf8(c.cpfCnpj)), c.key) << c.name;
}

// No answer is queued, and exactly three boxes are expected for three actions: each command stops
// at its refusal without going on to ask anything.
TEST(OrderHeader, RightsOfTheCentreAreCheckedBeforeAnyQuestion) {
    HeaderFixture f;
    f.goTo(kOrder);
    // The second centre grants neither right.
    auto* ccds = f.ui<varnelo::inbox::TInfoCDDBComboBox>("CCDs");
    const QString other = f.env.demo().centres[1].name;
    ccds->setCurrentIndex(ccds->findText(other));
    ASSERT_TRUE(ccds->selectCentre(other));
    // Loaded again so that the current order belongs to the second centre before its payment text
    // is remembered.
    f.list->LoadOrders();
    ASSERT_FALSE(f.orders().isEmpty());
    const QString pgto = f.orders().fieldByName("PGTO")->asString();
    const int order = f.orders().fieldByName("PEDIDO")->asInteger();
    f.prompts.clear(); // the notice of the centre's shorter date limit

    f.item("MudarCliente1")->trigger();
    f.item("ParaDP1")->trigger();
    f.item("N3060Dias1")->trigger();
    EXPECT_EQ(f.prompts.texts(Kind::Information),
              (QStringList{"Você não tem autorização para mudar o cliente do pedido nesse CD",
                           "Você não tem autorização para mudar o prazo do pedido nesse CD",
                           "Você não tem autorização para mudar o prazo do pedido nesse CD"}));
    EXPECT_EQ(f.prompts.shown().size(), 3u);
    EXPECT_EQ(f.value(QString("select pgto from pedidos_palm where pedido = %1").arg(order)), pgto);
}

TEST(OrderHeader, ClientChangeReachesThePartsOfTheOldClientInThisCentre) {
    HeaderFixture f;
    // Three different clients are needed: the present one, the one to change to, and one that a
    // part has already been moved to.
    const QString oldClient =
        f.value(QString("select codigo_cliente from pedidos_palm where pedido = %1").arg(kOrder));
    const QString newClient =
        f.value(QString("select min(codigo) from clientes where codigo <> %1").arg(oldClient));
    const QString movedClient = f.value(
        QString("select max(codigo) from clientes where codigo not in (%1, %2)").arg(oldClient, newClient));
    // Differs from the next part only in its client, and that decides whether the change reaches
    // it: 1000901 must follow the order and 1000902 must keep its client.
    f.addPart(kOrder, 1000901, "AR", oldClient);   // a part of the same order, same client
    f.addPart(kOrder, 1000902, "CO", movedClient); // a part already moved to another client
    const QString otherBefore = f.otherCentre(
        QString("select cod_cliente from pedidos_mestre where pedido = %1").arg(kOtherCentrePart));
    // The remote part starts with the old client as well, so finding it unchanged at the end shows
    // that the command stays within this centre, not merely that the client did not match.
    ASSERT_EQ(otherBefore, oldClient); // the demo's part of the same handheld order
    f.goTo(kOrder);

    // Cancel, no digits, a code mixed with letters, an unknown client: nothing changes.
    f.prompts.cancelInput();
    f.item("MudarCliente1")->trigger();
    f.prompts.answerInput("abc");
    f.item("MudarCliente1")->trigger();
    f.prompts.answerInput("12a");
    f.item("MudarCliente1")->trigger();
    f.prompts.answerInput("987654321");
    f.item("MudarCliente1")->trigger();
    EXPECT_EQ(
        f.prompts.informations(),
        (QStringList{"Código do cliente inválido", "Código do cliente inválido", "Cliente não encontrado"}));
    // The first box is the cancelled input; shown() keeps inputs and messages alike, in the order
    // they appeared.
    const auto& box = f.prompts.shown().front();
    EXPECT_EQ(box.kind, Kind::Input);
    EXPECT_EQ(box.caption, "Mudar Cliente");
    EXPECT_EQ(box.text, "Novo código do cliente");
    EXPECT_TRUE(box.initialText.isEmpty());
    EXPECT_EQ(f.value(QString("select codigo_cliente from pedidos_palm where pedido = %1").arg(kOrder)),
              oldClient);

    f.prompts.clear();
    // The space in front of the code is accepted, unlike the letter in "12a".
    f.prompts.answerInput(" " + newClient);
    f.item("MudarCliente1")->trigger();
    EXPECT_EQ(f.prompts.informations(),
              QStringList{"Verifique o mesmo pedido em outros CDs em caso de existência"});
    // Both tables are checked for both parts. The fields are joined into one text, and in SQL a
    // null in any of them makes the whole text null, so a field left unset fails the comparison
    // too.
    for (int order : {kOrder, 1000901}) {
        EXPECT_EQ(
            f.value(QString("select codigo_cliente || ' ' || status from pedidos_palm where pedido = %1")
                        .arg(order)),
            newClient + " ANALISANDO")
            << order;
        EXPECT_EQ(
            f.value(QString("select cod_cliente || ' ' || status || ' ' || autorizacao from pedidos_mestre "
                            "where pedido = %1")
                        .arg(order)),
            newClient + " ANALISE CLIENTE ALTERADO")
            << order;
    }
    EXPECT_EQ(f.value("select codigo_cliente from pedidos_palm where pedido = 1000902"), movedClient);
    EXPECT_EQ(f.value("select cod_cliente from pedidos_mestre where pedido = 1000902"), movedClient);
    EXPECT_EQ(f.otherCentre(
                  QString("select cod_cliente from pedidos_mestre where pedido = %1").arg(kOtherCentrePart)),
              oldClient);
    EXPECT_EQ(f.otherCentre(
                  QString("select codigo_cliente from pedidos_palm where pedido = %1").arg(kOtherCentrePart)),
              oldClient);
}

// Each case starts from a known text in the order and a different one in its lines, then counts
// the lines that carry the expected text. In "Ch-30/60CH" both occurrences are replaced, whatever
// their case, giving "DP-30/60DP".
TEST(OrderHeader, PaymentFormReplacesChAndCopiesTheTextToEveryLine) {
    HeaderFixture f;
    // Kept as a statement rather than a number, so the count is read afresh at each comparison.
    const QString lines = QString("select count(*) from pedidos_produtos where cod_pedido = %1").arg(kOrder);
    ASSERT_GT(f.value(lines).toInt(), 1);
    const auto linesWith = [&f](const QString& pgto) {
        return f.value(QString("select count(*) from pedidos_produtos where cod_pedido = %1 and pgto = '%2'")
                           .arg(kOrder)
                           .arg(pgto));
    };
    struct Case {
        const char* name;
        const char* item;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"CH in any case to DP", "ParaDP1", "Ch-30/60CH", "DP-30/60DP"},
        {"no CH: unchanged, still copied to the lines", "ParaDP1", "30/60/90DP", "30/60/90DP"},
        {"Para CH leaves the text", "ParaCH1", "CH-30DP", "CH-30DP"},
    };
    for (const Case& c : cases) {
        f.run(QString("update pedidos_palm set pgto = '%1' where pedido = %2").arg(c.before).arg(kOrder));
        // A text that no case expects. Without it the second case, where the order's own text does
        // not change, could not show that the lines were written.
        f.run(QString("update pedidos_produtos set pgto = 'OUTRO' where cod_pedido = %1").arg(kOrder));
        f.goTo(kOrder);
        f.prompts.answerYes();
        f.item(c.item)->trigger();
        EXPECT_EQ(f.prompts.shown().back().text,
                  "Deseja realmente trocar a forma de pagamento desse pedido?");
        EXPECT_EQ(f.value(QString("select pgto from pedidos_palm where pedido = %1").arg(kOrder)), c.after)
            << c.name;
        // Equal counts mean that every line of the order got the text, not just some of them.
        EXPECT_EQ(linesWith(c.after), f.value(lines)) << c.name;
    }
    // No ends.
    f.goTo(kOrder);
    // The last case left CH-30DP in the lines. Para DP would turn it into DP-30DP, so finding the
    // old text in all of them shows that No writes nothing.
    f.prompts.answerNo();
    f.item("ParaDP1")->trigger();
    EXPECT_EQ(linesWith("CH-30DP"), f.value(lines));
}

TEST(OrderHeader, PaymentTermRepricesTheLinesAndTheTotals) {
    HeaderFixture f;
    const QString pgto = f.value(QString("select pgto from pedidos_palm where pedido = %1").arg(kOrder));
    // A line whose product is not in the product table keeps its price and term.
    f.run(QString(
              "insert into pedidos_produtos (cod_pedido, sequencia, codigo, codigo_referencia, nome, "
              "tipo_pagamento, "
              "quantidade, valor_unitario, valor_original, comissao, pgto) values (%1, 99, 4999999, 4999999, "
              "'SEM CADASTRO', '1', 3, 10.1250, 10.1250, 5, '%2')")
              .arg(kOrder)
              .arg(pgto));
    f.goTo(kOrder);
    // Moved off the first row so that a reload returning to the top would be noticed.
    f.orders().setRecNo(2);
    f.prompts.answerNo();
    f.item("N3060Dias1")->trigger();
    EXPECT_EQ(f.orders().recNo(), 2); // no refresh either
    // The cursor was left on the second record, so the order has to be found again before the
    // command is confirmed.
    f.goTo(kOrder);
    f.prompts.answerYes();
    f.item("N3060Dias1")->trigger();
    EXPECT_EQ(f.prompts.shown().back().text, "Deseja realmente trocar o prazo desse pedido? Os preços serão "
                                             "atualizados para os preços de tabela.");

    // Every priced line at the table price of term 3, sold and table price alike.
    const QStringList rows = f.column(
        QString(
            "select l.sequencia || ';' || l.quantidade || ';' || coalesce(cast(l.valor_unitario as "
            "varchar(30)), '-') || ';' || coalesce(cast(l.valor_original as varchar(30)), '-') || ';' || "
            "l.tipo_pagamento || ';' || "
            "cast(l.comissao as varchar(30)) || ';' || coalesce(cast(p.veldra3 as varchar(30)), '-') from "
            "pedidos_produtos l left join produtos p on p.codigo = l.codigo where l.cod_pedido = %1")
            .arg(kOrder));
    // The order's seven lines and the one added above.
    ASSERT_GE(rows.size(), 8);
    Decimal total, commission;
    for (const QString& row : rows) {
        const QStringList v = row.split(';');
        ASSERT_EQ(v.size(), 7) << row.toStdString();
        ASSERT_NE(v[2], "-") << "line without a price: " << row.toStdString();
        const Decimal price = Decimal::parse(v[2]);
        // Only the price and term of this line are left alone; it still counts in both totals. Its
        // share is 3 × 10.125 = 30.375, with a commission of 5 per cent, 1.51875.
        if (v[0] == "99") {
            EXPECT_EQ(price, Decimal::parse(u"10.125"));
            EXPECT_EQ(v[4], "1");
        } else {
            EXPECT_EQ(price, Decimal::parse(v[6])) << row.toStdString();
            EXPECT_EQ(Decimal::parse(v[3]), price) << row.toStdString();
            EXPECT_EQ(v[4], "3") << row.toStdString();
        }
        // The expected totals are worked out from the lines as they now stand, in decimal
        // arithmetic, so there is no binary rounding error to allow for.
        const Decimal amount = Decimal::fromInteger(v[1].toLongLong()) * price;
        total += amount;
        commission += (amount * Decimal::parse(v[5])).divided(100, 10);
    }
    const QStringList header = f.value(QString("select cast(total as varchar(30)) || ';' || cast(comissao as "
                                               "varchar(30)) from pedidos_mestre where pedido = %1")
                                           .arg(kOrder))
                                   .split(';');
    EXPECT_EQ(Decimal::parse(header[0]), total);
    EXPECT_EQ(Decimal::parse(header[1]), commission.rescaled(4, varnelo::text::Rounding::HalfUp));
    // Changing the term reprices the order but leaves its payment text as it was.
    EXPECT_EQ(f.value(QString("select pgto from pedidos_palm where pedido = %1").arg(kOrder)), pgto);

    // A header without lines totals 0.
    f.goTo(1000012);
    f.prompts.answerYes();
    f.item("AVista1")->trigger();
    EXPECT_EQ(f.value("select cast(total as varchar(30)) || ' ' || cast(comissao as varchar(30)) from "
                      "pedidos_mestre where pedido = 1000012"),
              "0.0000 0.0000");
}

TEST(OrderHeader, ExtraSellerOnlyForTelesalesOrders) {
    HeaderFixture f;
    f.goTo(kOrder);
    // The first half of the test needs an order that does not count as telesales.
    ASSERT_NE(f.orders().fieldByName("TELEVENDAS")->asString(), "SIM");
    f.item("MudarVendedorExtra1")->trigger();
    ASSERT_EQ(f.prompts.shown().size(), 1u); // refused before any input
    EXPECT_EQ(f.prompts.shown()[0].kind, Kind::Information);
    EXPECT_EQ(f.prompts.shown()[0].text, "Esse pedido não foi feito pelo TELEVENDAS");

    // The order of a telesales seller, with a second part in this centre.
    f.addPart(kOrder, 1000901, "AR",
              f.value(QString("select codigo_cliente from pedidos_palm where pedido = %1").arg(kOrder)));
    // Seller 801 is what makes the list show SIM in TELEVENDAS for both parts.
    f.run("update pedidos_palm set codigo_vendedor = 801 where pedido in (1000001, 1000901)");
    // Cleared in each part, here and in the other centre, so that the 0 read later can only mean
    // that nothing was written.
    f.run("update pedidos_mestre set vend_extra = null where pedido in (1000001, 1000901)");
    f.otherCentre(
        QString("update pedidos_mestre set vend_extra = null where pedido = %1").arg(kOtherCentrePart), true);
    f.goTo(kOrder);
    ASSERT_EQ(f.orders().fieldByName("TELEVENDAS")->asString(), "SIM");
    const QString extra = "select coalesce(vend_extra, 0) from pedidos_mestre where pedido = ";
    f.prompts.clear();
    f.prompts.cancelInput();
    f.item("MudarVendedorExtra1")->trigger();
    f.prompts.answerInput("xyz");
    f.item("MudarVendedorExtra1")->trigger();
    EXPECT_EQ(f.value(extra + "1000001"), "0");
    // Two input boxes and nothing else: an entry without digits is dropped silently, where the
    // client change shows a message.
    ASSERT_EQ(f.prompts.shown().size(), 2u);
    EXPECT_EQ(f.prompts.shown()[0].caption, "Mudar Vendedor Extra");
    EXPECT_EQ(f.prompts.shown()[0].text, "Novo Código:");

    // Only the digits are kept, so "8a0-2" becomes 802. The client change refuses such mixed input
    // instead.
    f.prompts.answerInput("8a0-2");
    f.item("MudarVendedorExtra1")->trigger();
    EXPECT_EQ(f.value(extra + "1000001"), "802");
    EXPECT_EQ(f.value(extra + "1000901"), "802");
    // The part in the other centre is not reached, although it belongs to the same handheld order.
    EXPECT_EQ(f.otherCentre(QString("select coalesce(vend_extra, 0) from pedidos_mestre where pedido = %1")
                                .arg(kOtherCentrePart)),
              "0");
}

TEST(OrderHeader, DeliveryOrderFromTheClientKeyAndTheSellerCode) {
    HeaderFixture f;
    f.addPart(kOrder, 1000901, "AR",
              f.value(QString("select codigo_cliente from pedidos_palm where pedido = %1").arg(kOrder)));
    // A marker that the command cannot produce, so both a row that was rewritten and one that was
    // left alone can be recognised.
    f.run(QString("update pedidos_mestre set ordem_entrega = 'ANTES' where pedido in (%1, 1000901)")
              .arg(kOrder));
    f.otherCentre(
        QString("update pedidos_mestre set ordem_entrega = 'ANTES' where pedido = %1").arg(kOtherCentrePart),
        true);
    f.goTo(kOrder);
    const QString seller = f.orders().fieldByName("CODIGO_VENDEDOR")->asString();
    const QString code = f.value("select codordem from vendedores where codigo = " + seller);
    // An empty code would make the expected text end in a bare dash and weaken the comparison.
    ASSERT_FALSE(code.isEmpty());
    // The key comes from the same function as the command's, whose own results are pinned by the
    // first test; here only the joining with the seller's code and the rows reached are checked.
    const QString key = OrderHeaderCommands::clientKey(f.orders().fieldByName("CPF_CNPJ")->asString());

    f.item("AtualizarOrdemdeEntrega1")->trigger();
    EXPECT_TRUE(f.prompts.shown().empty()); // no question
    for (int order : {kOrder, 1000901})
        EXPECT_EQ(f.value(QString("select ordem_entrega from pedidos_mestre where pedido = %1").arg(order)),
                  key + "-" + code)
            << order;
    EXPECT_EQ(
        f.otherCentre(
            QString("select ordem_entrega from pedidos_mestre where pedido = %1").arg(kOtherCentrePart)),
        "ANTES");

    // A client without CPF or CNPJ.
    f.run(
        QString(
            "update clientes set cpf_cnpj = '' where codigo = (select codigo_cliente from pedidos_palm where "
            "pedido = %1)")
            .arg(kOrder));
    // Loaded again because the client's number is a field of the list, which still holds the old
    // value. An empty one gives the key 1111006, as in the first test.
    f.goTo(kOrder);
    f.item("AtualizarOrdemdeEntrega1")->trigger();
    EXPECT_EQ(f.value(QString("select ordem_entrega from pedidos_mestre where pedido = %1").arg(kOrder)),
              "1111006-" + code);

    // With no order listed nothing is written (the key "%" would reach every order).
    const QString before =
        f.value("select count(*) from pedidos_mestre where ordem_entrega = '1111006-" + code + "'");
    // Searching for order number 1 leaves the list empty, which the check below confirms before
    // the command is triggered.
    f.ui<QComboBox>("CTipos")->setCurrentText("PEDIDO");
    f.ui<QLineEdit>("ETipo")->setText("1");
    f.list->LoadOrders();
    ASSERT_TRUE(f.orders().isEmpty());
    f.item("AtualizarOrdemdeEntrega1")->trigger();
    // Counted over the whole table, as there is no current order whose row could be compared.
    EXPECT_EQ(f.value("select count(*) from pedidos_mestre where ordem_entrega = '1111006-" + code + "'"),
              before);
}
