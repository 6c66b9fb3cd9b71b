// The statements the order inbox runs against the demo data: each must run without error, and
// where the demo data guarantees rows, find them. The order list, the cancelled orders and the
// status commands come from the inbox's own builders; the others are written as their windows
// write them. Every statement runs in its own transaction, rolled back afterwards, so the rows
// stay as generated.

#include "platform/firebird/databaseerror.h"
#include "schematestdb.h"
#include "src/inbox/orderlistquery.h"
#include "src/inbox/orderstatuscommands.h"
#include "src/inbox/selectionlist.h"

#include <QDateTime>
#include <QSet>
#include <gtest/gtest.h>

namespace varnelo::schema::test {
namespace {

using firebird::Attachment;
using firebird::Statement;
using firebird::Transaction;
using inbox::OrderFilters;
using inbox::OrderListQuery;

// A statement with its values and the least number of rows it must find. run decides from the kind
// of statement which of the two counts applies. A minimum of 0 checks only that the statement runs
// without an error.
struct Case {
    const char* name;
    QString sql;
    QVariantMap params; // by name, without the colon
    int minRows = 0;    // selects: rows at least; other statements: rows affected at least
};

// Order numbers of the fixed first orders of every centre (see the demo generator).
struct Sample {
    int pedido; // index 0: APTO with lines in every band
    QString coddh;
    int cliente;
    int vendedor;
    int supervisor;
    // The product a line refers to. It can differ from codigo below, the code of the price band,
    // and the cases use each where the inbox statement asks for it: stock and shortages by this
    // one, changes to a line by the other.
    int produto; // a line's CODIGO_REFERENCIA
    // Together with tipoPagamento, pedido and codigo this addresses one line, so all four have to
    // come from the same line.
    int sequencia;
    QString tipoPagamento;
    int codigo; // that line's CODIGO
    int troca;  // index 12: exchange order
    // The full code of the exchange order. The rows of trocas are found by its first 18
    // characters, so the cases that delete from trocas cut it with left(18), while the editor
    // query compares the full code with the header.
    QString trocaCoddh;
    int carregamento; // the open load of index 7
    // Three values of one title; the title deletion needs all of them to match the same row.
    QString nossoNumero, cpfCnpj, coddhPedido;
};

// For statements that carry the date in their text and not as a parameter. It is written month
// first and in quotes, so the reference date becomes '12/23/2026'.
QString d(const QDate& date) {
    return QLatin1Char('\'') + date.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
}

// Thirty days take in the order whose note is longer than 3000 characters (16 days back).
const QDate kFirstDate = kReference.addDays(-30);

// Turns the builder's list of pairs into the map from which run and rowsOf bind. The map sorts by
// name, which does no harm because the values are bound by name; for a name that came twice the
// last value would remain.
QVariantMap paramsOf(const OrderListQuery::Statement& st) {
    QVariantMap out;
    for (const auto& [name, value] : st.params)
        out.insert(name, value);
    return out;
}

// The order list as the inbox builds it for these filters, over the 30 days up to the reference
// date unless the filters say otherwise.
Case orderList(const char* name, OrderFilters f, int minRows) {
    // An invalid date means that the case did not set one. The filters come in by value, so
    // filling them in here does not change the caller's. The period becomes 2026-11-23 to
    // 2026-12-23.
    if (!f.data1.isValid())
        f.data1 = kFirstDate;
    if (!f.data2.isValid())
        f.data2 = kReference;
    const OrderListQuery::Statement st = OrderListQuery::build(f);
    return {name, st.sql, paramsOf(st), minRows};
}

// Used by the first case only. The others start from an empty OrderFilters and so leave these two
// fields at their own defaults.
OrderFilters windowDefaults() {
    OrderFilters f;
    f.lancado = QStringLiteral("NÃO");
    f.baixado = QStringLiteral("NÃO");
    return f;
}

// The cases do not depend on their sequence, because run rolls each one back. The deletion of all
// lines of an order can therefore stand after the deletion of one line and still expect all six. A
// new case must not count on the effect of an earlier one.
QVector<Case> cases(const Sample& s) {
    // The first 18 characters name the whole handheld order, so with % behind them the pattern
    // reaches all its parts: 201305151430051234VE becomes 201305151430051234%.
    const QString group = s.coddh.left(18) + QLatin1Char('%');
    // The cases address other fixed orders by their distance from the first one: + 5 for the WMS
    // rows, + 6 for an order with warehouse work that can be added to a load, + 7 for one that is
    // already in a lot. These distances must agree with the rows the demo generator writes.
    const QString orders =
        QStringLiteral("select cod_vendedor, pedido, tipo_pedido from pedidos_mestre where pedido in (%1,%2)")
            .arg(s.pedido)
            .arg(s.pedido + 6);
    // The same form as routeText in the procedure tests produces: one select per city joined by
    // union, the apostrophe doubled within its literal.
    const QString route = QStringLiteral("select cast(1 as integer) as ordem, cast('AL' as varchar(2)) as "
                                         "uf, cast('OLHO D''ÁGUA DAS FLORES' as varchar(30)) "
                                         "as cidade from rdb$database union select cast(2 as integer) as "
                                         "ordem, cast('AL' as varchar(2)) as uf, "
                                         "cast('MACEIÓ' as varchar(30)) as cidade from rdb$database ");

    // A minimum of 1 says little where the select is a bare count, sum or max: such a query
    // returns one row even when nothing matches. "New load number" passes for this reason although
    // the load made by the case before it was rolled back. For plain selects, updates and deletes
    // the minimum does require matching rows, as in "editor exchanges" with two. "Load procedure"
    // has 0 because the test does not rely on a row count from a procedure call.
    return {
        // The order list and its filters.
        orderList("order list, default filters", windowDefaults(), 5),
        [] {
            // The filters are filled in field by field, so each case of this kind is a lambda
            // called on the spot, which gives the list a finished Case.
            OrderFilters f;
            f.ie = QStringLiteral("SIM");
            f.allStatuses = false;
            // The list is set together with allStatuses = false, so that this case runs the query
            // with named statuses.
            f.statuses = QStringList{"APTO", "IMPRESSO", "CARREGADO"};
            return orderList("order list, tax included and status list with the load date", f, 1);
        }(),
        [] {
            OrderFilters f;
            f.ie = QStringLiteral("NÃO");
            return orderList("order list, not tax included", f, 1);
        }(),
        [&s] {
            // Five restrictions at once may leave no order in the generated data, so the minimum
            // is 0. The case checks that the conditions and their parameters fit together in one
            // statement.
            OrderFilters f;
            f.seller = s.vendedor;
            f.extraSeller = true;
            f.supervisor = s.supervisor;
            f.tipo = QStringLiteral("VENDA");
            f.pgto = QStringLiteral("DP");
            return orderList("order list, seller or extra seller, supervisor, type, payment", f, 0);
        }(),
        [&s] {
            OrderFilters f;
            // With the seller as the only restriction there must be a row, because the number was
            // read from an existing order.
            f.seller = s.vendedor;
            return orderList("order list, seller", f, 1);
        }(),
        [] {
            OrderFilters f;
            // The status list stays empty, as when the user has ticked none. The builder must
            // still produce valid SQL, since an empty "in ()" would be a syntax error; finding no
            // rows is accepted.
            f.allStatuses = false;
            return orderList("order list, no status checked", f, 0);
        }(),
        [&s] {
            OrderFilters f;
            f.searchKind = QStringLiteral("CLIENTE");
            // The search text is a string for numbers too, as typed in the search field.
            f.searchText = QString::number(s.cliente);
            return orderList("order list, by client", f, 1);
        }(),
        [&s] {
            OrderFilters f;
            f.searchKind = QStringLiteral("PEDIDO");
            f.searchText = QString::number(s.pedido);
            return orderList("order list, by order", f, 1);
        }(),
        [] {
            OrderFilters f;
            // No search text is given here, and none in the invoice case below, yet both must find
            // a row. The search kind alone must not exclude all orders.
            f.searchKind = QStringLiteral("ORD ENTREGA");
            return orderList("order list, by delivery order", f, 1);
        }(),
        [] {
            OrderFilters f;
            f.searchKind = QStringLiteral("NF-E");
            return orderList("order list, by invoice", f, 1);
        }(),
        [&s] {
            // The entry goes through SelectionList, and its condition is handed to the filters as
            // it is. The case thus checks that the text made by one class fits into the statement
            // made by the other.
            inbox::SelectionList selection;
            selection.toggle(s.coddh, s.cliente, s.pedido, kReference);
            OrderFilters f;
            f.selection = selection.condition();
            return orderList("order list, selection", f, 1);
        }(),
        [] {
            // A seller of -1 stands for no restriction by seller; the case after this one passes a
            // real number.
            const OrderListQuery::Statement st = OrderListQuery::cancelled(kFirstDate, kReference, -1);
            return Case{"cancelled orders", st.sql, paramsOf(st), 1};
        }(),
        [&s] {
            const OrderListQuery::Statement st =
                OrderListQuery::cancelled(kFirstDate, kReference, s.vendedor);
            // This seller need not have a cancelled order in the period, so the minimum is 0 here
            // and 1 for all sellers above.
            return Case{"cancelled orders of a seller", st.sql, paramsOf(st), 0};
        }(),
        {"seller cache",
         QStringLiteral("select distinct codigo, nome, funcao, cod_fornecedor from vendedores\nwhere ativo = "
                        "'SIM'\norder by nome"),
         {},
         5},
        {"seller name",
         QStringLiteral("select nome from vendedores where codigo = :XCODIGO"),
         {{"XCODIGO", s.vendedor}},
         1},
        {"centre checklist", QStringLiteral("select descricao, padrao from cds"), {}, 3},
        // Status workflow and header changes.
        {"launch", inbox::OrderStatusCommands::launchStatement(), {{"XPEDIDO", s.pedido}}, 1},
        {"status SEPARADO",
         inbox::OrderStatusCommands::statusStatement("SEPARADO"),
         {{"XPEDIDO", s.pedido}},
         1},
        {"status EMBALADO",
         inbox::OrderStatusCommands::statusStatement("EMBALADO"),
         {{"XPEDIDO", s.pedido}},
         1},
        {"status ENT.BALCAO",
         inbox::OrderStatusCommands::statusStatement("ENT.BALCAO"),
         {{"XPEDIDO", s.pedido}},
         1},
        {"print count",
         QStringLiteral(
             "update pedidos_mestre set impcarreg = coalesce(impcarreg, 0) + 1 where pedido = :XPEDIDO"),
         {{"XPEDIDO", s.pedido}},
         1},
        {"client exists",
         QStringLiteral("select count(*) from clientes where codigo = :XCODIGO"),
         {{"XCODIGO", s.cliente}},
         1},
        {"client change, handheld",
         QStringLiteral("update pedidos_palm set codigo_cliente = :xnovo, status = 'ANALISANDO' "
                        "where coddh like :xcoddh and codigo_cliente = :xatual"),
         {{"xnovo", s.cliente + 1}, {"xcoddh", group}, {"xatual", s.cliente}},
         1},
        {"client change, header",
         QStringLiteral(
             "update pedidos_mestre set cod_cliente = :xnovo, status = 'ANALISE', "
             "autorizacao = 'CLIENTE ALTERADO' where coddh like :xcoddh and cod_cliente = :xatual"),
         {{"xnovo", s.cliente + 1}, {"xcoddh", group}, {"xatual", s.cliente}},
         1},
        {"payment form, handheld",
         QStringLiteral("update pedidos_palm set pgto =:xpgto where pedido =:xpedido"),
         {{"xpgto", QStringLiteral("30/60/90DP")}, {"xpedido", s.pedido}},
         1},
        {"payment form, lines",
         QStringLiteral("update pedidos_produtos set pgto =:xpgto where cod_pedido =:xpedido"),
         {{"xpgto", QStringLiteral("30/60/90DP")}, {"xpedido", s.pedido}},
         1},
        {"payment term, reprice",
         QStringLiteral("update pedidos_produtos set   valor_unitario = (select veldra3 from produtos where "
                        "codigo = pedidos_produtos.codigo),   valor_original = (select veldra3 from "
                        "produtos where codigo = pedidos_produtos.codigo),   tipo_pagamento = '3'  "
                        "where cod_pedido =:xpedido"),
         {{"xpedido", s.pedido}},
         1},
        {"header totals",
         QStringLiteral("update pedidos_mestre set  total = (select sum(quantidade * valor_unitario) from "
                        "pedidos_produtos where cod_pedido = pedidos_mestre.pedido),  comissao = (select "
                        "sum(quantidade * valor_unitario * comissao / 100) from pedidos_produtos where "
                        "cod_pedido = pedidos_mestre.pedido)  where pedido =:xpedido"),
         {{"xpedido", s.pedido}},
         1},
        {"extra seller",
         QStringLiteral("update pedidos_mestre set vend_extra =:xvend_extra where coddh like :xcoddh"),
         {{"xvend_extra", 801}, {"xcoddh", group}},
         1},
        {"delivery code",
         QStringLiteral("select codordem from vendedores where codigo = %1").arg(s.vendedor),
         {},
         1},
        {"delivery order",
         QStringLiteral("update pedidos_mestre set ordem_entrega =:xordem_entrega where coddh like :xcoddh"),
         {{"xordem_entrega", QStringLiteral("6661951-03")}, {"xcoddh", group}},
         1},
        // The order editor and the stock return.
        {"editor lines",
         QStringLiteral(
             "SELECT CODIGO, CODIGO_REFERENCIA, NOME, FABRICANTE, TIPO, COR, TIPO_PAGAMENTO, QUANTIDADE, "
             "VALOR_UNITARIO, VALOR_ORIGINAL, SEQUENCIA, (QUANTIDADE * VALOR_UNITARIO) AS TOTAL, "
             "(QUANTIDADE * (VALOR_UNITARIO - VALOR_ORIGINAL)) AS DIFERENCA FROM PEDIDOS_PRODUTOS "
             "WHERE COD_PEDIDO = :XCOD_PEDIDO ORDER BY SEQUENCIA"),
         {{"XCOD_PEDIDO", s.pedido}},
         6},
        {"editor exchanges",
         QStringLiteral(
             "select trocas.pedido, trocas.nfe, produtos.codigo, produtos.codigo_referencia, produtos.nome, "
             "produtos.fabricante, produtos.tipo, produtos.cor, trocas.quantidade, trocas.valor_unitario, "
             "(trocas.quantidade * trocas.valor_unitario) as total from produtos, trocas, pedidos_mestre "
             "where (pedidos_mestre.coddh like trocas.coddh||'%') and (produtos.codigo = trocas.codigo) "
             "and (pedidos_mestre.coddh =:xcoddh) order by 1, 2, 3"),
         {{"xcoddh", s.trocaCoddh}},
         2},
        {"editor header totals",
         QStringLiteral("update pedidos_mestre set total = (select sum(quantidade * valor_unitario) from "
                        "pedidos_produtos where cod_pedido = %1), comissao = (select sum(quantidade * "
                        "valor_unitario * comissao/100) from pedidos_produtos where cod_pedido = %1) "
                        "where pedido = %1")
             .arg(s.pedido),
         {},
         1},
        {"load-state guard",
         QStringLiteral(
             "select count(lotes_pedidos.pedido) as qtd from lotes_mestre, lotes_pedidos where "
             "(lotes_mestre.numero = lotes_pedidos.num_lote) and (lotes_mestre.status <> 'ABERTURA') "
             "and (lotes_pedidos.pedido = %1)")
             .arg(s.pedido),
         {},
         1},
        {"invoice guard",
         QStringLiteral("select numero_nfe from pedidos_mestre where pedido = %1").arg(s.pedido),
         {},
         1},
        {"balance", QStringLiteral("select * from saldo_pedido(:xcoddh)"), {{"xcoddh", s.coddh}}, 1},
        {"deletion note",
         QStringLiteral("update pedidos_palm set obs = obs || :xnota where pedido = :xpedido"),
         {{"xnota", QStringLiteral("Cód: %1 - Qtd Exc.: 2: CLIENTE DESISTIU DO ITEM;").arg(s.produto)},
          {"xpedido", s.pedido}},
         1},
        {"quantity decrease, stock",
         QStringLiteral(
             "update produtos set e_neutro = 0, estoque_atual = estoque_atual + 2 where codigo = %1")
             .arg(s.produto),
         {},
         1},
        {"quantity decrease, line",
         QStringLiteral(
             "update pedidos_produtos set quantidade = :xquantidade where sequencia = :xsequencia "
             "and tipo_pagamento = :xtipo_pagamento and cod_pedido = :xcod_pedido and codigo = :xcodigo"),
         {{"xquantidade", 1},
          {"xsequencia", s.sequencia},
          {"xtipo_pagamento", s.tipoPagamento},
          {"xcod_pedido", s.pedido},
          {"xcodigo", s.codigo}},
         1},
        {"line deletion",
         QStringLiteral("delete from pedidos_produtos where sequencia = :xsequencia and tipo_pagamento = "
                        ":xtipo_pagamento "
                        "and cod_pedido = :xcod_pedido and codigo = :xcodigo"),
         {{"xsequencia", s.sequencia},
          {"xtipo_pagamento", s.tipoPagamento},
          {"xcod_pedido", s.pedido},
          {"xcodigo", s.codigo}},
         1},
        {"exchange deletion",
         QStringLiteral(
             "delete from trocas where coddh = :xcoddh and codigo = (select first 1 codigo from trocas "
             "where pedido = :xpedido) and pedido = :xpedido"),
         {{"xcoddh", s.trocaCoddh.left(18)}, {"xpedido", s.troca}},
         1},
        {"order deletion reason",
         QStringLiteral("update pedidos_mestre set obs = :xobs where pedido = :xpedido"),
         {{"xobs", QStringLiteral("CLIENTE CANCELOU O PEDIDO POR TELEFONE")}, {"xpedido", s.pedido}},
         1},
        {"order deletion, lines",
         QStringLiteral("delete from pedidos_produtos where cod_pedido = %1").arg(s.pedido),
         {},
         6},
        {"order deletion, header",
         QStringLiteral("delete from pedidos_mestre where pedido = %1").arg(s.pedido),
         {},
         1},
        {"order deletion, lots",
         QStringLiteral("delete from lotes_pedidos where pedido = %1").arg(s.pedido + 7),
         {},
         1},
        {"order deletion, exchanges",
         QStringLiteral("delete from trocas where coddh = :xcoddh"),
         {{"xcoddh", s.trocaCoddh.left(18)}},
         2},
        {"stock return",
         QStringLiteral(
             "update produtos set estoque_atual = estoque_atual + 3, e_neutro = 1 where codigo = %1")
             .arg(s.produto),
         {},
         1},
        {"stock entry",
         QStringLiteral(
             "insert into entradas(data, codpro, quant, nf, obs, usuario) values(current_date, %1, 3, %2, "
             "'COM RETORNO AO ESTOQUE', current_user)")
             .arg(s.produto)
             .arg(s.pedido),
         {},
         1},
        // Loads and lots.
        {"load, add order",
         QStringLiteral(
             "select pedidos_mestre.pedido, pedidos_mestre.tipo_pedido, pedidos_mestre.data, "
             "clientes.nome_razao, "
             "vendedores.nome, clientes.cidade, clientes.uf, sum(pedidos_produtos.quantidade * "
             "pedidos_produtos.valor_unitario) as total from pedidos_mestre, pedidos_produtos, clientes, "
             "vendedores, pedidos_palm where pedidos_produtos.cod_pedido = pedidos_mestre.pedido and "
             "clientes.codigo = pedidos_mestre.cod_cliente and vendedores.codigo = "
             "pedidos_mestre.cod_vendedor "
             "and pedidos_palm.pedido = pedidos_mestre.pedido and pedidos_mestre.baixado =:xbaixado and "
             "pedidos_mestre.pedido =:xpedido group by 1, 2, 3, 4, 5, 6, 7"),
         {{"xbaixado", QStringLiteral("NÃO")}, {"xpedido", s.pedido + 6}},
         1},
        {"drivers", QStringLiteral("select nome from motorista where ativo = 'SIM' order by nome"), {}, 3},
        {"vehicles", QStringLiteral("select placa from veiculos"), {}, 3},
        {"order in another load",
         QStringLiteral("select count(pedido) from lotes_pedidos where pedido = %1").arg(s.pedido + 7),
         {},
         1},
        {"load procedure",
         QStringLiteral("execute procedure p_carregamento1(:xcarregamento, :xmotorista, :xveiculo, "
                        ":xdata_saida, :xprevisao, "
                        ":xkm_inicial, :xvale_viagem, :xpedidos, :xroteamento, :xfechado)"),
         {{"xcarregamento", 0},
          {"xmotorista", QStringLiteral("GENIVALDO LIMA")},
          {"xveiculo", QStringLiteral("ABC1D23")},
          {"xdata_saida", QDateTime(kReference, QTime(0, 0))},
          {"xprevisao", QDateTime(kReference.addDays(2), QTime(0, 0))},
          {"xkm_inicial", 123456},
          {"xvale_viagem", 150.0},
          {"xpedidos", orders},
          {"xroteamento", route},
          {"xfechado", QStringLiteral("NÃO")}},
         0},
        {"new load number",
         QStringLiteral("select max(carregamento) from lotes_mestre where motorista = 'GENIVALDO LIMA' and "
                        "fechado = 'NÃO' "
                        "and veiculo = 'ABC1D23' and data_saida = %1 and km_inicial = 123456")
             .arg(d(kReference)),
         {},
         1},
        {"voucher posting",
         QStringLiteral(
             "insert into caixaempresarial (DATA, DATA_HORA, USUARIO, DEB_CRE, DESPESA, VALOR, DESCRICAO, "
             "MOVIMENTO, "
             "ORIGEM, NF, COD_FORNECEDOR, ANTECIPADO, DOCUMENTO, TPPAGTO, FECHADO, CODDH, CENTRO_CUSTO, "
             "PREST, "
             "PEDIDO, NOME_BANCO, AGENCIA, CONTA, CD) values (%1, current_timestamp, current_user, 'DÉBITO', "
             "'NT', 150.0000, 'VALE VIAGEM MOTORISTA GENIVALDO LIMA - CARR: 9', 'CAIXA', 'CXENTDA', '0', 0, "
             "'NÃO', 'GENIVALDO LIMA', 'D', 'NÃO', '201305151430051234MV', '1.02.001 VALES', 9, 0, '', '', "
             "'', "
             "'VELDRA')")
             .arg(d(kReference)),
         {},
         1},
        {"load voucher",
         QStringLiteral("select sum(vale_viagem) from lotes_mestre where carregamento = %1")
             .arg(s.carregamento),
         {},
         1},
        {"voucher posted",
         QStringLiteral(
             "select count(prest) from caixaempresarial where (data >= current_date - 60) and (prest = %1)")
             .arg(s.carregamento),
         {},
         1},
        {"load route",
         QStringLiteral(
             "select * from lotes_roteamento where num_carregamento =:xcarregamento order by ordem"),
         {{"xcarregamento", s.carregamento}},
         1},
        {"load editing",
         QStringLiteral(
             "select pedidos_mestre.pedido, pedidos_mestre.data, clientes.nome_razao, vendedores.nome, "
             "lotes_mestre.motorista, lotes_mestre.veiculo, lotes_mestre.data_saida, "
             "lotes_mestre.previsao_chegada, "
             "lotes_mestre.km_inicial, pedidos_mestre.tipo_pedido, sum(pedidos_produtos.quantidade * "
             "pedidos_produtos.valor_unitario) as total from lotes_mestre, lotes_pedidos, pedidos_mestre, "
             "pedidos_produtos, clientes, vendedores where lotes_mestre.numero = lotes_pedidos.num_lote and "
             "lotes_pedidos.pedido = pedidos_mestre.pedido and clientes.codigo = pedidos_mestre.cod_cliente "
             "and "
             "vendedores.codigo = pedidos_mestre.cod_vendedor and pedidos_produtos.cod_pedido = "
             "pedidos_mestre.pedido "
             "and lotes_mestre.status <> 'BAIXADO' and pedidos_mestre.baixado = 'NÃO' and "
             "lotes_mestre.carregamento = %1 group by 1, 2, 3, 4, 5, 6, 7, 8, 9, 10")
             .arg(s.carregamento),
         {},
         1},
        {"open loads",
         QStringLiteral(
             "select distinct (carregamento  ||' | '||  data_abertura ||' | '||  veiculo       ||' | '||  "
             "motorista) "
             "as carregamento from lotes_mestre where (status <> 'BAIXADO') and (fechado = 'NÃO') and "
             "(carregamento > 0) order by data_abertura"),
         {},
         1},
        {"route grid",
         QStringLiteral("select ordem, uf, cidade from lotes_roteamento where num_carregamento = "
                        ":xcarregamento order by ordem"),
         {{"xcarregamento", s.carregamento}},
         1},
        {"route sellers",
         QStringLiteral("select vendedores.codigo, vendedores.nome, count(distinct lotes_pedidos.pedido) as "
                        "qtd_pedidos, "
                        "sum(pedidos_produtos.quantidade * pedidos_produtos.valor_unitario) as total_pedidos "
                        "from vendedores, "
                        "lotes_mestre, lotes_pedidos, pedidos_produtos where lotes_mestre.numero = "
                        "lotes_pedidos.num_lote and "
                        "lotes_mestre.cod_vendedor = vendedores.codigo and lotes_pedidos.pedido = "
                        "pedidos_produtos.cod_pedido "
                        "and lotes_mestre.carregamento = :xcarregamento group by 1, 2"),
         {{"xcarregamento", s.carregamento}},
         1},
        // Receivable titles.
        {"titles",
         QStringLiteral(
             "select numero_titulo, nome_razao, cpf_cnpj, coddh_pedido, valor, vencimento, gerado, impresso, "
             "pgto, numero, "
             "bairro, cidade, uf, cep, endereco, nosso_numero, qtd_pedidos from boleto_titulos where "
             "((baixado = 'NÃO') "
             "or (baixado is null)) and (data_emissao between :xdata1 and :xdata2) order by vencimento"),
         {{"xdata1", kReference.addDays(-60)}, {"xdata2", kReference}},
         1},
        {"title deletion",
         QStringLiteral("delete from boleto_titulos where (nosso_numero =:xnosso_numero) and (cpf_cnpj "
                        "=:xcpf_cnpj) and         "
                        "(coddh_pedido =:xcoddh_pedido)"),
         {{"xnosso_numero", s.nossoNumero}, {"xcpf_cnpj", s.cpfCnpj}, {"xcoddh_pedido", s.coddhPedido}},
         1},
        {"title accountability deletion",
         QStringLiteral("delete from lotes_prest where (doc_numero =:xnosso_numero)"),
         {{"xnosso_numero", s.nossoNumero}},
         1},
        // Shortages and products in orders.
        {"shortages",
         QStringLiteral("select codigo, nome, tipo, cor, fabricante, estoque_atual from produtos where "
                        "(estoque_atual > 0) and "
                        "(e_neutro > 0) order by nome"),
         {},
         1},
        {"shortage release",
         QStringLiteral("update produtos  set e_neutro = 0 where codigo =:xcodigo"),
         {{"xcodigo", s.produto}},
         1},
        {"sent items",
         QStringLiteral("select distinct codigo, nome, fabricante, tipo, cor, quantidade, valor_unitario "
                        "from pedidos_mobile\n"
                        "where (nome_cd =:xnome_cd) and (coddh =:xcoddh)"),
         {{"xnome_cd", QStringLiteral("VELDRA")}, {"xcoddh", s.coddh}},
         7},
        {"products in orders",
         QStringLiteral(
             "select pedidos_mestre.pedido, pedidos_mestre.data, pedidos_mestre.ordem_entrega, "
             "pedidos_mestre.tipo_pedido, pedidos_mestre.cod_cliente, clientes.nome_razao as nome_cliente, "
             "pedidos_mestre.cod_vendedor, vendedores.nome as nome_vendedor, pedidos_mestre.status as "
             "status1, "
             "pedidos_palm.status as status2, pedidos_produtos.nome, pedidos_produtos.tipo, "
             "pedidos_produtos.fabricante, pedidos_produtos.cor, "
             "sum(cast(pedidos_produtos.quantidade as double precision)) as quantidade, "
             "sum(pedidos_produtos.quantidade * pedidos_produtos.valor_unitario) as total "
             "from pedidos_mestre, pedidos_palm, pedidos_produtos, clientes, vendedores "
             "where (pedidos_mestre.pedido = pedidos_palm.pedido) and (pedidos_mestre.pedido = "
             "pedidos_produtos.cod_pedido) and (pedidos_mestre.cod_cliente = clientes.codigo) and "
             "(pedidos_mestre.cod_vendedor = vendedores.codigo) and (pedidos_mestre.baixado = 'NÃO') and "
             "(pedidos_palm.status = 'APTO' or pedidos_palm.status = 'IMPRESSO') and "
             "(pedidos_produtos.codigo_referencia = :xproduto) "
             "group by 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 order by 15 desc"),
         {{"xproduto", s.produto}},
         1},
        {"warehouse work",
         QStringLiteral("select premiacao_deposito.processo, funcionarios.nome from premiacao_deposito, "
                        "funcionarios where "
                        "(premiacao_deposito.matricula_funcionario = funcionarios.matricula) and "
                        "(premiacao_deposito.pedido = %1)")
             .arg(s.pedido + 6),
         {},
         3},
        // WMS synchronisation.
        {"WMS in use", QStringLiteral("select usa_wms from configuracoes"), {}, 1},
        {"WMS checked", QStringLiteral("select zav_done from orders where id = %1").arg(s.pedido + 5), {}, 1},
        {"WMS resend order",
         QStringLiteral("update orders set syncdate = null where id =:xid"),
         {{"xid", s.pedido + 5}},
         1},
        {"WMS resend lines",
         QStringLiteral("update orderitem set syncdate = null where orderid =:xid"),
         {{"xid", s.pedido + 5}},
         1},
    };
}

// Reads the values from the generated rows, so that order, client, seller and lines belong
// together. A missing row does not stop it: scalar then gives null, which becomes an empty text or
// 0. The test that uses the sample checks three of the values for this before it runs the cases.
Sample sampleOf(Attachment& db, int firstOrder) {
    Sample s;
    s.pedido = firstOrder;
    // The code, client and seller are read from the handheld table. The cases that change the
    // header filter by the same code and client, so the two tables must agree for this order.
    s.coddh =
        scalar(db, QStringLiteral("select coddh from pedidos_palm where pedido = ?"), {s.pedido}).toString();
    s.cliente =
        scalar(db, QStringLiteral("select codigo_cliente from pedidos_palm where pedido = ?"), {s.pedido})
            .toInt();
    s.vendedor =
        scalar(db, QStringLiteral("select codigo_vendedor from pedidos_palm where pedido = ?"), {s.pedido})
            .toInt();
    // Looked up through the seller found in the step before, so that the two can be used together
    // in one filter.
    s.supervisor =
        scalar(db, QStringLiteral("select supervisao from vendedores where codigo = ?"), {s.vendedor})
            .toInt();
    // Takes the line with the lowest sequence, so that the choice does not depend on the order in
    // which the server returns the rows.
    s.produto = scalar(db,
                       QStringLiteral("select first 1 codigo_referencia from pedidos_produtos where "
                                      "cod_pedido = ? order by sequencia"),
                       {s.pedido})
                    .toInt();
    // The payment type and the code below are read for this same sequence number. Changing one of
    // the three alone would make the line cases find no row.
    s.sequencia = 1;
    s.tipoPagamento =
        scalar(db,
               QStringLiteral(
                   "select tipo_pagamento from pedidos_produtos where cod_pedido = ? and sequencia = 1"),
               {s.pedido})
            .toString();
    s.codigo =
        scalar(db,
               QStringLiteral("select codigo from pedidos_produtos where cod_pedido = ? and sequencia = 1"),
               {s.pedido})
            .toInt();
    s.troca = firstOrder + 12;
    // Taken from the header table, because the query for the editor's exchanges compares the full
    // code with pedidos_mestre.coddh.
    s.trocaCoddh =
        scalar(db, QStringLiteral("select coddh from pedidos_mestre where pedido = ?"), {s.troca}).toString();
    // An order does not hold its load number. The way leads from the order to its lot in
    // lotes_pedidos and from there to the load in lotes_mestre.
    s.carregamento =
        scalar(db,
               QStringLiteral(
                   "select l.carregamento from lotes_mestre l join lotes_pedidos p on p.num_lote = l.numero "
                   "where p.pedido = ?"),
               {firstOrder + 7})
            .toInt();
    // Only a title with a row in lotes_prest will do, because one case deletes that row by the
    // title's number and expects to find it. The sort makes the choice the same on each run.
    s.nossoNumero =
        scalar(
            db,
            QStringLiteral(
                "select first 1 t.nosso_numero from boleto_titulos t where exists (select 1 from lotes_prest "
                "p where p.doc_numero = t.nosso_numero) order by 1"))
            .toString();
    // Read by the number just found, so that the tax number and the order code below describe that
    // title.
    s.cpfCnpj = scalar(db, QStringLiteral("select cpf_cnpj from boleto_titulos where nosso_numero = ?"),
                       {s.nossoNumero})
                    .toString();
    s.coddhPedido =
        scalar(db, QStringLiteral("select coddh_pedido from boleto_titulos where nosso_numero = ?"),
               {s.nossoNumero})
            .toString();
    return s;
}

// Runs one case in a transaction that is rolled back; returns rows read or affected.
int run(Attachment& db, const Case& c) {
    Transaction tr(db);
    tr.start();
    Statement st(tr, c.sql);
    // The values are bound by name. A name that stands twice in a statement, such as :xpedido in
    // the exchange deletion, therefore needs a single entry in the map.
    for (auto it = c.params.begin(); it != c.params.end(); ++it)
        st.setParameter(it.key(), it.value());
    int rows = 0;
    // A select has to be read through a cursor to count its rows, while the other statements
    // report the rows affected after they ran. Select for update returns rows as well and belongs
    // to the first group.
    if (st.type() == firebird::StatementType::Select ||
        st.type() == firebird::StatementType::SelectForUpdate) {
        st.openCursor();
        // Reads to the end and does not stop at the minimum, so an error that comes with a later
        // row, such as a failing conversion, is found too.
        while (st.fetch())
            ++rows;
        st.closeCursor();
    } else {
        st.execute();
        rows = static_cast<int>(st.rowsAffected());
    }
    tr.rollback();
    return rows;
}

TEST(DemoStatements, InboxStatementsRunOnTheDefaultCentre) {
    const DemoSet& set = sharedDemoSet();
    const DemoCentre* veldra = set.centre(QStringLiteral("VELDRA"));
    // The lookup by name gives a null pointer when the set has no such centre, and the pointer is
    // used in the next line.
    ASSERT_NE(veldra, nullptr);
    Attachment db = attach(veldra->database);
    const Sample s = sampleOf(db, veldra->firstOrder);
    // With an empty code the pattern built in cases would be a bare %, which matches any order
    // that has a code, and the group updates would pass without testing anything. The load and the
    // title number are checked for the same reason: 0 or an empty text would address no real row.
    ASSERT_FALSE(s.coddh.isEmpty());
    ASSERT_GT(s.carregamento, 0);
    ASSERT_FALSE(s.nossoNumero.isEmpty());
    for (const Case& c : cases(s)) {
        SCOPED_TRACE(c.name);
        // An exception is recorded as a failure of its case and the loop goes on, so one run of
        // the test shows all statements that do not work.
        try {
            const int rows = run(db, c);
            // A minimum, not an exact number, so the demo data may hold more rows than a case
            // needs.
            EXPECT_GE(rows, c.minRows) << c.name;
        } catch (const varnelo::Error& e) {
            ADD_FAILURE() << c.name << ": " << e.message().toStdString();
        }
    }
}

// The rows of a select, as maps of column name to value.
QList<QVariantMap> rowsOf(Transaction& tr, const QString& sql, const QVariantMap& params) {
    // Works in the caller's transaction, unlike scalar, which opens one of its own. It therefore
    // sees changes made through execIn that are not committed.
    Statement st(tr, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParameter(it.key(), it.value());
    QList<QVariantMap> out;
    st.openCursor();
    while (st.fetch()) {
        QVariantMap row;
        // The keys are the column names as the server reports them, in upper case for names
        // written without quotes. Looking up a key in another case gives an empty QVariant, which
        // toInt turns into 0 without an error. Of two columns with the same name the map keeps the
        // last.
        for (int c = 0; c < st.columnCount(); ++c)
            row.insert(st.column(c).name, st.value(c));
        out << row;
    }
    st.closeCursor();
    return out;
}

// The counterpart of rowsOf for statements without a result. It does not commit, so the caller
// decides whether the change stays.
void execIn(Transaction& tr, const QString& sql, const QVariantMap& params) {
    Statement st(tr, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParameter(it.key(), it.value());
    st.execute();
}

// The database belongs to the demo set that the whole test program shares. The tests here that
// change rows must therefore end in a rollback, or the tests after them would find other data.
class InboxStatementsOnDemo : public ::testing::Test {
protected:
    void SetUp() override {
        // The first call of sharedDemoSet builds the set, so the first test that needs it takes
        // longer than the others.
        const DemoCentre* veldra = sharedDemoSet().centre(QStringLiteral("VELDRA"));
        ASSERT_NE(veldra, nullptr);
        db = attach(veldra->database);
        firstOrder = veldra->firstOrder;
    }
    Attachment db;
    // The tests address fixed orders by their distance from this number: + 2 is a cancelled one, +
    // 16 the one with the long note, + 18 the one with the long code.
    int firstOrder = 0;
};

// Sheets are counted by the product each line refers to (CODIGO_REFERENCIA), not by the line's
// price-band code. The first order has lines in every band: its reference products made "M" and
// its band products "B", it needs one sheet; counted by the band codes it would need two.
TEST_F(InboxStatementsOnDemo, SheetsFollowTheLinesReferenceProduct) {
    // The changes to the products, the order list and the rollback share this one transaction, so
    // the list sees the changed products and the demo set keeps its own.
    Transaction tr(db);
    tr.start();
    const QVariantMap order{{"XPEDIDO", firstOrder}};
    // If no line had a band code different from its reference product, both ways of counting would
    // give the same result and the test would prove nothing.
    ASSERT_GT(
        rowsOf(tr,
               QStringLiteral("select codigo from pedidos_produtos where cod_pedido = :XPEDIDO and codigo <> "
                              "codigo_referencia"),
               order)
            .size(),
        0);
    // This update must come before the one below. A product can be the band product of one line
    // and the reference product of another, and it has to end with the value 'M'.
    execIn(
        tr,
        QStringLiteral("update produtos set filo = 'B' where codigo in (select codigo from pedidos_produtos "
                       "where cod_pedido = :XPEDIDO and codigo <> codigo_referencia)"),
        order);
    execIn(tr,
           QStringLiteral("update produtos set filo = 'M' where codigo in (select codigo_referencia from "
                          "pedidos_produtos where cod_pedido = :XPEDIDO)"),
           order);
    OrderFilters f;
    f.data1 = kFirstDate;
    f.data2 = kReference;
    // Searches for this order alone, so the sheet count read below can only belong to it.
    f.searchKind = QStringLiteral("PEDIDO");
    f.searchText = QString::number(firstOrder);
    const OrderListQuery::Statement st = OrderListQuery::build(f);
    const QList<QVariantMap> rows = rowsOf(tr, st.sql, paramsOf(st));
    // Stops here unless exactly one row came back, because the next check reads rows[0].
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("QTD_FOLHAS").toInt(), 1);
    tr.rollback();
}

// The cancelled-order list holds the orders the handheld marked for deletion, and only those:
// the demo's third order is one; a live order of the period never is.
TEST_F(InboxStatementsOnDemo, CancelledOrdersAreTheOnesMarkedForDeletion) {
    Transaction tr(db);
    tr.start();
    // Holds the marked orders of the whole table, while the list covers 30 days only. The test
    // therefore asks whether the listed ones are among the marked ones, not whether both sets are
    // equal.
    QSet<int> marked;
    for (const QVariantMap& r :
         rowsOf(tr, QStringLiteral("select pedido from pedidos_palm where status = 'EXCLUIR'"), {}))
        marked << r.value("PEDIDO").toInt();
    const OrderListQuery::Statement st = OrderListQuery::cancelled(kFirstDate, kReference, -1);
    QSet<int> listed;
    for (const QVariantMap& r : rowsOf(tr, st.sql, paramsOf(st)))
        listed << r.value("PEDIDO").toInt();
    // An empty list would pass the check for unmarked orders below, so one order that must be
    // listed is named here.
    EXPECT_TRUE(listed.contains(firstOrder + 2));
    EXPECT_FALSE(listed.contains(firstOrder)); // APTO
    // contains with a set as its argument is true when all its elements are present. The message
    // gives the size of the difference, the number of orders listed without the mark.
    EXPECT_TRUE(marked.contains(listed))
        << listed.size() << " listed, " << (listed - marked).size() << " not marked";
    tr.rollback();
}

// "I.E." SIM lists the orders whose observation carries the tax-included note, the one whose note
// is longer than 3000 characters with the mark at its end included; "NÃO" all the others, those
// without a note too. The first order has the mark.
TEST_F(InboxStatementsOnDemo, TaxIncludedFilterReadsTheObservation) {
    Transaction tr(db);
    tr.start();
    // The same period without the tax filter gives the full set, against which the two filtered
    // lists are compared at the end.
    OrderFilters all;
    all.data1 = kFirstDate;
    all.data2 = kReference;
    const OrderListQuery::Statement every = OrderListQuery::build(all);
    const QList<QVariantMap> allRows = rowsOf(tr, every.sql, paramsOf(every));
    int withoutNote = 0;
    for (const QVariantMap& r : allRows)
        withoutNote += r.value("OBS").isNull() ? 1 : 0;
    // In SQL a condition on a null note is neither true nor false, so such an order could drop out
    // of both lists. The comparison at the end can only notice this if the period contains orders
    // without a note.
    ASSERT_GT(withoutNote, 0);
    // Reduces rows to their order numbers, so that lists from different queries can be compared as
    // sets, whatever their order.
    const auto listed = [](const QList<QVariantMap>& rows) {
        QSet<int> out;
        for (const QVariantMap& r : rows)
            out << r.value("PEDIDO").toInt();
        return out;
    };
    QSet<int> both;
    for (const char* ie : {"SIM", "NÃO"}) {
        SCOPED_TRACE(ie);
        OrderFilters f;
        f.data1 = kFirstDate;
        f.data2 = kReference;
        // The text contains Ã, so it is read as UTF-8 explicitly.
        f.ie = QString::fromUtf8(ie);
        // Used as the expected answer in the checks below: the mark must be present in the SIM
        // list and absent in the other.
        const bool sim = f.ie == QLatin1String("SIM");
        const OrderListQuery::Statement st = OrderListQuery::build(f);
        const QList<QVariantMap> rows = rowsOf(tr, st.sql, paramsOf(st));
        // An empty list would let the loop over the rows pass without a single check.
        ASSERT_FALSE(rows.isEmpty());
        bool first = false;
        for (const QVariantMap& r : rows) {
            first = first || r.value("PEDIDO").toInt() == firstOrder;
            if (r.value("OBS").toString().size() < 3000) { // the column holds a long note's first 3000
                // Below 3000 characters the column shows the whole note, so the mark can be
                // checked on the row itself. A null note becomes an empty text without the mark,
                // which fits the NÃO list only. The comparison is made in upper case, so the way
                // the note was typed does not matter.
                EXPECT_EQ(r.value("OBS").toString().toUpper().contains("PS: IMPOSTO INCLUSO"), sim)
                    << r.value("PEDIDO").toInt();
            }
        }
        EXPECT_EQ(first, sim);
        // The row cannot show the mark of this order, so its presence in the right list is checked
        // by its number. This fails if the filter looks only at the shortened column and not at
        // the whole note.
        EXPECT_EQ(listed(rows).contains(firstOrder + 16), sim); // the long note's mark is past 3000
        both += listed(rows);
    }
    // No order may be missing from both lists. For notes below 3000 characters the check in the
    // loop also rules out an order in both, since it would need the mark in one and lack it in the
    // other.
    EXPECT_EQ(both, listed(allRows));
    tr.rollback();
}

// A selection entry keeps the first 20 characters of CODDH; the order whose CODDH has 25 is
// still found by it.
TEST_F(InboxStatementsOnDemo, SelectionFindsAnOrderWithALongCoddh) {
    Transaction tr(db);
    tr.start();
    // The order with the long code, at its fixed distance from the first one.
    const int pedido = firstOrder + 18;
    const QVariantMap order{{"XPEDIDO", pedido}};
    const QList<QVariantMap> palm = rowsOf(
        tr, QStringLiteral("select coddh, codigo_cliente, data from pedidos_palm where pedido = :XPEDIDO"),
        order);
    ASSERT_EQ(palm.size(), 1);
    // A code of 20 characters or fewer would be kept whole in the selection, and the test would
    // not touch the shortened form.
    ASSERT_GT(palm[0].value("CODDH").toString().size(), 20);
    inbox::SelectionList selection;
    // The entry is made from the handheld row: full code, client, order number and date.
    // Shortening the code is left to SelectionList, as it is in the inbox.
    selection.toggle(palm[0].value("CODDH").toString(), palm[0].value("CODIGO_CLIENTE").toLongLong(), pedido,
                     palm[0].value("DATA").toDate());
    OrderFilters f;
    f.data1 = kFirstDate;
    f.data2 = kReference;
    f.selection = selection.condition();
    const OrderListQuery::Statement st = OrderListQuery::build(f);
    const QList<QVariantMap> rows = rowsOf(tr, st.sql, paramsOf(st));
    // Exactly one row: the shortened code must still find its order, and it must not bring in
    // others that begin alike.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("PEDIDO").toInt(), pedido);
    tr.rollback();
}

// Every centre carries the tables the boleto batch reads in all checked centres, and the
// centre that lacks BOLETO_TITULOS really lacks it (the module creates it there).
TEST(DemoStatements, OtherCentresHoldTheOrderTablesAndOneLacksTitles) {
    const DemoSet& set = sharedDemoSet();
    // The number set in smallOptions; the count of centres without titles below is one out of
    // these three.
    ASSERT_EQ(set.centres.size(), 3);
    int without = 0;
    for (const DemoCentre& centre : set.centres) {
        SCOPED_TRACE(centre.name.toStdString());
        Attachment db = attach(centre.database);
        // The join needs all four tables and matching numbers between them, so a count above 0
        // shows both that they exist and that their rows belong together.
        EXPECT_GT(
            scalar(db, QStringLiteral(
                           "select count(*) from pedidos_mestre m join pedidos_palm p on p.pedido = m.pedido "
                           "join clientes c on c.codigo = m.cod_cliente join pedidos_produtos i on "
                           "i.cod_pedido = m.pedido"))
                .toInt(),
            0);
        // The system table has one row per relation name, so the count is 1 or 0. This asks the
        // database itself, and the next check compares the answer with what the demo set says
        // about the centre.
        const bool hasTitles =
            scalar(db, QStringLiteral(
                           "select count(*) from rdb$relations where rdb$relation_name = 'BOLETO_TITULOS'"))
                .toInt() == 1;
        EXPECT_EQ(hasTitles, centre.hasBoletoTitulos);
        if (!hasTitles) {
            ++without;
            // Confirms the absence from the side of a user of the table: a select on it must fail
            // with a database error, not give an empty result.
            EXPECT_THROW(scalar(db, QStringLiteral("select count(*) from boleto_titulos")),
                         firebird::DatabaseError);
        }
    }
    EXPECT_EQ(without, 1);
}

// The order list's observation column must read long observations: the demo holds one of more
// than 3000 characters, which a plain CAST to VARCHAR(3000) cannot take.
TEST(DemoStatements, LongObservationNeedsItsFirst3000Characters) {
    const DemoSet& set = sharedDemoSet();
    Attachment db = attach(set.centres[0].database);
    // The long note is in the order 16 places after the first. It lies 16 days back, within the 30
    // days of the order list.
    const int pedido = set.centres[0].firstOrder + 16;
    // Makes sure that the note is really too long. With 3000 characters or fewer the two checks
    // below would not show the difference between cutting and casting.
    EXPECT_GT(
        scalar(db, QStringLiteral("select char_length(obs) from pedidos_palm where pedido = ?"), {pedido})
            .toInt(),
        3000);
    // substring cuts the note before the cast, so the result fits and has exactly 3000 characters.
    EXPECT_EQ(
        scalar(
            db,
            QStringLiteral(
                "select char_length(cast(substring(obs from 1 for 3000) as varchar(3000))) from pedidos_palm "
                "where pedido = ?"),
            {pedido})
            .toInt(),
        3000);
    // The cast alone does not cut a longer text but raises an error. A list that used it would
    // fail as soon as this order came into its period.
    EXPECT_THROW(
        scalar(db, QStringLiteral("select cast(obs as varchar(3000)) from pedidos_palm where pedido = ?"),
               {pedido}),
        firebird::DatabaseError);
}

} // namespace
} // namespace varnelo::schema::test
