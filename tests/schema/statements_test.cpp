// The statements the order inbox runs, written as the inbox builds them, against the demo data:
// each must run without error, and where the demo data guarantees rows, find them. Every
// statement runs in its own transaction, rolled back afterwards, so the rows stay as generated.

#include "schematestdb.h"

#include "platform/firebird/databaseerror.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace varnelo::schema::test {
namespace {

using firebird::Attachment;
using firebird::Statement;
using firebird::Transaction;

struct Case {
    const char* name;
    QString sql;
    QVariantMap params; // by name, without the colon
    int minRows = 0;    // selects: rows at least; other statements: rows affected at least
};

// Order numbers of the fixed first orders of every centre (see the demo generator).
struct Sample {
    int pedido;        // index 0: APTO with lines in every band
    QString coddh;
    int cliente;
    int vendedor;
    int supervisor;
    int produto;       // a line's CODIGO_REFERENCIA
    int sequencia;
    QString tipoPagamento;
    int codigo;        // that line's CODIGO
    int troca;         // index 12: exchange order
    QString trocaCoddh;
    int carregamento;  // the open load of index 7
    QString nossoNumero, cpfCnpj, coddhPedido;
};

QString d(const QDate& date) { return QLatin1Char('\'') + date.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\''); }

QString orderListSql(const QString& extra)
{
    const QDate from = kReference.addDays(-30);
    return QStringLiteral(
               "SELECT PEDIDOS_PALM.PEDIDO, PEDIDOS_PALM.TIPO_PEDIDO, PEDIDOS_PALM.DATA, PEDIDOS_PALM.CODIGO_CLIENTE, "
               "CLIENTES.CPF_CNPJ, CLIENTES.NOME_RAZAO, CLIENTES.UF, CLIENTES.CIDADE AS CIDADECLIENTE, "
               "CLIENTES.TELEFONE_COMERCIAL AS TELEFONECLIENTE, PEDIDOS_PALM.TIPO_CLIENTE, PEDIDOS_PALM.CODIGO_VENDEDOR, "
               "VENDEDORES.NOME, PEDIDOS_MESTRE.VEND_EXTRA, PEDIDOS_PALM.PGTO, PEDIDOS_PALM.TOTAL AS TOTAL_ESPERADO, "
               "PEDIDOS_MESTRE.TOTAL AS TOTAL_REAL, "
               "CAST((CASE WHEN EXISTS (SELECT 1 FROM PEDIDOS_PRODUTOS, PRODUTOS WHERE PEDIDOS_PRODUTOS.COD_PEDIDO = "
               "PEDIDOS_MESTRE.PEDIDO AND PRODUTOS.CODIGO = PEDIDOS_PRODUTOS.CODIGO AND PRODUTOS.FILO IN ('B', 'K')) "
               "THEN 1 ELSE 0 END) + (CASE WHEN EXISTS (SELECT 1 FROM PEDIDOS_PRODUTOS, PRODUTOS WHERE "
               "PEDIDOS_PRODUTOS.COD_PEDIDO = PEDIDOS_MESTRE.PEDIDO AND PRODUTOS.CODIGO = PEDIDOS_PRODUTOS.CODIGO AND "
               "PRODUTOS.FILO IN ('M', 'O')) THEN 1 ELSE 0 END) AS INTEGER) AS QTD_FOLHAS, "
               "PEDIDOS_MESTRE.NUMERO_NFE, CAST(SUBSTRING(PEDIDOS_PALM.OBS FROM 1 FOR 3000) AS VARCHAR(3000)) AS OBS, "
               "(SELECT FIRST 1 LOTES_MESTRE.DATA_ABERTURA FROM LOTES_MESTRE, LOTES_PEDIDOS WHERE "
               "LOTES_PEDIDOS.NUM_LOTE = LOTES_MESTRE.NUMERO AND LOTES_PEDIDOS.PEDIDO = PEDIDOS_MESTRE.PEDIDO AND "
               "LOTES_MESTRE.COD_VENDEDOR = PEDIDOS_MESTRE.COD_VENDEDOR) AS DATA_ABERTURA, "
               "PEDIDOS_PALM.STATUS, PEDIDOS_PALM.CODDH, PEDIDOS_MESTRE.BAIXADO, CLIENTES.FLAG, VENDEDORES.TELEVENDAS, "
               "PEDIDOS_PALM.LANCADO, PEDIDOS_PALM.CD, PEDIDOS_PALM.ARQUIVO_XML, PEDIDOS_PALM.LOTE_COMPLETO, "
               "PEDIDOS_MESTRE.IMPCARREG, PEDIDOS_MESTRE.AUTORIZACAO, "
               "COALESCE(PEDIDOS_MESTRE.RESERVA_ESTOQUE, 'NÃO') AS RESERVA_ESTOQUE "
               "FROM PEDIDOS_PALM, CLIENTES, VENDEDORES, PEDIDOS_MESTRE "
               "WHERE PEDIDOS_PALM.CODIGO_CLIENTE = CLIENTES.CODIGO AND PEDIDOS_PALM.CODIGO_VENDEDOR = VENDEDORES.CODIGO "
               "AND PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PALM.PEDIDO AND PEDIDOS_MESTRE.DATA BETWEEN %1 AND %2 %3 "
               "ORDER BY PEDIDOS_PALM.CODIGO_VENDEDOR, PEDIDOS_PALM.PEDIDO, PEDIDOS_PALM.DATA")
        .arg(d(from), d(kReference), extra);
}

QVector<Case> cases(const Sample& s)
{
    const QString cancelledSelect = QStringLiteral(
        "SELECT PEDIDOS_PALM.PEDIDO, PEDIDOS_PALM.DATA, PEDIDOS_PALM.CODIGO_CLIENTE, CLIENTES.NOME_RAZAO, CLIENTES.CIDADE, "
        "CLIENTES.UF, PEDIDOS_PALM.CODIGO_VENDEDOR, VENDEDORES.NOME, PEDIDOS_PALM.TOTAL, PEDIDOS_MESTRE.AUTORIZACAO "
        "FROM PEDIDOS_PALM, CLIENTES, VENDEDORES, PEDIDOS_MESTRE "
        "WHERE PEDIDOS_PALM.STATUS = 'EXCLUIR' AND PEDIDOS_PALM.DATA BETWEEN :XDATA1 AND :XDATA2 "
        "AND PEDIDOS_PALM.CODIGO_CLIENTE = CLIENTES.CODIGO AND PEDIDOS_PALM.CODIGO_VENDEDOR = VENDEDORES.CODIGO "
        "AND PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PALM.PEDIDO AND PEDIDOS_MESTRE.CODDH = PEDIDOS_PALM.CODDH "
        "AND PEDIDOS_MESTRE.STATUS = 'CANCELADO' AND PEDIDOS_MESTRE.BAIXADO = 'NÃO' "
        "UNION "
        "SELECT PEDIDOS_PALM.PEDIDO, PEDIDOS_PALM.DATA, PEDIDOS_PALM.CODIGO_CLIENTE, CLIENTES.NOME_RAZAO, CLIENTES.CIDADE, "
        "CLIENTES.UF, PEDIDOS_PALM.CODIGO_VENDEDOR, VENDEDORES.NOME, PEDIDOS_PALM.TOTAL, PEDIDOS_PALM.OBS "
        "FROM PEDIDOS_PALM, CLIENTES, VENDEDORES "
        "WHERE PEDIDOS_PALM.DATA BETWEEN :XDATA3 AND :XDATA4 "
        "AND PEDIDOS_PALM.CODIGO_CLIENTE = CLIENTES.CODIGO AND PEDIDOS_PALM.CODIGO_VENDEDOR = VENDEDORES.CODIGO "
        "AND PEDIDOS_PALM.PEDIDO NOT IN (SELECT PEDIDO FROM PEDIDOS_MESTRE WHERE DATA BETWEEN :XDATA5 AND :XDATA6 "
        "AND STATUS = 'CANCELADO' AND BAIXADO = 'NÃO') "
        "ORDER BY 5");
    const QDate from = kReference.addDays(-30);
    const QString group = s.coddh.left(18) + QLatin1Char('%');
    const QString orders = QStringLiteral("select cod_vendedor, pedido, tipo_pedido from pedidos_mestre where pedido in (%1,%2)")
                               .arg(s.pedido)
                               .arg(s.pedido + 6);
    const QString route = QStringLiteral(
        "select cast(1 as integer) as ordem, cast('AL' as varchar(2)) as uf, cast('OLHO D''ÁGUA DAS FLORES' as varchar(30)) "
        "as cidade from rdb$database union select cast(2 as integer) as ordem, cast('AL' as varchar(2)) as uf, "
        "cast('MACEIÓ' as varchar(30)) as cidade from rdb$database ");

    return {
        // The order list and its filters.
        {"order list, default filters", orderListSql(QStringLiteral("AND PEDIDOS_PALM.LANCADO = 'NÃO' AND PEDIDOS_MESTRE.BAIXADO = 'NÃO'")), {}, 5},
        {"order list, tax included and status list",
         orderListSql(QStringLiteral("AND UPPER(CAST(SUBSTRING(PEDIDOS_PALM.OBS FROM 1 FOR 3000) AS VARCHAR(3000))) LIKE "
                                     "'%PS: IMPOSTO INCLUSO%' AND (PEDIDOS_PALM.STATUS = 'APTO' OR PEDIDOS_PALM.STATUS = "
                                     "'IMPRESSO' OR PEDIDOS_PALM.STATUS = 'CARREGADO')")),
         {}, 1},
        {"order list, not tax included",
         orderListSql(QStringLiteral("AND UPPER(CAST(SUBSTRING(PEDIDOS_PALM.OBS FROM 1 FOR 3000) AS VARCHAR(3000))) NOT LIKE "
                                     "'%PS: IMPOSTO INCLUSO%'")),
         {}, 1},
        {"order list, seller or extra seller, supervisor, type, payment",
         orderListSql(QStringLiteral("AND (PEDIDOS_PALM.CODIGO_VENDEDOR = :XVENDEDOR OR PEDIDOS_MESTRE.VEND_EXTRA = :XVENDEDOR) "
                                     "AND VENDEDORES.SUPERVISAO = :XSUPERVISOR AND PEDIDOS_PALM.TIPO_PEDIDO = 'VENDA' "
                                     "AND PEDIDOS_PALM.PGTO LIKE '%DP%'")),
         {{"XVENDEDOR", s.vendedor}, {"XSUPERVISOR", s.supervisor}}, 0},
        {"order list, by client", orderListSql(QStringLiteral("AND PEDIDOS_PALM.CODIGO_CLIENTE = :XVALOR")), {{"XVALOR", s.cliente}}, 1},
        {"order list, by order", orderListSql(QStringLiteral("AND PEDIDOS_PALM.PEDIDO = :XVALOR")), {{"XVALOR", s.pedido}}, 1},
        {"order list, by delivery order", orderListSql(QStringLiteral("AND PEDIDOS_MESTRE.ORDEM_ENTREGA LIKE :XVALOR")),
         {{"XVALOR", QStringLiteral("%")}}, 1},
        {"order list, by invoice", orderListSql(QStringLiteral("AND PEDIDOS_MESTRE.NUMERO_NFE = :XVALOR")), {{"XVALOR", 0}}, 1},
        {"order list, selection",
         orderListSql(QStringLiteral("AND ((pedidos_palm.codigo_cliente = %1 AND pedidos_palm.pedido = %2 AND "
                                     "pedidos_palm.coddh = '%3' AND pedidos_palm.data = %4))")
                          .arg(s.cliente)
                          .arg(s.pedido)
                          .arg(s.coddh, d(kReference))),
         {}, 1},
        {"cancelled orders", cancelledSelect,
         {{"XDATA1", from}, {"XDATA2", kReference}, {"XDATA3", from}, {"XDATA4", kReference}, {"XDATA5", from}, {"XDATA6", kReference}}, 1},
        {"seller cache", QStringLiteral("select distinct codigo, nome, funcao, cod_fornecedor from vendedores\nwhere ativo = 'SIM'\norder by nome"), {}, 5},
        {"seller name", QStringLiteral("select nome from vendedores where codigo = :XCODIGO"), {{"XCODIGO", s.vendedor}}, 1},
        {"centre checklist", QStringLiteral("select descricao, padrao from cds"), {}, 3},
        // Status workflow and header changes.
        {"launch", QStringLiteral("UPDATE PEDIDOS_PALM SET LANCADO = 'SIM' WHERE PEDIDO =:XPEDIDO"), {{"XPEDIDO", s.pedido}}, 1},
        {"status", QStringLiteral("UPDATE PEDIDOS_PALM SET STATUS = 'ENT.BALCAO' WHERE PEDIDO =:XPEDIDO"), {{"XPEDIDO", s.pedido}}, 1},
        {"print count", QStringLiteral("update pedidos_mestre set impcarreg = coalesce(impcarreg, 0) + 1 where pedido = :XPEDIDO"),
         {{"XPEDIDO", s.pedido}}, 1},
        {"client exists", QStringLiteral("select count(*) from clientes where codigo = :XCODIGO"), {{"XCODIGO", s.cliente}}, 1},
        {"client change, handheld", QStringLiteral("update pedidos_palm set codigo_cliente = :xnovo, status = 'ANALISANDO' "
                                                   "where coddh like :xcoddh and codigo_cliente = :xatual"),
         {{"xnovo", s.cliente + 1}, {"xcoddh", group}, {"xatual", s.cliente}}, 1},
        {"client change, header", QStringLiteral("update pedidos_mestre set cod_cliente = :xnovo, status = 'ANALISE', "
                                                 "autorizacao = 'CLIENTE ALTERADO' where coddh like :xcoddh and cod_cliente = :xatual"),
         {{"xnovo", s.cliente + 1}, {"xcoddh", group}, {"xatual", s.cliente}}, 1},
        {"payment form, handheld", QStringLiteral("update pedidos_palm set pgto =:xpgto where pedido =:xpedido"),
         {{"xpgto", QStringLiteral("30/60/90DP")}, {"xpedido", s.pedido}}, 1},
        {"payment form, lines", QStringLiteral("update pedidos_produtos set pgto =:xpgto where cod_pedido =:xpedido"),
         {{"xpgto", QStringLiteral("30/60/90DP")}, {"xpedido", s.pedido}}, 1},
        {"payment term, reprice", QStringLiteral("update pedidos_produtos set   valor_unitario = (select veldra3 from produtos where "
                                                 "codigo = pedidos_produtos.codigo),   valor_original = (select veldra3 from "
                                                 "produtos where codigo = pedidos_produtos.codigo),   tipo_pagamento = '3'  "
                                                 "where cod_pedido =:xpedido"),
         {{"xpedido", s.pedido}}, 1},
        {"header totals", QStringLiteral("update pedidos_mestre set  total = (select sum(quantidade * valor_unitario) from "
                                         "pedidos_produtos where cod_pedido = pedidos_mestre.pedido),  comissao = (select "
                                         "sum(quantidade * valor_unitario * comissao / 100) from pedidos_produtos where "
                                         "cod_pedido = pedidos_mestre.pedido)  where pedido =:xpedido"),
         {{"xpedido", s.pedido}}, 1},
        {"extra seller", QStringLiteral("update pedidos_mestre set vend_extra =:xvend_extra where coddh like :xcoddh"),
         {{"xvend_extra", 801}, {"xcoddh", group}}, 1},
        {"delivery code", QStringLiteral("select codordem from vendedores where codigo = %1").arg(s.vendedor), {}, 1},
        {"delivery order", QStringLiteral("update pedidos_mestre set ordem_entrega =:xordem_entrega where coddh like :xcoddh"),
         {{"xordem_entrega", QStringLiteral("6661951-03")}, {"xcoddh", group}}, 1},
        // The order editor and the stock return.
        {"editor lines", QStringLiteral("SELECT CODIGO, CODIGO_REFERENCIA, NOME, FABRICANTE, TIPO, COR, TIPO_PAGAMENTO, QUANTIDADE, "
                                        "VALOR_UNITARIO, VALOR_ORIGINAL, SEQUENCIA, (QUANTIDADE * VALOR_UNITARIO) AS TOTAL, "
                                        "(QUANTIDADE * (VALOR_UNITARIO - VALOR_ORIGINAL)) AS DIFERENCA FROM PEDIDOS_PRODUTOS "
                                        "WHERE COD_PEDIDO = :XCOD_PEDIDO ORDER BY SEQUENCIA"),
         {{"XCOD_PEDIDO", s.pedido}}, 6},
        {"editor exchanges", QStringLiteral("select trocas.pedido, trocas.nfe, produtos.codigo, produtos.codigo_referencia, produtos.nome, "
                                            "produtos.fabricante, produtos.tipo, produtos.cor, trocas.quantidade, trocas.valor_unitario, "
                                            "(trocas.quantidade * trocas.valor_unitario) as total from produtos, trocas, pedidos_mestre "
                                            "where (pedidos_mestre.coddh like trocas.coddh||'%') and (produtos.codigo = trocas.codigo) "
                                            "and (pedidos_mestre.coddh =:xcoddh) order by 1, 2, 3"),
         {{"xcoddh", s.trocaCoddh}}, 2},
        {"editor header totals", QStringLiteral("update pedidos_mestre set total = (select sum(quantidade * valor_unitario) from "
                                                "pedidos_produtos where cod_pedido = %1), comissao = (select sum(quantidade * "
                                                "valor_unitario * comissao/100) from pedidos_produtos where cod_pedido = %1) "
                                                "where pedido = %1").arg(s.pedido), {}, 1},
        {"load-state guard", QStringLiteral("select count(lotes_pedidos.pedido) as qtd from lotes_mestre, lotes_pedidos where "
                                            "(lotes_mestre.numero = lotes_pedidos.num_lote) and (lotes_mestre.status <> 'ABERTURA') "
                                            "and (lotes_pedidos.pedido = %1)").arg(s.pedido), {}, 1},
        {"invoice guard", QStringLiteral("select numero_nfe from pedidos_mestre where pedido = %1").arg(s.pedido), {}, 1},
        {"balance", QStringLiteral("select * from saldo_pedido(:xcoddh)"), {{"xcoddh", s.coddh}}, 1},
        {"deletion note", QStringLiteral("update pedidos_palm set obs = obs || :xnota where pedido = :xpedido"),
         {{"xnota", QStringLiteral("Cód: %1 - Qtd Exc.: 2: CLIENTE DESISTIU DO ITEM;").arg(s.produto)}, {"xpedido", s.pedido}}, 1},
        {"quantity decrease, stock", QStringLiteral("update produtos set e_neutro = 0, estoque_atual = estoque_atual + 2 where codigo = %1")
                                         .arg(s.produto), {}, 1},
        {"quantity decrease, line", QStringLiteral("update pedidos_produtos set quantidade = :xquantidade where sequencia = :xsequencia "
                                                   "and tipo_pagamento = :xtipo_pagamento and cod_pedido = :xcod_pedido and codigo = :xcodigo"),
         {{"xquantidade", 1}, {"xsequencia", s.sequencia}, {"xtipo_pagamento", s.tipoPagamento}, {"xcod_pedido", s.pedido}, {"xcodigo", s.codigo}}, 1},
        {"line deletion", QStringLiteral("delete from pedidos_produtos where sequencia = :xsequencia and tipo_pagamento = :xtipo_pagamento "
                                         "and cod_pedido = :xcod_pedido and codigo = :xcodigo"),
         {{"xsequencia", s.sequencia}, {"xtipo_pagamento", s.tipoPagamento}, {"xcod_pedido", s.pedido}, {"xcodigo", s.codigo}}, 1},
        {"exchange deletion", QStringLiteral("delete from trocas where coddh = :xcoddh and codigo = (select first 1 codigo from trocas "
                                             "where pedido = :xpedido) and pedido = :xpedido"),
         {{"xcoddh", s.trocaCoddh.left(18)}, {"xpedido", s.troca}}, 1},
        {"order deletion reason", QStringLiteral("update pedidos_mestre set obs = :xobs where pedido = :xpedido"),
         {{"xobs", QStringLiteral("CLIENTE CANCELOU O PEDIDO POR TELEFONE")}, {"xpedido", s.pedido}}, 1},
        {"order deletion, lines", QStringLiteral("delete from pedidos_produtos where cod_pedido = %1").arg(s.pedido), {}, 6},
        {"order deletion, header", QStringLiteral("delete from pedidos_mestre where pedido = %1").arg(s.pedido), {}, 1},
        {"order deletion, lots", QStringLiteral("delete from lotes_pedidos where pedido = %1").arg(s.pedido + 7), {}, 1},
        {"order deletion, exchanges", QStringLiteral("delete from trocas where coddh = :xcoddh"), {{"xcoddh", s.trocaCoddh.left(18)}}, 2},
        {"stock return", QStringLiteral("update produtos set estoque_atual = estoque_atual + 3, e_neutro = 1 where codigo = %1").arg(s.produto), {}, 1},
        {"stock entry", QStringLiteral("insert into entradas(data, codpro, quant, nf, obs, usuario) values(current_date, %1, 3, %2, "
                                       "'COM RETORNO AO ESTOQUE', current_user)").arg(s.produto).arg(s.pedido), {}, 1},
        // Loads and lots.
        {"load, add order", QStringLiteral("select pedidos_mestre.pedido, pedidos_mestre.tipo_pedido, pedidos_mestre.data, clientes.nome_razao, "
                                           "vendedores.nome, clientes.cidade, clientes.uf, sum(pedidos_produtos.quantidade * "
                                           "pedidos_produtos.valor_unitario) as total from pedidos_mestre, pedidos_produtos, clientes, "
                                           "vendedores, pedidos_palm where pedidos_produtos.cod_pedido = pedidos_mestre.pedido and "
                                           "clientes.codigo = pedidos_mestre.cod_cliente and vendedores.codigo = pedidos_mestre.cod_vendedor "
                                           "and pedidos_palm.pedido = pedidos_mestre.pedido and pedidos_mestre.baixado =:xbaixado and "
                                           "pedidos_mestre.pedido =:xpedido group by 1, 2, 3, 4, 5, 6, 7"),
         {{"xbaixado", QStringLiteral("NÃO")}, {"xpedido", s.pedido + 6}}, 1},
        {"drivers", QStringLiteral("select nome from motorista where ativo = 'SIM' order by nome"), {}, 3},
        {"vehicles", QStringLiteral("select placa from veiculos"), {}, 3},
        {"order in another load", QStringLiteral("select count(pedido) from lotes_pedidos where pedido = %1").arg(s.pedido + 7), {}, 1},
        {"load procedure", QStringLiteral("execute procedure p_carregamento1(:xcarregamento, :xmotorista, :xveiculo, :xdata_saida, :xprevisao, "
                                          ":xkm_inicial, :xvale_viagem, :xpedidos, :xroteamento, :xfechado)"),
         {{"xcarregamento", 0}, {"xmotorista", QStringLiteral("GENIVALDO LIMA")}, {"xveiculo", QStringLiteral("ABC1D23")},
          {"xdata_saida", QDateTime(kReference, QTime(0, 0))}, {"xprevisao", QDateTime(kReference.addDays(2), QTime(0, 0))},
          {"xkm_inicial", 123456}, {"xvale_viagem", 150.0}, {"xpedidos", orders}, {"xroteamento", route}, {"xfechado", QStringLiteral("NÃO")}},
         0},
        {"new load number", QStringLiteral("select max(carregamento) from lotes_mestre where motorista = 'GENIVALDO LIMA' and fechado = 'NÃO' "
                                           "and veiculo = 'ABC1D23' and data_saida = %1 and km_inicial = 123456").arg(d(kReference)), {}, 1},
        {"voucher posting", QStringLiteral("insert into caixaempresarial (DATA, DATA_HORA, USUARIO, DEB_CRE, DESPESA, VALOR, DESCRICAO, MOVIMENTO, "
                                           "ORIGEM, NF, COD_FORNECEDOR, ANTECIPADO, DOCUMENTO, TPPAGTO, FECHADO, CODDH, CENTRO_CUSTO, PREST, "
                                           "PEDIDO, NOME_BANCO, AGENCIA, CONTA, CD) values (%1, current_timestamp, current_user, 'DÉBITO', "
                                           "'NT', 150.0000, 'VALE VIAGEM MOTORISTA GENIVALDO LIMA - CARR: 9', 'CAIXA', 'CXENTDA', '0', 0, "
                                           "'NÃO', 'GENIVALDO LIMA', 'D', 'NÃO', '201305151430051234MV', '1.02.001 VALES', 9, 0, '', '', '', "
                                           "'VELDRA')").arg(d(kReference)), {}, 1},
        {"load voucher", QStringLiteral("select sum(vale_viagem) from lotes_mestre where carregamento = %1").arg(s.carregamento), {}, 1},
        {"voucher posted", QStringLiteral("select count(prest) from caixaempresarial where (data >= current_date - 60) and (prest = %1)")
                               .arg(s.carregamento), {}, 1},
        {"load route", QStringLiteral("select * from lotes_roteamento where num_carregamento =:xcarregamento order by ordem"),
         {{"xcarregamento", s.carregamento}}, 1},
        {"load editing", QStringLiteral("select pedidos_mestre.pedido, pedidos_mestre.data, clientes.nome_razao, vendedores.nome, "
                                        "lotes_mestre.motorista, lotes_mestre.veiculo, lotes_mestre.data_saida, lotes_mestre.previsao_chegada, "
                                        "lotes_mestre.km_inicial, pedidos_mestre.tipo_pedido, sum(pedidos_produtos.quantidade * "
                                        "pedidos_produtos.valor_unitario) as total from lotes_mestre, lotes_pedidos, pedidos_mestre, "
                                        "pedidos_produtos, clientes, vendedores where lotes_mestre.numero = lotes_pedidos.num_lote and "
                                        "lotes_pedidos.pedido = pedidos_mestre.pedido and clientes.codigo = pedidos_mestre.cod_cliente and "
                                        "vendedores.codigo = pedidos_mestre.cod_vendedor and pedidos_produtos.cod_pedido = pedidos_mestre.pedido "
                                        "and lotes_mestre.status <> 'BAIXADO' and pedidos_mestre.baixado = 'NÃO' and "
                                        "lotes_mestre.carregamento = %1 group by 1, 2, 3, 4, 5, 6, 7, 8, 9, 10").arg(s.carregamento), {}, 1},
        {"open loads", QStringLiteral("select distinct (carregamento  ||' | '||  data_abertura ||' | '||  veiculo       ||' | '||  motorista) "
                                      "as carregamento from lotes_mestre where (status <> 'BAIXADO') and (fechado = 'NÃO') and "
                                      "(carregamento > 0) order by data_abertura"), {}, 1},
        {"route grid", QStringLiteral("select ordem, uf, cidade from lotes_roteamento where num_carregamento = :xcarregamento order by ordem"),
         {{"xcarregamento", s.carregamento}}, 1},
        {"route sellers", QStringLiteral("select vendedores.codigo, vendedores.nome, count(distinct lotes_pedidos.pedido) as qtd_pedidos, "
                                         "sum(pedidos_produtos.quantidade * pedidos_produtos.valor_unitario) as total_pedidos from vendedores, "
                                         "lotes_mestre, lotes_pedidos, pedidos_produtos where lotes_mestre.numero = lotes_pedidos.num_lote and "
                                         "lotes_mestre.cod_vendedor = vendedores.codigo and lotes_pedidos.pedido = pedidos_produtos.cod_pedido "
                                         "and lotes_mestre.carregamento = :xcarregamento group by 1, 2"),
         {{"xcarregamento", s.carregamento}}, 1},
        // Receivable titles.
        {"titles", QStringLiteral("select numero_titulo, nome_razao, cpf_cnpj, coddh_pedido, valor, vencimento, gerado, impresso, pgto, numero, "
                                  "bairro, cidade, uf, cep, endereco, nosso_numero, qtd_pedidos from boleto_titulos where ((baixado = 'NÃO') "
                                  "or (baixado is null)) and (data_emissao between :xdata1 and :xdata2) order by vencimento"),
         {{"xdata1", kReference.addDays(-60)}, {"xdata2", kReference}}, 1},
        {"title deletion", QStringLiteral("delete from boleto_titulos where (nosso_numero =:xnosso_numero) and (cpf_cnpj =:xcpf_cnpj) and         "
                                          "(coddh_pedido =:xcoddh_pedido)"),
         {{"xnosso_numero", s.nossoNumero}, {"xcpf_cnpj", s.cpfCnpj}, {"xcoddh_pedido", s.coddhPedido}}, 1},
        {"title accountability deletion", QStringLiteral("delete from lotes_prest where (doc_numero =:xnosso_numero)"),
         {{"xnosso_numero", s.nossoNumero}}, 1},
        // Shortages and products in orders.
        {"shortages", QStringLiteral("select codigo, nome, tipo, cor, fabricante, estoque_atual from produtos where (estoque_atual > 0) and "
                                     "(e_neutro > 0) order by nome"), {}, 1},
        {"shortage release", QStringLiteral("update produtos  set e_neutro = 0 where codigo =:xcodigo"), {{"xcodigo", s.produto}}, 1},
        {"sent items", QStringLiteral("select distinct codigo, nome, fabricante, tipo, cor, quantidade, valor_unitario from pedidos_mobile\n"
                                      "where (nome_cd =:xnome_cd) and (coddh =:xcoddh)"),
         {{"xnome_cd", QStringLiteral("VELDRA")}, {"xcoddh", s.coddh}}, 7},
        {"products in orders", QStringLiteral("select pedidos_mestre.pedido, pedidos_mestre.data, pedidos_mestre.ordem_entrega, "
                                              "pedidos_mestre.tipo_pedido, pedidos_mestre.cod_cliente, clientes.nome_razao as nome_cliente, "
                                              "pedidos_mestre.cod_vendedor, vendedores.nome as nome_vendedor, pedidos_mestre.status as status1, "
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
         {{"xproduto", s.produto}}, 1},
        {"warehouse work", QStringLiteral("select premiacao_deposito.processo, funcionarios.nome from premiacao_deposito, funcionarios where "
                                          "(premiacao_deposito.matricula_funcionario = funcionarios.matricula) and (premiacao_deposito.pedido = %1)")
                               .arg(s.pedido + 6), {}, 3},
        // WMS synchronisation.
        {"WMS in use", QStringLiteral("select usa_wms from configuracoes"), {}, 1},
        {"WMS checked", QStringLiteral("select zav_done from orders where id = %1").arg(s.pedido + 5), {}, 1},
        {"WMS resend order", QStringLiteral("update orders set syncdate = null where id =:xid"), {{"xid", s.pedido + 5}}, 1},
        {"WMS resend lines", QStringLiteral("update orderitem set syncdate = null where orderid =:xid"), {{"xid", s.pedido + 5}}, 1},
    };
}

Sample sampleOf(Attachment& db, int firstOrder)
{
    Sample s;
    s.pedido = firstOrder;
    s.coddh = scalar(db, QStringLiteral("select coddh from pedidos_palm where pedido = ?"), {s.pedido}).toString();
    s.cliente = scalar(db, QStringLiteral("select codigo_cliente from pedidos_palm where pedido = ?"), {s.pedido}).toInt();
    s.vendedor = scalar(db, QStringLiteral("select codigo_vendedor from pedidos_palm where pedido = ?"), {s.pedido}).toInt();
    s.supervisor = scalar(db, QStringLiteral("select supervisao from vendedores where codigo = ?"), {s.vendedor}).toInt();
    s.produto = scalar(db, QStringLiteral("select first 1 codigo_referencia from pedidos_produtos where cod_pedido = ? order by sequencia"),
                       {s.pedido}).toInt();
    s.sequencia = 1;
    s.tipoPagamento = scalar(db, QStringLiteral("select tipo_pagamento from pedidos_produtos where cod_pedido = ? and sequencia = 1"),
                             {s.pedido}).toString();
    s.codigo = scalar(db, QStringLiteral("select codigo from pedidos_produtos where cod_pedido = ? and sequencia = 1"), {s.pedido}).toInt();
    s.troca = firstOrder + 12;
    s.trocaCoddh = scalar(db, QStringLiteral("select coddh from pedidos_mestre where pedido = ?"), {s.troca}).toString();
    s.carregamento = scalar(db, QStringLiteral("select l.carregamento from lotes_mestre l join lotes_pedidos p on p.num_lote = l.numero "
                                               "where p.pedido = ?"), {firstOrder + 7}).toInt();
    s.nossoNumero = scalar(db, QStringLiteral("select first 1 t.nosso_numero from boleto_titulos t where exists (select 1 from lotes_prest "
                                              "p where p.doc_numero = t.nosso_numero) order by 1")).toString();
    s.cpfCnpj = scalar(db, QStringLiteral("select cpf_cnpj from boleto_titulos where nosso_numero = ?"), {s.nossoNumero}).toString();
    s.coddhPedido = scalar(db, QStringLiteral("select coddh_pedido from boleto_titulos where nosso_numero = ?"), {s.nossoNumero}).toString();
    return s;
}

// Runs one case in a transaction that is rolled back; returns rows read or affected.
int run(Attachment& db, const Case& c)
{
    Transaction tr(db);
    tr.start();
    Statement st(tr, c.sql);
    for (auto it = c.params.begin(); it != c.params.end(); ++it)
        st.setParameter(it.key(), it.value());
    int rows = 0;
    if (st.type() == firebird::StatementType::Select || st.type() == firebird::StatementType::SelectForUpdate) {
        st.openCursor();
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

TEST(DemoStatements, InboxStatementsRunOnTheDefaultCentre)
{
    const DemoSet& set = sharedDemoSet();
    const DemoCentre* veldra = set.centre(QStringLiteral("VELDRA"));
    ASSERT_NE(veldra, nullptr);
    Attachment db = attach(veldra->database);
    const Sample s = sampleOf(db, veldra->firstOrder);
    ASSERT_FALSE(s.coddh.isEmpty());
    ASSERT_GT(s.carregamento, 0);
    ASSERT_FALSE(s.nossoNumero.isEmpty());
    for (const Case& c : cases(s)) {
        SCOPED_TRACE(c.name);
        try {
            const int rows = run(db, c);
            EXPECT_GE(rows, c.minRows) << c.name;
        } catch (const varnelo::Error& e) {
            ADD_FAILURE() << c.name << ": " << e.message().toStdString();
        }
    }
}

// Every centre carries the tables the boleto batch reads in all checked centres, and the
// centre that lacks BOLETO_TITULOS really lacks it (the module creates it there).
TEST(DemoStatements, OtherCentresHoldTheOrderTablesAndOneLacksTitles)
{
    const DemoSet& set = sharedDemoSet();
    ASSERT_EQ(set.centres.size(), 3);
    int without = 0;
    for (const DemoCentre& centre : set.centres) {
        SCOPED_TRACE(centre.name.toStdString());
        Attachment db = attach(centre.database);
        EXPECT_GT(scalar(db, QStringLiteral("select count(*) from pedidos_mestre m join pedidos_palm p on p.pedido = m.pedido "
                                            "join clientes c on c.codigo = m.cod_cliente join pedidos_produtos i on i.cod_pedido = m.pedido"))
                      .toInt(), 0);
        const bool hasTitles = scalar(db, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'BOLETO_TITULOS'")).toInt() == 1;
        EXPECT_EQ(hasTitles, centre.hasBoletoTitulos);
        if (!hasTitles) {
            ++without;
            EXPECT_THROW(scalar(db, QStringLiteral("select count(*) from boleto_titulos")), firebird::DatabaseError);
        }
    }
    EXPECT_EQ(without, 1);
}

// The order list's observation column must read long observations: the demo holds one of more
// than 3000 characters, which a plain CAST to VARCHAR(3000) cannot take.
TEST(DemoStatements, LongObservationNeedsItsFirst3000Characters)
{
    const DemoSet& set = sharedDemoSet();
    Attachment db = attach(set.centres[0].database);
    const int pedido = set.centres[0].firstOrder + 16;
    EXPECT_GT(scalar(db, QStringLiteral("select char_length(obs) from pedidos_palm where pedido = ?"), {pedido}).toInt(), 3000);
    EXPECT_EQ(scalar(db, QStringLiteral("select char_length(cast(substring(obs from 1 for 3000) as varchar(3000))) from pedidos_palm "
                                        "where pedido = ?"), {pedido}).toInt(),
              3000);
    EXPECT_THROW(scalar(db, QStringLiteral("select cast(obs as varchar(3000)) from pedidos_palm where pedido = ?"), {pedido}),
                 firebird::DatabaseError);
}

} // namespace
} // namespace varnelo::schema::test
