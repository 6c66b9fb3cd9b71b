/*
 * Writes the generated demo data into Firebird tables in two separate jobs: loadCentre fills the
 * tables of one centre, loadSupport the boleto accounts of all centres and two small lookup
 * tables. Both work on the attachment given to the constructor and send their rows through Insert.
 * loadCentre commits the reference tables first and then streams the orders. That pass collects
 * the travelling orders and the boleto titles, so it must run before loads and titles are written.
 * It also sets the centre's first order number, which the stock entries read later. Sequences are
 * moved on only after the commit.
 */
#include "schema/demoloader.h"

#include "platform/firebird/attachment.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"
#include "schema/brdocuments.h"
#include "schema/splitmix64.h"

#include <QDateTime>
#include <QVariant>
#include <algorithm>
#include <initializer_list>

namespace varnelo::schema {

namespace {

using firebird::Statement;
using firebird::Transaction;

// One prepared INSERT, bound by position for every row.
class Insert {
public:
    // Builds the SQL text from the column list, with one question mark for each name, and prepares
    // it once. The order of the names given here is the order in which row() must receive its
    // values.
    Insert(Transaction& tr, const QString& table, std::initializer_list<const char*> columns)
        : m_statement(tr) {
        QStringList names, marks;
        for (const char* c : columns) {
            names << QString::fromLatin1(c);
            marks << QStringLiteral("?");
        }
        m_statement.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, names.join(u", "), marks.join(u", ")));
    }

    // Binds the values from position 0 upwards and executes at once. Position is the only link
    // between a value and its column, so a column added to a list needs its value at the same
    // place in the row() call. An empty QVariant stands for NULL.
    void row(std::initializer_list<QVariant> values) {
        int i = 0;
        for (const QVariant& v : values)
            m_statement.setParameter(i++, v);
        m_statement.execute();
    }

private:
    Statement m_statement;
};

// Null and zero-length strings both become an empty QVariant, so optional texts are stored as NULL
// and not as empty strings.
QVariant textOrNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}
// The caller names the number that means "no value", because it differs by field: the extra seller
// uses 0, while impcarreg uses -1 and so keeps 0 as a real value.
QVariant intOrNull(int v, int nullValue) {
    return v == nullValue ? QVariant() : QVariant(v);
}

// Depends only on whether the bank number is odd: 1, 3, 5 and 99 give "02"; 0, 2, 4, 6, 8 and 10
// give "01".
QString pickModalidade(int bank) {
    return bank % 2 ? QStringLiteral("02") : QStringLiteral("01");
}

// Rights per centre (columns of cds in their order: excluir_pedido, altera_pedido_original,
// marca_falta, troca_cliente, trocar_prazos, impressao_pedido_livre, excluir_boleto, baixar_boleto): the
// default centre grants everything but changing an original order, the second almost nothing, the others a
// mix, so both answers of every check can be seen.
QString right(int centreIndex, int rightIndex) {
    bool granted;
    // rightIndex is the place of the right in the CDS column list, counted from 0 at
    // EXCLUIR_PEDIDO. Reordering those columns changes which right each case grants.
    switch (centreIndex) {
    case 0:
        granted = rightIndex != 1;
        break;
    case 1:
        granted = rightIndex == 5;
        break;
    default:
        // Neighbouring centres get opposite answers: centre 2 grants the even rights 0, 2, 4 and
        // 6, centre 3 the odd ones 1, 3, 5 and 7.
        granted = (rightIndex + centreIndex) % 2 == 0;
        break;
    }
    return granted ? QStringLiteral("SIM") : QStringLiteral("NÃO");
}

// Pads the number to ten digits and adds a modulo 11 check digit after a hyphen. The weights run
// from 2 to 9 starting at the last digit, then begin again at 2, so the two leading digits get 2
// and 3. For n = 1 the sum is 1 * 2 = 2 and 11 - 2 = 9, which gives "0000000001-9".
QString nossoNumero(int n) {
    const QString base = QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
    int sum = 0, weight = 2;
    for (int i = base.size() - 1; i >= 0; --i) {
        sum += (base.at(i).unicode() - '0') * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    // The result lies between 1 and 11, and both two-digit results become 0 to keep a single check
    // digit. For n = 6 the sum is 12, the remainder 1 and the result 10, so the number ends in
    // "-0".
    const int rest = 11 - sum % 11;
    return base + u'-' + QChar('0' + (rest >= 10 ? 0 : rest));
}

// A delivered order kept for loadTitles after the order loop has moved on. It holds its own copy
// of the order, together with the first 18 characters of its CODDH.
struct Title {
    DemoOrder order;
    QString prefix;
};

// Centre list, settings, clients, sellers, products, drivers, vehicles and staff.
void loadReferenceTables(Transaction& tr, const DemoGenerator& gen, int centreIndex,
                         const QVector<DemoCentre>& centres) {
    {
        Insert cds(tr, QStringLiteral("CDS"),
                   {"DESCRICAO", "PADRAO", "CD", "DB", "EXCLUIR_PEDIDO", "ALTERA_PEDIDO_ORIGINAL",
                    "MARCA_FALTA", "TROCA_CLIENTE", "TROCAR_PRAZOS", "IMPRESSAO_PEDIDO_LIVRE",
                    "EXCLUIR_BOLETO", "BAIXAR_BOLETO", "LIMITE_FAT_ENTRADA"});
        // The whole centre list goes into each centre's database, not just the centre being
        // loaded. Position 0 is marked as the default centre and also takes the special cases in
        // right(), so the order of the list matters. The invoicing limits are 60, 45 and then 90
        // for all further centres.
        for (int c = 0; c < centres.size(); ++c)
            cds.row({centres[c].name, c == 0 ? QStringLiteral("SIM") : QStringLiteral("NÃO"), centres[c].name,
                     centres[c].database, right(c, 0), right(c, 1), right(c, 2), right(c, 3), right(c, 4),
                     right(c, 5), right(c, 6), right(c, 7), c == 0 ? 60 : (c == 1 ? 45 : 90)});
    }
    {
        Insert conf(tr, QStringLiteral("CONFIGURACOES"),
                    {"USA_WMS", "URL_XML_UPLOAD", "JUROS_COBRANCA", "CC_VALES"});
        // A single settings row, with the WMS switched on for centre 0 only. CC_VALES is built by
        // the same pattern as the cost centre of the voucher postings in loadLoads ("1.02.001
        // VALES" for centre 0), so the two must change together.
        conf.row({centreIndex == 0 ? QStringLiteral("SIM") : QStringLiteral("NÃO"),
                  QStringLiteral("http://127.0.0.1:8095/"), 2.0,
                  QStringLiteral("1.02.%1 VALES").arg(centreIndex + 1, 3, 10, QLatin1Char('0'))});
    }
    {
        Insert ins(tr, QStringLiteral("CLIENTES"),
                   {"CODIGO", "CPF_CNPJ", "NOME_RAZAO", "UF", "CIDADE", "TELEFONE_COMERCIAL", "FLAG",
                    "ENDERECO", "NUMERO", "BAIRRO", "CEP", "FANTASIA", "NOME_POPULAR", "LOCAL_REFERENCIA"});
        // Clients do not depend on the centre index, so every centre gets the same codes and
        // names. Orders refer to them by these codes.
        for (const DemoClient& c : gen.clients())
            ins.row({c.codigo, c.cpfCnpj, c.nomeRazao, c.uf, c.cidade, c.telefone, c.flag, c.endereco,
                     c.numero, c.bairro, c.cep, c.fantasia, c.nomePopular, textOrNull(c.localReferencia)});
    }
    {
        Insert ins(
            tr, QStringLiteral("VENDEDORES"),
            {"CODIGO", "NOME", "FUNCAO", "COD_FORNECEDOR", "ATIVO", "SUPERVISAO", "TELEVENDAS", "CODORDEM"});
        for (const DemoSeller& s : gen.sellers())
            ins.row({s.codigo, s.nome, s.funcao, s.codFornecedor, s.ativo, s.supervisao, s.televendas,
                     s.codordem});
    }
    {
        QVector<int> estoque, bloqueio;
        // Both lists run parallel to products() and are read below with the same index i. They are
        // the only product values that differ from one centre to another.
        gen.stockFor(centreIndex, estoque, bloqueio);
        // The column names are laid out in pairs but read row by row, from left to right: CODIGO,
        // CODIGO_REFERENCIA, NOME, TIPO and so on. The values below follow that sequence, with the
        // four prices going to VELDRA1 to VELDRA4 and the three storage places at indexes 0 to 2.
        Insert ins(tr, QStringLiteral("PRODUTOS"), {"CODIGO",      "CODIGO_REFERENCIA",
                                                    "NOME",        "TIPO",
                                                    "COR",         "FABRICANTE",
                                                    "FILO",        "VELDRA1",
                                                    "VELDRA2",     "VELDRA3",
                                                    "VELDRA4",     "ESTOQUE_ATUAL",
                                                    "E_NEUTRO",    "UNIDADE",
                                                    "UNIDADEPESO", "PESO",
                                                    "GALPAO1",     "RUA1",
                                                    "COLUNA1",     "LOCAL1",
                                                    "GALPAO2",     "RUA2",
                                                    "COLUNA2",     "LOCAL2",
                                                    "GALPAO3",     "RUA3",
                                                    "COLUNA3",     "LOCAL3",
                                                    "CD",          "BARRA_CONFERENCIA"});
        const auto& products = gen.products();
        for (int i = 0; i < products.size(); ++i) {
            const DemoProduct& p = products[i];
            ins.row({p.codigo,    p.codigoReferencia, p.nome,        p.tipo,      p.cor,       p.fabricante,
                     p.filo,      p.prices[0],        p.prices[1],   p.prices[2], p.prices[3], estoque[i],
                     bloqueio[i], p.unidade,          p.unidadePeso, p.peso,      p.galpao[0], p.rua[0],
                     p.coluna[0], p.local[0],         p.galpao[1],   p.rua[1],    p.coluna[1], p.local[1],
                     p.galpao[2], p.rua[2],           p.coluna[2],   p.local[2],  p.cd,        p.barra});
        }
    }
    {
        Insert drivers(tr, QStringLiteral("MOTORISTA"), {"CODIGO", "NOME", "ATIVO"});
        for (const DemoDriver& d : gen.drivers())
            drivers.row({d.codigo, d.nome, d.ativo});
        Insert vehicles(tr, QStringLiteral("VEICULOS"), {"PLACA", "DESCRICAO"});
        for (const DemoVehicle& v : gen.vehicles())
            vehicles.row({v.placa, v.descricao});
        Insert staff(tr, QStringLiteral("FUNCIONARIOS"), {"MATRICULA", "NOME"});
        // Eight names give the staff numbers 2001 to 2008. loadOrders spreads the warehouse steps
        // over exactly this range with % 8, so a change in the number of names must be made there
        // as well.
        const QStringList names = {"CLEITON SEPARADOR", "MARIA DO CARMO",    "JOSIVALDO ALVES",
                                   "RENATA LIMA",       "WELLINGTON SANTOS", "ADRIANO CONFERENTE",
                                   "JÉSSICA MOURA",     "EDILSON PAZ"};
        for (int i = 0; i < names.size(); ++i)
            staff.row({2001 + i, names[i]});
    }
}

// Orders, streamed: nothing but the load candidates and titles is kept in memory.
void loadOrders(Transaction& tr, const DemoGenerator& gen, int centreIndex, DemoCentre& centre,
                QVector<DemoLoadCandidate>& candidates, QVector<Title>& titles) {
    const QString& name = centre.name;
    // All inserts of the order pass are prepared before the loop and reused for each order, so the
    // SQL is parsed once for each table however many orders the centre has.
    Insert palm(tr, QStringLiteral("PEDIDOS_PALM"),
                {"PEDIDO", "CODDH", "CODIGO_CLIENTE", "DATA", "STATUS", "LANCADO", "TIPO_PEDIDO",
                 "TIPO_CLIENTE", "CODIGO_VENDEDOR", "PGTO", "TOTAL", "OBS", "CD", "ARQUIVO_XML",
                 "LOTE_COMPLETO"});
    Insert mestre(tr, QStringLiteral("PEDIDOS_MESTRE"),
                  {"PEDIDO", "DATA", "CODDH", "COD_CLIENTE", "COD_VENDEDOR", "VEND_EXTRA", "TOTAL",
                   "COMISSAO", "NUMERO_NFE", "BAIXADO", "STATUS", "AUTORIZACAO", "IMPCARREG",
                   "RESERVA_ESTOQUE", "ORDEM_ENTREGA", "OBS", "TIPO_PEDIDO"});
    Insert linha(tr, QStringLiteral("PEDIDOS_PRODUTOS"),
                 {"COD_PEDIDO", "SEQUENCIA", "CODIGO", "CODIGO_REFERENCIA", "NOME", "FABRICANTE", "TIPO",
                  "COR", "TIPO_PAGAMENTO", "QUANTIDADE", "VALOR_UNITARIO", "VALOR_ORIGINAL", "COMISSAO",
                  "PGTO", "CAT", "CUSTO", "OPTORD", "COMISSAO_ADICIONAL"});
    Insert troca(tr, QStringLiteral("TROCAS"),
                 {"CODDH", "PEDIDO", "NFE", "CODIGO", "QUANTIDADE", "VALOR_UNITARIO", "COD_CLIENTE"});
    Insert mobile(
        tr, QStringLiteral("PEDIDOS_MOBILE"),
        {"CODIGO", "NOME", "FABRICANTE", "TIPO", "COR", "QUANTIDADE", "VALOR_UNITARIO", "NOME_CD", "CODDH"});
    Insert wms(tr, QStringLiteral("ORDERS"), {"ID", "ZAV_DONE", "SYNCDATE"});
    Insert wmsItem(tr, QStringLiteral("ORDERITEM"), {"ID", "ORDERID", "PRODUCTID", "QUANTITY", "SYNCDATE"});
    Insert premio(tr, QStringLiteral("PREMIACAO_DEPOSITO"),
                  {"PROCESSO", "MATRICULA_FUNCIONARIO", "PEDIDO", "DATA_HORA"});

    // Item ids run on across all orders of the centre and do not restart with each order.
    int wmsItemId = 1;
    // These two fields are results handed back through the centre. lines counts only rows written
    // to PEDIDOS_PRODUTOS, and firstOrder is needed later by loadStockEntries.
    centre.lines = 0;
    centre.firstOrder = DemoGenerator::firstOrderNumber(centreIndex);
    for (int i = 0; i < centre.orders; ++i) {
        DemoOrder o = gen.order(centreIndex, name, i);
        // o.cliente is an index into clients(), while o.codigoCliente is the code stored in the
        // tables. The two must not be swapped.
        const DemoClient& client = gen.clients()[o.cliente];
        // Every order gets a handheld row, even one without a header. Its TOTAL is the expected
        // total, whereas the header row below stores o.total, so the two may differ.
        palm.row({o.pedido, o.coddh, o.codigoCliente, o.data, o.status, o.lancado, o.tipoPedido,
                  o.tipoCliente, o.codigoVendedor, o.pgto, o.totalEsperado, textOrNull(o.obs), name,
                  textOrNull(o.arquivoXml), o.loteCompleto});
        // Product lines are written only together with their header. Exchanges, mobile items and
        // WMS rows below are not tied to this condition and depend on their own data.
        if (o.hasHeader) {
            mestre.row({o.pedido, o.dataMestre, o.coddh, o.codigoCliente, o.codigoVendedor,
                        intOrNull(o.vendExtra, 0), o.total, o.comissao, o.numeroNfe, o.baixado,
                        o.statusMestre, textOrNull(o.autorizacao), intOrNull(o.impcarreg, -1),
                        textOrNull(o.reservaEstoque), o.ordemEntrega, textOrNull(o.obsMestre), o.tipoPedido});
            for (const DemoLine& l : o.lines)
                linha.row({o.pedido, l.sequencia, l.codigo, l.codigoReferencia, l.nome, l.fabricante, l.tipo,
                           l.cor, l.tipoPagamento, l.quantidade, l.valorUnitario, l.valorOriginal, l.comissao,
                           l.pgto, l.cat, l.custo, l.optord, l.comissaoAdicional});
            centre.lines += o.lines.size();
        }
        for (const DemoExchange& x : o.exchanges)
            troca.row({x.coddh, o.pedido, x.nfe, x.codigo, x.quantidade, x.valorUnitario, o.codigoCliente});
        // Mobile items carry no order number: the CODDH and the centre name are what connect them
        // to the handheld order.
        for (const DemoMobileItem& m : o.mobile)
            mobile.row({m.codigo, m.nome, m.fabricante, m.tipo, m.cor, m.quantidade, m.valorUnitario, name,
                        o.coddh});
        if (o.wmsRow) {
            // A synchronised order gets 20:00 on its header date and any other order gets NULL.
            // The same value goes to the WMS order and to all its items, so they never disagree.
            const QVariant sync = o.wmsSynced ? QVariant(QDateTime(o.dataMestre, QTime(20, 0))) : QVariant();
            wms.row({o.pedido, o.wmsDone, sync});
            for (const DemoLine& l : o.lines)
                wmsItem.row({wmsItemId++, o.pedido, l.codigo, l.quantidade, sync});
        }
        // Steps start at 08 hours and follow two hours apart, with the minute and the employee
        // derived from the order number. Order 1000001 has its first step at 08:47 by employee
        // 2002 and its second at 10:47 by 2003. An order can have at most eight steps, as a ninth
        // would fall on hour 24, which is not a valid QTime.
        for (int s = 0; s < o.warehouseSteps.size(); ++s)
            premio.row({o.warehouseSteps[s], 2001 + (o.pedido + s) % 8, o.pedido,
                        QDateTime(o.dataMestre, QTime(8 + s * 2, (o.pedido * 7) % 60))});

        // Two kinds of order travel, and both need a header. With BAIXADO at "NÃO" the status must
        // be CARREGADO; with any other value it must be ENTREGUE. An order that is ENTREGUE but
        // still at "NÃO" therefore stays out of the loads.
        const bool travels = o.hasHeader && o.baixado == u"NÃO" ? o.status == u"CARREGADO"
                                                                : (o.hasHeader && o.status == u"ENTREGUE");
        if (travels) {
            DemoLoadCandidate c;
            c.pedido = o.pedido;
            c.codVendedor = o.codigoVendedor;
            c.uf = client.uf;
            c.cidade = client.cidade;
            c.data = o.dataMestre;
            c.delivered = o.status == u"ENTREGUE";
            // Indexes 7 and 19 are positions in the generator's order sequence, and they get an
            // open load of their own in different lot states. If the fixed cases at the start of
            // that sequence are moved, these numbers must follow. They have no effect on an order
            // that does not travel.
            c.ownLoad = i == 7 ? 1 : (i == 19 ? 2 : 0);
            candidates.append(c);
        }
        // Only the first 40 delivered orders become titles, which also bounds the memory used for
        // the copies. Centres without the boleto table collect none.
        if (centre.hasBoletoTitulos && o.hasHeader && o.status == u"ENTREGUE" && titles.size() < 40)
            titles.append({o, o.coddh.left(18)});
        // Commits after orders 20000, 40000 and so on, to keep a single transaction from growing
        // with the whole load. Commit retaining keeps the transaction context, so the prepared
        // inserts stay in use. A later rollback takes back only what came after the last such
        // commit.
        if (i % 20000 == 19999)
            tr.commitRetaining();
    }
}

// Loads with their lots, orders, routes, voucher postings and accountability entries; returns the
// highest lot number.
int loadLoads(Transaction& tr, int centreIndex, const QString& name, const QVector<DemoLoad>& loads) {
    // A load has no row of its own: its driver, vehicle, dates and closed flag are repeated on
    // each of its lots. Only the voucher amount is taken per lot. Routes and voucher postings
    // refer to the load number instead.
    Insert lote(tr, QStringLiteral("LOTES_MESTRE"),
                {"NUMERO", "CARREGAMENTO", "COD_VENDEDOR", "MOTORISTA", "VEICULO", "DATA_SAIDA",
                 "PREVISAO_CHEGADA", "KM_INICIAL", "VALE_VIAGEM", "FECHADO", "STATUS", "DATA_ABERTURA"});
    Insert lotePedido(tr, QStringLiteral("LOTES_PEDIDOS"), {"NUM_LOTE", "PEDIDO"});
    Insert rota(tr, QStringLiteral("LOTES_ROTEAMENTO"), {"NUM_CARREGAMENTO", "ORDEM", "UF", "CIDADE"});
    Insert caixa(tr, QStringLiteral("CAIXAEMPRESARIAL"),
                 {"DATA",           "DATA_HORA",    "USUARIO",   "DEB_CRE", "DESPESA",
                  "VALOR",          "DESCRICAO",    "MOVIMENTO", "ORIGEM",  "NF",
                  "COD_FORNECEDOR", "ANTECIPADO",   "DOCUMENTO", "TPPAGTO", "FECHADO",
                  "CODDH",          "CENTRO_CUSTO", "PREST",     "PEDIDO",  "NOME_BANCO",
                  "AGENCIA",        "CONTA",        "CD"});
    // Stays 0 when the centre has no loads, and loadCentre then passes that 0 on to the lot
    // sequence.
    int maxLot = 0;
    for (const DemoLoad& load : loads) {
        for (const DemoLot& lot : load.lots) {
            lote.row({lot.numero, load.carregamento, lot.codVendedor, load.motorista, load.veiculo,
                      load.dataSaida, load.previsao, load.kmInicial, lot.vale, load.fechado, lot.status,
                      lot.dataAbertura});
            for (int pedido : lot.pedidos)
                lotePedido.row({lot.numero, pedido});
            maxLot = std::max(maxLot, lot.numero);
        }
        for (const DemoRouteStop& stop : load.route)
            rota.row({load.carregamento, stop.ordem, stop.uf, stop.cidade});
        // One cash posting for the whole load, with the load's full voucher amount and not the
        // share of a single lot. PREST holds the load number.
        if (load.voucherPosted) {
            // The posting is dated the day before departure, at a fixed time, so repeated runs
            // write the same value.
            const QDateTime at(load.dataSaida.addDays(-1), QTime(16, 30, 5, 123));
            // The key has 20 characters: 17 for date and time down to the millisecond, one weekday
            // digit and "MV". Qt counts Monday as 1 and Sunday as 7, and the formula turns this
            // into Sunday 1 to Saturday 7; a Monday gives 1 % 7 + 1 = 2.
            const QString key = at.toString(QStringLiteral("yyyyMMddhhmmsszzz")) +
                                QString::number(at.date().dayOfWeek() % 7 + 1) + QStringLiteral("MV");
            caixa.row({at.date(),
                       at,
                       QStringLiteral("SYSDBA"),
                       QStringLiteral("DÉBITO"),
                       QStringLiteral("NT"),
                       load.vale,
                       (QStringLiteral("VALE VIAGEM MOTORISTA ") + load.motorista +
                        QStringLiteral(" - CARR: ") + QString::number(load.carregamento))
                           .left(80),
                       QStringLiteral("CAIXA"),
                       QStringLiteral("CXENTDA"),
                       QStringLiteral("0"),
                       0,
                       QStringLiteral("NÃO"),
                       load.motorista.left(20),
                       QStringLiteral("D"),
                       QStringLiteral("NÃO"),
                       key,
                       QStringLiteral("1.02.%1 VALES").arg(centreIndex + 1, 3, 10, QLatin1Char('0')),
                       load.carregamento,
                       0,
                       QString(),
                       QString(),
                       QString(),
                       name});
        }
    }

    return maxLot;
}

// Boleto titles of delivered orders, some paid, and their accountability entries.
void loadTitles(Transaction& tr, const DemoGenerator& gen, int centreIndex, const QVector<Title>& titles,
                const QVector<DemoLoad>& loads) {
    const QDate today = gen.referenceDate();
    Insert titulo(tr, QStringLiteral("BOLETO_TITULOS"),
                  {"NUMERO_TITULO",
                   "NOME_RAZAO",
                   "CODDH_PEDIDO",
                   "VALOR",
                   "VENCIMENTO",
                   "GERADO",
                   "IMPRESSO",
                   "CPF_CNPJ",
                   "PGTO",
                   "NUMERO",
                   "BAIRRO",
                   "CIDADE",
                   "UF",
                   "CEP",
                   "ENDERECO",
                   "VALOR_ABATIMENTO",
                   "VALOR_MORA_JUROS",
                   "VALOR_DESCONTO",
                   "DATA_MORA_JUROS",
                   "DATA_DESCONTO",
                   "DATA_ABATIMENTO",
                   "DATA_PROTESTO",
                   "PERC_MULTA",
                   "MENSAGEM",
                   "INSTRUCAO1",
                   "INSTRUCAO2",
                   "NOSSO_NUMERO",
                   "QTD_PEDIDOS",
                   "DATA_EMISSAO",
                   "BAIXADO"});
    Insert prest(tr, QStringLiteral("LOTES_PREST"),
                 {"CODIGO", "NUM_CARREGAMENTO", "DOC_NUMERO", "VALOR", "DATA"});
    // Titles are numbered upwards from the centre's first number. With up to 40 titles in a
    // centre, firstTitleNumber() has to leave at least that much room between centres to keep the
    // numbers apart.
    int number = DemoLoader::firstTitleNumber(centreIndex);
    int prestId = 1;
    for (int t = 0; t < titles.size(); ++t) {
        const DemoOrder& o = titles[t].order;
        const DemoClient& c = gen.clients()[o.cliente];
        // Terms rotate through 30, 60 and 90 days by position in the list, and the same t % 3
        // decides below how far the order total is divided.
        const int days = 30 * (1 + t % 3);
        // Issued the day after the header date, but not later than the reference date, so an order
        // dated today is also billed today.
        const QDate emissao = std::min(today, o.dataMestre.addDays(1));
        const QDate vencimento = emissao.addDays(days);
        const QString nn = nossoNumero(number);
        // One instalment of the order total, rounded to cents and never below 10.00. At t = 1 a
        // total of 250.00 gives 125.00 over 60 days; at t = 2 a total of 12.00 gives 4.00, which
        // is raised to 10.00.
        const double valor = std::max(10.0, std::round(o.total / (1 + t % 3) * 100.0) / 100.0);
        // In each run of five titles the first three are unpaid, the fourth has an empty value
        // that is stored as NULL, and the fifth is paid. Readers of BAIXADO thus meet all three
        // states.
        const QString baixado =
            t % 5 == 4 ? QStringLiteral("SIM") : (t % 5 == 3 ? QString() : QStringLiteral("NÃO"));
        // Late interest is a daily amount, 2 percent of the value divided by 30 and rounded to
        // cents: 100.00 gives 0.07. It starts the day after the due date, and the protest date is
        // ten days after it. Discount and rebate are zero, so their dates stay NULL.
        titulo.row({QString::number(number),
                    c.nomeRazao,
                    titles[t].prefix,
                    valor,
                    vencimento,
                    QStringLiteral("SIM"),
                    t % 4 == 3 ? QStringLiteral("NÃO") : QStringLiteral("SIM"),
                    digitsOf(c.cpfCnpj),
                    QStringLiteral("%1 Dias/DP").arg(days),
                    c.numero,
                    c.bairro.left(30),
                    c.cidade,
                    c.uf,
                    digitsOf(c.cep),
                    c.endereco,
                    0.0,
                    std::round(valor * 0.02 / 30 * 100.0) / 100.0,
                    0.0,
                    vencimento.addDays(1),
                    QVariant(),
                    QVariant(),
                    vencimento.addDays(10),
                    2.0,
                    QStringLiteral("TÍTULO SUJEITO A PROTESTO"),
                    QStringLiteral("06"),
                    QStringLiteral("00"),
                    nn,
                    1,
                    emissao,
                    textOrNull(baixado)});
        // Every second title, starting with the first, gets an accountability entry under the
        // centre's first load, or under load 0 when there is none. DOC_NUMERO takes the number
        // with its check digit, not the plain title number.
        if (t % 2 == 0)
            prest.row({prestId++, loads.isEmpty() ? 0 : loads.front().carregamento, nn, valor, emissao});
        ++number;
    }
}

// Scheduled e-mail reports: one due now, one never sent, one not yet due, one of group 2.
void loadMailReports(Transaction& tr, const QString& name, const QDate& today) {

    // DIAS_ENVIAR and ULTIMO_ENVIO together set the state of each report. Report 1 has an interval
    // of 7 days and was sent 8 days ago, so it is due; report 3 has 30 days and was sent 2 days
    // ago, so it is not. Reports 2 and 4 have NULL as their last sending, and only report 4 has
    // FLAG 2.
    Insert mail(tr, QStringLiteral("CONSULTA_ENVIAR_EMAIL"),
                {"ID", "SQL", "DESCRICAO", "CD", "DIAS_ENVIAR", "ULTIMO_ENVIO", "FLAG", "HOST", "PORTA",
                 "USUARIO", "SENHA", "EMAIL_DE", "NOME_DE", "LISTA_EMAILS"});
    const QString from = QStringLiteral("relatorios@%1.example.test").arg(name.toLower());
    const QString to = QStringLiteral("gerencia@example.test,financeiro@example.test");
    mail.row(
        {1,
         QStringLiteral(
             "select pedido, data, cod_vendedor, total from pedidos_mestre where data >= current_date - 7 "
             "order by data"),
         QStringLiteral("PEDIDOS DA SEMANA - ") + name, name, 7, today.addDays(-8), 1,
         QStringLiteral("127.0.0.1"), 2525, QStringLiteral("relatorios"), QStringLiteral("demo-smtp"), from,
         QStringLiteral("Relatórios ") + name, to});
    mail.row(
        {2,
         QStringLiteral("select codigo, nome, estoque_atual from produtos where e_neutro > 0 order by nome"),
         QStringLiteral("PRODUTOS BLOQUEADOS - ") + name, name, 1, QVariant(), 1, QStringLiteral("127.0.0.1"),
         2525, QStringLiteral("relatorios"), QStringLiteral("demo-smtp"), from,
         QStringLiteral("Relatórios ") + name, to});
    mail.row({3, QStringLiteral("select status, count(*) as qtd from pedidos_palm group by status"),
              QStringLiteral("PEDIDOS POR STATUS - ") + name, name, 30, today.addDays(-2), 1,
              QStringLiteral("127.0.0.1"), 2525, QStringLiteral("relatorios"), QStringLiteral("demo-smtp"),
              from, QStringLiteral("Relatórios ") + name, QStringLiteral("diretoria@example.test")});
    mail.row(
        {4, QStringLiteral("select carregamento, motorista, veiculo from lotes_mestre where fechado = 'NÃO'"),
         QStringLiteral("CARREGAMENTOS ABERTOS - ") + name, name, 1, QVariant(), 2,
         QStringLiteral("127.0.0.1"), 2525, QStringLiteral("relatorios"), QStringLiteral("demo-smtp"), from,
         QStringLiteral("Relatórios ") + name, to});
}

// Stock entries of earlier shortages.
void loadStockEntries(Transaction& tr, const DemoGenerator& gen, const DemoCentre& centre,
                      const QDate& today) {

    Insert entrada(tr, QStringLiteral("ENTRADAS"), {"DATA", "CODPRO", "QUANT", "NF", "OBS", "USUARIO"});
    // Writes five entries going back from the reference date in steps of three days, with
    // quantities 1 to 5. They use the products at indexes 0, 3, 6, 9 and 12, so the generator must
    // supply at least 13. NF is an order number: for centre 0 it runs from 1000041 to 1000045,
    // which relies on loadOrders having set firstOrder.
    for (int k = 0; k < 5; ++k)
        entrada.row({today.addDays(-k * 3), gen.products()[k * 3].codigo, 1 + k, centre.firstOrder + 40 + k,
                     QStringLiteral("COM RETORNO AO ESTOQUE"), QStringLiteral("SYSDBA")});
}

} // namespace

// The attachment decides which database is filled, since neither loadCentre nor loadSupport opens
// one.
DemoLoader::DemoLoader(firebird::Attachment& attachment) : m_attachment(attachment) {}

// Loads one centre and returns its line count and first order number through the last parameter,
// whose orders field says how many orders to make.
void DemoLoader::loadCentre(const DemoGenerator& gen, int centreIndex, const QVector<DemoCentre>& centres,
                            DemoCentre& centre) {
    const QDate today = gen.referenceDate();
    Transaction tr(m_attachment);
    tr.start();
    loadReferenceTables(tr, gen, centreIndex, centres);
    // The reference tables are committed on their own, so they stay in place if the order part
    // fails afterwards.
    tr.commit();

    tr.start();
    QVector<DemoLoadCandidate> candidates;
    QVector<Title> titles;
    loadOrders(tr, gen, centreIndex, centre, candidates, titles);
    // The generator groups orders into loads, so it needs the complete candidate list and cannot
    // run inside the order loop. The titles come later still, because their accountability entries
    // point to the first load.
    const QVector<DemoLoad> loads = gen.loads(centreIndex, candidates);
    const int maxLot = loadLoads(tr, centreIndex, centre.name, loads);
    if (centre.hasBoletoTitulos)
        loadTitles(tr, gen, centreIndex, titles, loads);
    loadMailReports(tr, centre.name, today);
    loadStockEntries(tr, gen, centre, today);
    tr.commit();

    // New loads and lots continue after the demo's numbers.
    m_attachment.executeImmediate(
        QStringLiteral("ALTER SEQUENCE GEN_CARREGAMENTO RESTART WITH %1").arg(loads.size()));
    // Uses the highest lot number, because one load can hold several lots and the number of loads
    // would be too low. For the loads themselves the count is enough, as they are numbered from 1.
    m_attachment.executeImmediate(
        QStringLiteral("ALTER SEQUENCE GEN_LOTES_MESTRE RESTART WITH %1").arg(maxLot));
}

void DemoLoader::loadSupport(const DemoGenerator& gen, const QVector<DemoCentre>& centres) {
    // The account data has its own random stream derived from the generator's seed, so the same
    // seed gives the same accounts again, and drawing here does not disturb the orders.
    SplitMix64 g(SplitMix64::mix(gen.seed(), 0x5099027));
    Transaction tr(m_attachment);
    tr.start();
    {
        Insert ins(tr, QStringLiteral("BOLETO_CEDENTES"),
                   {"CD",
                    "PADRAO",
                    "CODIGOCEDENTE",
                    "NOME",
                    "BANCO",
                    "CODIGOTRANSMISSAO",
                    "AGENCIA",
                    "AGENCIADIGITO",
                    "CONTA",
                    "CONTADIGITO",
                    "MODALIDADE",
                    "CONVENIO",
                    "RESPONEMISSAO",
                    "CNPJCPF",
                    "TIPOINSCRICAO",
                    "LOGRADOURO",
                    "NUMERORES",
                    "COMPLEMENTO",
                    "BAIRRO",
                    "CIDADE",
                    "UF",
                    "CEP",
                    "CARTEIRA"});
        // Bank kinds in use: several per centre, one default account each.
        const int banks[] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 99};
        // Counts accounts across all centres, so each centre continues in the bank list where the
        // one before stopped: centre 0 gets banks 0, 1 and 2, centre 1 gets 3, 4 and 5, and centre
        // 3 gets 99 and then 0 and 1 again.
        int account = 0;
        for (int c = 0; c < centres.size(); ++c) {
            // Twelve digits, an eight-digit root that differs by 1111 from centre to centre and
            // the branch 0001. The two check digits complete the 14 digits that formatCnpj
            // receives.
            const QString base = QStringLiteral("%1").arg(11222333 + c * 1111, 8, 10, QLatin1Char('0')) +
                                 QStringLiteral("0001");
            const QString cnpj = formatCnpj(base + cnpjCheckDigits(base));
            for (int k = 0; k < 3; ++k, ++account) {
                // The 10 is the length of banks and must change with it.
                const int bank = banks[account % 10];
                // This is the first of six draws for each account. Values in a braced list are
                // evaluated from left to right, so the other five follow in a fixed order; adding,
                // removing or moving a draw changes all later values.
                const QString agencia = QStringLiteral("%1").arg(1000 + g.range(0, 8999));
                // The first of the three accounts is the centre's default. The assignor code joins
                // the centre's position and a number that grows by 37: centre 1 with account 3
                // gives "2" and "100111", thus "2100111".
                ins.row({centres[c].name,
                         k == 0 ? QStringLiteral("SIM") : QStringLiteral("NÃO"),
                         QStringLiteral("%1%2").arg(c + 1).arg(100000 + account * 37),
                         QStringLiteral("DISTRIBUIDORA ") + centres[c].name + QStringLiteral(" LTDA"),
                         bank,
                         QStringLiteral("%1").arg(g.range(100000, 999999)),
                         agencia,
                         QString::number(g.range(0, 9)),
                         QStringLiteral("%1").arg(g.range(10000, 99999)),
                         QString::number(g.range(0, 9)),
                         pickModalidade(bank),
                         QStringLiteral("%1").arg(g.range(1000000, 9999999)),
                         k % 4,
                         cnpj,
                         1,
                         QStringLiteral("AV. MENINO MARCELO"),
                         QString::number(1000 + c * 10),
                         QStringLiteral("GALPÃO %1").arg(c + 1),
                         QStringLiteral("SERRARIA"),
                         QStringLiteral("MACEIÓ"),
                         QStringLiteral("AL"),
                         QStringLiteral("57046-000"),
                         bank == 1 ? QStringLiteral("17") : QStringLiteral("09")});
            }
        }
    }
    {
        Insert ins(tr, QStringLiteral("DATA_BASE_RETORNO"), {"UF", "DIAS"});
        ins.row({QStringLiteral("PE"), 3});
        ins.row({QStringLiteral("SE"), 3});
        ins.row({QStringLiteral("BA"), 5});
        ins.row({QStringLiteral("PB"), 4});
        ins.row({QStringLiteral("AL"), 0});
    }
    {
        // PARCELAS must equal the number of terms separated by slashes in PRAZOS, for example 3
        // for "30/60/90". Only the last type is inactive, so lists that filter on ATIVO have
        // something to leave out.
        Insert ins(tr, QStringLiteral("TIPOS_PREST"),
                   {"CODIGO", "DESCRICAO", "SIGLA", "PARCELAS", "PRAZOS", "ATIVO"});
        ins.row({1, QStringLiteral("A VISTA"), QStringLiteral("DN"), 1, QStringLiteral("0"),
                 QStringLiteral("SIM")});
        ins.row({2, QStringLiteral("30 DIAS"), QStringLiteral("DP"), 1, QStringLiteral("30"),
                 QStringLiteral("SIM")});
        ins.row({3, QStringLiteral("30/60 DIAS"), QStringLiteral("DP"), 2, QStringLiteral("30/60"),
                 QStringLiteral("SIM")});
        ins.row({4, QStringLiteral("30/60/90 DIAS"), QStringLiteral("DP"), 3, QStringLiteral("30/60/90"),
                 QStringLiteral("SIM")});
        ins.row({5, QStringLiteral("CHEQUE"), QStringLiteral("CH"), 1, QStringLiteral("0"),
                 QStringLiteral("SIM")});
        ins.row({6, QStringLiteral("VAREJO"), QStringLiteral("DN"), 1, QStringLiteral("0"),
                 QStringLiteral("NÃO")});
    }
    tr.commit();
    // The centre count is the index just after the last centre, so new titles begin beyond the
    // number ranges that loadTitles uses for the demo centres.
    m_attachment.executeImmediate(
        QStringLiteral("ALTER SEQUENCE NUMTITULO RESTART WITH %1").arg(firstTitleNumber(centres.size())));
}

} // namespace varnelo::schema
