/*
 * Builds the SQL for printed orders, exchange slips and route reports, and turns the results into
 * vectors of plain rows. The row loaders share one path: build the text, bind the parameters,
 * restart the transaction, open, and copy the records. Route reads go through routeConditions and
 * bindRoute, which must make the same choices so that each named parameter in the SQL gets a
 * value. Lists of order numbers are applied afterwards in memory by keepSelected. Since a read
 * restarts the transaction it is given, a caller must not keep another open result on it.
 */
#include "src/printing/printqueries.h"

#include "platform/core/error.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"

#include <algorithm>
#include <unordered_set>

namespace varnelo::printing {

namespace {

const QString kNao = QStringLiteral("NÃO");

QString locText(int slot, int galpaoWidth) {
    const QString n = QString::number(slot);
    return QStringLiteral("substring(p.galpao%1 from 1 for %2) || '.' || p.rua%1 || '.' || p.coluna%1 || '.' "
                          "|| p.local%1")
        .arg(n)
        .arg(galpaoWidth);
}

// The list ends with a comma and a space, so the caller must add at least one more column after
// it. The names must match those readSlots looks up, GALPAO1 to LOCAL3.
QString slotColumns() {
    QString s;
    for (int k = 1; k <= 3; ++k)
        s += QStringLiteral("p.galpao%1, p.rua%1, p.coluna%1, p.local%1, ").arg(k);
    return s;
}

// Restarts the transaction and opens the query, as every read of the module does.
void openRead(db::TInfoIBQuery& q, db::TInfoIBTransaction& tr) {
    // The SQL and its parameters must be set before this point, and whatever was read earlier on
    // tr must already be copied.
    tr.setActive(false);
    tr.setActive(true);
    q.OpenSQL();
}

// Names are given in upper case because the database folds unquoted aliases: "as codbarra" in the
// SQL comes back as CODBARRA.
QString str(const db::TInfoIBQuery& q, const char* name) {
    return q.fieldByName(QLatin1String(name))->asString();
}
// Null becomes 0, so a 0 can also mean that a left join found no row. The value is narrowed from
// 64 bits and must fit in an int.
int integer(const db::TInfoIBQuery& q, const char* name) {
    const dataset::TField* f = q.fieldByName(QLatin1String(name));
    return f->isNull() ? 0 : static_cast<int>(f->asLargeInt());
}
double real(const db::TInfoIBQuery& q, const char* name) {
    const dataset::TField* f = q.fieldByName(QLatin1String(name));
    return f->isNull() ? 0.0 : f->asFloat();
}
QDate date(const db::TInfoIBQuery& q, const char* name) {
    return q.fieldByName(QLatin1String(name))->asDate();
}

// Array index k holds the columns numbered k + 1, so GALPAO1 goes to g[0]. The four arrays are
// filled together, so one index describes one slot.
void readSlots(const db::TInfoIBQuery& q, std::array<QString, 3>& g, std::array<QString, 3>& r,
               std::array<QString, 3>& c, std::array<QString, 3>& l) {
    for (int k = 0; k < 3; ++k) {
        const QByteArray n = QByteArray::number(k + 1);
        g[k] = str(q, ("GALPAO" + n).constData());
        r[k] = str(q, ("RUA" + n).constData());
        c[k] = str(q, ("COLUNA" + n).constData());
        l[k] = str(q, ("LOCAL" + n).constData());
    }
}

// Copies the open result from its first record to the end. read is called once for each record,
// with the query placed on it, and must not move the query.
template <typename Row, typename Read> std::vector<Row> readAll(db::TInfoIBQuery& q, Read read) {
    std::vector<Row> rows;
    // The count only sizes the buffer; the loop below decides how many rows there are. max()
    // matters because a negative count cast to size_t would be a huge request.
    rows.reserve(static_cast<size_t>(std::max(0, q.recordCount())));
    for (q.first(); !q.eof(); q.next())
        rows.push_back(read(q));
    return rows;
}

bool isFilter(const QString& v) {
    return !v.trimmed().isEmpty() && v.trimmed() != u"TODOS";
}

// The conditions shared by the three route queries, on m = pedidos_mestre and pp = pedidos_palm.
QString routeConditions(const RouteSelection& s) {
    // between takes in both end dates. The text starts with a space and must follow the joins that
    // define m and pp.
    QString w = QStringLiteral(" where m.data between :XDATA1 and :XDATA2 and m.cod_vendedor = :XVENDEDOR");
    // Without BySelection the report SQL has no pedidos_palm join, so this branch must not mention
    // pp. It keeps orders whose baixado is null or NÃO and ignores the other filters.
    if (!s.BySelection) {
        w += QStringLiteral(" and (m.baixado is null or m.baixado = :XNAO)");
        return w;
    }
    if (isFilter(s.LaunchFilter))
        w += QStringLiteral(" and pp.lancado = :XLANCADO");
    // An unset Statuses adds no condition, while a set but empty one must match nothing. "in ()"
    // is not valid SQL, hence the false condition.
    if (s.Statuses) {
        if (s.Statuses->empty()) {
            w += QStringLiteral(" and 1 = 0");
        } else {
            // The values stay out of the text: two statuses give pp.status in (:XSTATUS0,
            // :XSTATUS1), numbered by position as bindRoute expects.
            QStringList any;
            for (size_t i = 0; i < s.Statuses->size(); ++i)
                any << QStringLiteral(":XSTATUS%1").arg(i);
            w += QStringLiteral(" and pp.status in (") + any.join(QStringLiteral(", ")) + u')';
        }
    }
    if (isFilter(s.OrderType))
        w += QStringLiteral(" and pp.tipo_pedido = :XTIPO");
    // containing matches the text anywhere and without regard to case, so "vista" finds "A VISTA".
    if (isFilter(s.PaymentFilter))
        w += QStringLiteral(" and pp.pgto containing :XPGTO");
    return w;
}

// Walks through the same branches as routeConditions. A condition added there needs its parameter
// here under the same test.
void bindRoute(db::TInfoIBQuery& q, const RouteSelection& s) {
    q.ParamByName(QStringLiteral("XDATA1")).setAsDate(s.DateFrom);
    q.ParamByName(QStringLiteral("XDATA2")).setAsDate(s.DateTo);
    q.ParamByName(QStringLiteral("XVENDEDOR")).setAsInteger(s.SellerCode);
    if (!s.BySelection) {
        q.ParamByName(QStringLiteral("XNAO")).setAsString(kNao);
        return;
    }
    if (isFilter(s.LaunchFilter))
        q.ParamByName(QStringLiteral("XLANCADO")).setAsString(s.LaunchFilter.trimmed());
    if (s.Statuses) {
        for (size_t i = 0; i < s.Statuses->size(); ++i)
            q.ParamByName(QStringLiteral("XSTATUS%1").arg(i)).setAsString((*s.Statuses)[i]);
    }
    if (isFilter(s.OrderType))
        q.ParamByName(QStringLiteral("XTIPO")).setAsString(s.OrderType.trimmed());
    if (isFilter(s.PaymentFilter))
        q.ParamByName(QStringLiteral("XPGTO")).setAsString(s.PaymentFilter.trimmed());
}

// The order-number lists of a route selection, applied to the rows read: one hash look-up per
// row, whatever the length of the lists (SQL with one condition per number grows quadratically).
class OrderNumberFilter {
public:
    // SelectedOrders counts only with BySelection; otherwise just the exceptions apply. Duplicates
    // in either list vanish in the sets.
    explicit OrderNumberFilter(const RouteSelection& s)
        : m_excluded(s.Exceptions.begin(), s.Exceptions.end()),
          m_only(s.BySelection ? std::unordered_set<int>(s.SelectedOrders.begin(), s.SelectedOrders.end())
                               : std::unordered_set<int>()) {}
    // Exclusion wins. With exceptions {5} and selected {5, 6}, order 5 is dropped, 6 kept and 7
    // dropped; with nothing selected, 7 would be kept.
    bool keeps(int order) const {
        return !m_excluded.contains(order) && (m_only.empty() || m_only.contains(order));
    }

private:
    std::unordered_set<int> m_excluded;
    std::unordered_set<int> m_only;
};

// Drops rows in place and leaves the others in their sequence, so the SQL's order by still holds.
// Row must have an integer PEDIDO. The callers pass a temporary, so the vector is not copied.
template <typename Row> std::vector<Row> keepSelected(std::vector<Row> rows, const RouteSelection& s) {
    const OrderNumberFilter filter(s);
    std::erase_if(rows, [&](const Row& r) { return !filter.keeps(r.PEDIDO); });
    return rows;
}

} // namespace

// Gives one row for each product line, with the order, client and seller columns repeated.
// pedidos_produtos is an inner join, so an order without lines gives no rows; the left joins keep
// a line whose client, seller or product is missing, with nulls.
QString OrderPrintSql(bool byAddress) {
    QString sql = QStringLiteral(
        "select m.pedido as PEDIDO, lpad(cast(m.pedido as varchar(10)), 10, '0') as codbarra, m.data as "
        "DATA, "
        "m.cod_cliente as COD_CLIENTE, m.cod_vendedor as COD_VENDEDOR, m.ordem_entrega as ORDEM_ENTREGA, "
        "m.autorizacao as AUTORIZACAO, m.tipo_pedido as TIPO_PEDIDO, m.total as TOTAL_PEDIDO, "
        "pp.pgto as PGTO, pp.obs as OBS, pp.tipo_pedido as TIPO_PEDIDO_1, "
        "c.nome_razao as NOME_RAZAO, c.cpf_cnpj as CPF_CNPJ, c.endereco as ENDERECO, c.numero as NUMERO, "
        "c.bairro as BAIRRO, c.cidade as CIDADE, c.uf as UF, c.fantasia as FANTASIA, c.nome_popular as "
        "NOME_POPULAR, "
        "c.local_referencia as LOCAL_REFERENCIA, v.nome as NOME_VENDEDOR, "
        "i.codigo_referencia as CODIGO_REFERENCIA, i.cat as CAT, i.valor_original as VALOR_ORIGINAL, "
        "i.valor_unitario as VALOR_UNITARIO, i.quantidade as QUANTIDADE, i.codigo as COD_PRODUTO, "
        "i.nome as NOME_PRODUTO, p.unidade as UNIDADE, i.fabricante as FABRICANTE, i.tipo as TIPO, i.cor as "
        "COR, "
        "i.tipo_pagamento as TIPO_PAGAMENTO, i.custo as CUSTO, i.sequencia as SEQUENCIA, i.pgto as PGTO_STR, "
        "i.optord as optord, i.quantidade * i.valor_unitario as TOTAL, "
        "p.unidadepeso as UNIDADEPESO, p.peso as PESO, p.filo as FILO, ");
    sql += slotColumns();
    // LOC comes from the first slot whose galpao is not '-----'. A null galpao fails the <> test
    // too, so it is also passed over. Slot 3 is the else branch and is taken without a test. Slot
    // 1 keeps up to 12 characters of galpao, slots 2 and 3 up to 10.
    sql += QStringLiteral(
               "p.cd as CD, p.barra_conferencia as barra_conferencia, case when p.galpao1 <> '-----' then ") +
           locText(1, 12) + QStringLiteral(" when p.galpao2 <> '-----' then ") + locText(2, 10) +
           QStringLiteral(" else ") + locText(3, 10) +
           QStringLiteral(" end as LOC "
                          "from pedidos_mestre m "
                          "left join pedidos_palm pp on pp.pedido = m.pedido "
                          "join pedidos_produtos i on i.cod_pedido = m.pedido "
                          "left join clientes c on c.codigo = m.cod_cliente "
                          "left join vendedores v on v.codigo = m.cod_vendedor "
                          "left join produtos p on p.codigo = i.codigo "
                          "where m.pedido = :XPEDIDO ");
    // By address, the first slot's galpao leads and the name follows; otherwise the name leads and
    // the slots only break ties.
    if (byAddress)
        sql += QStringLiteral("order by p.galpao1, i.nome, p.filo, i.fabricante, i.tipo, i.cor");
    else
        sql += QStringLiteral(
            "order by i.nome, p.filo, i.fabricante, i.tipo, i.cor, p.galpao1, p.rua1, p.coluna1, "
            "p.galpao2, p.rua2, p.coluna2, p.galpao3, p.rua3, p.coluna3");
    return sql;
}

std::vector<OrderPrintRow> LoadOrderPrintRows(db::TInfoIBDatabase& database,
                                              db::TInfoIBTransaction& transaction, int orderNumber,
                                              bool byAddress) {
    db::TInfoIBQuery q(&database, &transaction);
    q.setSQL(OrderPrintSql(byAddress));
    q.ParamByName(QStringLiteral("XPEDIDO")).setAsInteger(orderNumber);
    openRead(q, transaction);
    return readAll<OrderPrintRow>(q, [](const db::TInfoIBQuery& r) {
        OrderPrintRow o;
        o.PEDIDO = integer(r, "PEDIDO");
        o.codbarra = str(r, "CODBARRA");
        o.DATA = date(r, "DATA");
        o.COD_CLIENTE = integer(r, "COD_CLIENTE");
        o.COD_VENDEDOR = integer(r, "COD_VENDEDOR");
        o.ORDEM_ENTREGA = str(r, "ORDEM_ENTREGA");
        o.AUTORIZACAO = str(r, "AUTORIZACAO");
        o.TIPO_PEDIDO = str(r, "TIPO_PEDIDO");
        o.TOTAL_PEDIDO = real(r, "TOTAL_PEDIDO");
        o.PGTO = str(r, "PGTO");
        o.OBS = str(r, "OBS");
        // pedidos_mestre and pedidos_palm both have a tipo_pedido; the alias TIPO_PEDIDO_1 keeps
        // the second apart.
        o.TIPO_PEDIDO_PALM = str(r, "TIPO_PEDIDO_1");
        o.NOME_RAZAO = str(r, "NOME_RAZAO");
        o.CPF_CNPJ = str(r, "CPF_CNPJ");
        o.ENDERECO = str(r, "ENDERECO");
        o.NUMERO = str(r, "NUMERO");
        o.BAIRRO = str(r, "BAIRRO");
        o.CIDADE = str(r, "CIDADE");
        o.UF = str(r, "UF");
        o.FANTASIA = str(r, "FANTASIA");
        o.NOME_POPULAR = str(r, "NOME_POPULAR");
        o.LOCAL_REFERENCIA = str(r, "LOCAL_REFERENCIA");
        o.NOME_VENDEDOR = str(r, "NOME_VENDEDOR");
        o.CODIGO_REFERENCIA = integer(r, "CODIGO_REFERENCIA");
        o.CAT = real(r, "CAT");
        o.VALOR_ORIGINAL = real(r, "VALOR_ORIGINAL");
        o.VALOR_UNITARIO = real(r, "VALOR_UNITARIO");
        o.QUANTIDADE = integer(r, "QUANTIDADE");
        o.COD_PRODUTO = integer(r, "COD_PRODUTO");
        o.NOME_PRODUTO = str(r, "NOME_PRODUTO");
        o.UNIDADE = str(r, "UNIDADE");
        o.FABRICANTE = str(r, "FABRICANTE");
        o.TIPO = str(r, "TIPO");
        // A null COR leaves the member as constructed, instead of storing what asString makes of
        // null.
        if (!r.fieldByName(QStringLiteral("COR"))->isNull())
            o.COR = str(r, "COR");
        o.TIPO_PAGAMENTO = str(r, "TIPO_PAGAMENTO");
        o.CUSTO = real(r, "CUSTO");
        o.SEQUENCIA = integer(r, "SEQUENCIA");
        o.PGTO_STR = str(r, "PGTO_STR");
        o.optord = integer(r, "OPTORD");
        o.TOTAL = real(r, "TOTAL");
        o.UNIDADEPESO = str(r, "UNIDADEPESO");
        o.PESO = real(r, "PESO");
        o.FILO = str(r, "FILO");
        readSlots(r, o.GALPAO, o.RUA, o.COLUNA, o.LOCAL);
        o.CD = str(r, "CD");
        o.barra_conferencia = str(r, "BARRA_CONFERENCIA");
        o.LOC = str(r, "LOC");
        return o;
    });
}

// Gives one row for each matching exchange. The prefix test runs one way: an order coddh of
// 'AB123' takes exchanges coded 'AB1' or 'AB123', not 'AB1234'. Name and address come from the
// client of the exchange, the seller from the order. The test against '' also drops a null code.
QString ExchangeSql() {
    // An exchange belongs to the order whose code begins with the exchange's code; an empty code
    // would belong to every order, so it belongs to none.
    return QStringLiteral(
        "select m.data as DATA, m.pedido as PEDIDO, lpad(cast(m.pedido as varchar(10)), 10, '0') as "
        "codbarra, "
        "t.coddh as CODDH, current_user as USUARIO, t.cod_cliente as COD_CLIENTE, c.nome_razao as "
        "NOME_RAZAO, "
        "c.cpf_cnpj as CPF_CNPJ, c.endereco as ENDERECO, c.numero as NUMERO, c.bairro as BAIRRO, c.cidade as "
        "CIDADE, "
        "c.uf as UF, m.cod_vendedor as COD_VENDEDOR, v.nome as NOME_VENDEDOR, t.codigo as COD_PRODUTO, "
        "p.nome as NOME_PRODUTO, p.unidade as UNIDADE, p.fabricante as FABRICANTE, p.tipo as TIPO, p.cor as "
        "COR, "
        "t.quantidade as QUANTIDADE, t.valor_unitario as VALOR_UNITARIO, t.quantidade * t.valor_unitario as "
        "TOTAL "
        "from pedidos_mestre m "
        "join trocas t on t.coddh <> '' and m.coddh starting with t.coddh "
        "left join produtos p on p.codigo = t.codigo "
        "left join clientes c on c.codigo = t.cod_cliente "
        "left join vendedores v on v.codigo = m.cod_vendedor "
        "where m.pedido = :XPEDIDO "
        "order by m.cod_vendedor");
}

// Returns an empty vector when the order is unknown or has no exchange, and PrintExchangeSlip then
// prints nothing.
std::vector<ExchangeRow> LoadExchangeRows(db::TInfoIBDatabase& database, db::TInfoIBTransaction& transaction,
                                          int orderNumber) {
    db::TInfoIBQuery q(&database, &transaction);
    q.setSQL(ExchangeSql());
    q.ParamByName(QStringLiteral("XPEDIDO")).setAsInteger(orderNumber);
    openRead(q, transaction);
    return readAll<ExchangeRow>(q, [](const db::TInfoIBQuery& r) {
        ExchangeRow e;
        e.DATA = date(r, "DATA");
        e.PEDIDO = integer(r, "PEDIDO");
        e.codbarra = str(r, "CODBARRA");
        e.CODDH = str(r, "CODDH");
        e.USUARIO = str(r, "USUARIO");
        e.COD_CLIENTE = integer(r, "COD_CLIENTE");
        e.NOME_RAZAO = str(r, "NOME_RAZAO");
        e.CPF_CNPJ = str(r, "CPF_CNPJ");
        e.ENDERECO = str(r, "ENDERECO");
        e.NUMERO = str(r, "NUMERO");
        e.BAIRRO = str(r, "BAIRRO");
        e.CIDADE = str(r, "CIDADE");
        e.UF = str(r, "UF");
        e.COD_VENDEDOR = integer(r, "COD_VENDEDOR");
        e.NOME_VENDEDOR = str(r, "NOME_VENDEDOR");
        e.COD_PRODUTO = integer(r, "COD_PRODUTO");
        e.NOME_PRODUTO = str(r, "NOME_PRODUTO");
        e.UNIDADE = str(r, "UNIDADE");
        e.FABRICANTE = str(r, "FABRICANTE");
        e.TIPO = str(r, "TIPO");
        e.COR = str(r, "COR");
        e.QUANTIDADE = integer(r, "QUANTIDADE");
        e.VALOR_UNITARIO = real(r, "VALOR_UNITARIO");
        e.TOTAL = real(r, "TOTAL");
        return e;
    });
}

// Gives load and lot as one text, such as 15/7 for carregamento 15 and lot 7. An order in several
// lots gets the lowest lot number, since only the first record is read; one in no lot gives an
// empty string.
QString LoadLotOf(db::TInfoIBDatabase& database, db::TInfoIBTransaction& transaction, int orderNumber) {
    db::TInfoIBQuery q(&database, &transaction);
    q.setSQL(QStringLiteral(
        "select cast(lm.carregamento as varchar(12)) || '/' || cast(lm.numero as varchar(12)) as prest "
        "from lotes_mestre lm join lotes_pedidos lp on lm.numero = lp.num_lote "
        "where lp.pedido = :XPEDIDO order by lm.numero"));
    q.ParamByName(QStringLiteral("XPEDIDO")).setAsInteger(orderNumber);
    openRead(q, transaction);
    q.first();
    return q.eof() ? QString() : str(q, "PREST");
}

// palmJoin and routeConditions look at the same BySelection flag, so pp is joined whenever a
// condition names it. That join is an inner one: with BySelection, orders without a pedidos_palm
// row drop out.
QString RouteReportSql(RouteReportKind kind, const RouteSelection& s) {
    const QString palmJoin =
        s.BySelection ? QStringLiteral(" join pedidos_palm pp on pp.pedido = m.pedido") : QString();
    const QString where = routeConditions(s);
    switch (kind) {
    case RouteReportKind::Commission:
        // comissao is a percentage of the original price: 5 percent on 2 pieces at 80 gives 5 * 2
        // * 80 / 100 = 8. comissao_adicional is an amount per piece and is not divided.
        // TOTAL_PEDIDO and total_original are values of one product line, at valor_unitario and
        // valor_original.
        return QStringLiteral(
                   "select m.pedido as PEDIDO, m.data as DATA, i.tipo_pagamento as TIPO_PAGAMENTO, "
                   "i.comissao * i.quantidade * i.valor_original / 100 as COMISSAO_NORMAL, "
                   "i.valor_unitario * i.quantidade as TOTAL_PEDIDO, i.valor_original * i.quantidade as "
                   "total_original, "
                   "i.comissao_adicional * i.quantidade as TOTAL_COMISSAO_ADICIONAL, i.nome as NOME, "
                   "i.quantidade as QUANTIDADE, p.filo as FILO "
                   "from pedidos_produtos i join pedidos_mestre m on m.pedido = i.cod_pedido") +
               palmJoin + QStringLiteral(" left join produtos p on p.codigo = i.codigo") + where +
               QStringLiteral(" order by m.data, m.pedido");
    case RouteReportKind::Separation:
        // Names starting with ARO, PNEU, BICI or KIT MONTAD are listed. The FAROL exclusion
        // belongs to ARO alone, so 'ARO FAROL' is left out but a PNEU name with FAROL stays. The
        // outer parentheses hold the or-chain together; without them a match on PNEU would bypass
        // the date and seller conditions.
        return QStringLiteral("select m.data as DATA, m.pedido as PEDIDO, i.cod_pedido as COD_PEDIDO, "
                              "i.codigo as CODIGO, "
                              "i.quantidade as QUANTIDADE, i.nome as NOME, i.fabricante as FABRICANTE, "
                              "i.tipo as TIPO, i.cor as COR, "
                              "p.codigo_referencia as CODIGO_REFERENCIA, ") +
               slotColumns() +
               QStringLiteral(
                   "p.cd as CD from pedidos_produtos i join pedidos_mestre m on m.pedido = i.cod_pedido") +
               palmJoin + QStringLiteral(" left join produtos p on p.codigo = i.codigo") + where +
               QStringLiteral(
                   " and ((i.nome like 'ARO%' and i.nome not like '%FAROL%') or i.nome like 'PNEU%' "
                   "or i.nome like 'BICI%' or i.nome like 'KIT MONTAD%')"
                   " order by i.nome, p.codigo_referencia");
    case RouteReportKind::Clients:
        // A client with three orders appears three times, once for each order. An order whose
        // client is missing from clientes is dropped by the inner join.
        return QStringLiteral("select m.cod_cliente as COD_CLIENTE, m.pedido as PEDIDO, c.codigo as CODIGO, "
                              "c.nome_razao as NOME_RAZAO, c.cidade as CIDADE "
                              "from pedidos_mestre m join clientes c on c.codigo = m.cod_cliente") +
               palmJoin + where + QStringLiteral(" order by c.cidade, m.pedido");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

// Rows are product lines, not orders: an order with three products gives three rows, kept together
// by the sort on date and number.
std::vector<CommissionRow> LoadCommissionRows(db::TInfoIBDatabase& database,
                                              db::TInfoIBTransaction& transaction,
                                              const RouteSelection& selection) {
    db::TInfoIBQuery q(&database, &transaction);
    q.setSQL(RouteReportSql(RouteReportKind::Commission, selection));
    // Must get the same selection the SQL was built from, as its settings decide which parameters
    // exist.
    bindRoute(q, selection);
    openRead(q, transaction);
    return keepSelected(readAll<CommissionRow>(q,
                                               [](const db::TInfoIBQuery& r) {
                                                   CommissionRow c;
                                                   c.PEDIDO = integer(r, "PEDIDO");
                                                   c.DATA = date(r, "DATA");
                                                   c.TIPO_PAGAMENTO = str(r, "TIPO_PAGAMENTO");
                                                   c.COMISSAO_NORMAL = real(r, "COMISSAO_NORMAL");
                                                   c.TOTAL_PEDIDO = real(r, "TOTAL_PEDIDO");
                                                   c.total_original = real(r, "TOTAL_ORIGINAL");
                                                   c.TOTAL_COMISSAO_ADICIONAL =
                                                       real(r, "TOTAL_COMISSAO_ADICIONAL");
                                                   c.NOME = str(r, "NOME");
                                                   c.QUANTIDADE = integer(r, "QUANTIDADE");
                                                   c.FILO = str(r, "FILO");
                                                   return c;
                                               }),
                        selection);
}

// Rows arrive sorted by name and reference code; PrintRouteReports splits and sorts them again for
// one centre.
std::vector<SeparationRow> LoadSeparationRows(db::TInfoIBDatabase& database,
                                              db::TInfoIBTransaction& transaction,
                                              const RouteSelection& selection) {
    db::TInfoIBQuery q(&database, &transaction);
    q.setSQL(RouteReportSql(RouteReportKind::Separation, selection));
    bindRoute(q, selection);
    openRead(q, transaction);
    return keepSelected(readAll<SeparationRow>(q,
                                               [](const db::TInfoIBQuery& r) {
                                                   SeparationRow s;
                                                   s.DATA = date(r, "DATA");
                                                   s.PEDIDO = integer(r, "PEDIDO");
                                                   s.COD_PEDIDO = integer(r, "COD_PEDIDO");
                                                   s.CODIGO = integer(r, "CODIGO");
                                                   s.QUANTIDADE = integer(r, "QUANTIDADE");
                                                   s.NOME = str(r, "NOME");
                                                   s.FABRICANTE = str(r, "FABRICANTE");
                                                   s.TIPO = str(r, "TIPO");
                                                   s.COR = str(r, "COR");
                                                   // Taken from the product, not from the order line as
                                                   // in OrderPrintSql, so it is 0 when the product is
                                                   // missing from produtos.
                                                   s.CODIGO_REFERENCIA = integer(r, "CODIGO_REFERENCIA");
                                                   readSlots(r, s.GALPAO, s.RUA, s.COLUNA, s.LOCAL);
                                                   s.CD = str(r, "CD");
                                                   return s;
                                               }),
                        selection);
}

// Rows come by city and order number, so the orders of one client need not be adjacent.
std::vector<ClientListRow> LoadClientListRows(db::TInfoIBDatabase& database,
                                              db::TInfoIBTransaction& transaction,
                                              const RouteSelection& selection) {
    db::TInfoIBQuery q(&database, &transaction);
    q.setSQL(RouteReportSql(RouteReportKind::Clients, selection));
    bindRoute(q, selection);
    openRead(q, transaction);
    return keepSelected(readAll<ClientListRow>(q,
                                               [](const db::TInfoIBQuery& r) {
                                                   ClientListRow c;
                                                   c.COD_CLIENTE = integer(r, "COD_CLIENTE");
                                                   c.PEDIDO = integer(r, "PEDIDO");
                                                   c.CODIGO = integer(r, "CODIGO");
                                                   c.NOME_RAZAO = str(r, "NOME_RAZAO");
                                                   c.CIDADE = str(r, "CIDADE");
                                                   return c;
                                               }),
                        selection);
}

// Reads order numbers separated by ';', keeping their sequence and any duplicates. " 12;15; "
// gives {12, 15}; "12; 15" is refused, because blanks are trimmed only at the ends of the whole
// answer. An answer without digits, such as ";;", gives an empty list.
std::vector<int> ParseExceptionList(const QString& answer) {
    // Trim blanks and control characters at both ends.
    qsizetype b = 0, e = answer.size();
    while (b < e && answer.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && answer.at(e - 1).unicode() <= 0x20)
        --e;
    const QString text = answer.mid(b, e - b);
    bool anyDigit = false;
    for (QChar c : text) {
        // Only ASCII digits count; QChar::isDigit would let in digits of other scripts.
        const bool digit = c >= u'0' && c <= u'9';
        anyDigit = anyDigit || digit;
        // Backspace and carriage return pass this check and are skipped when the digits are
        // collected.
        if (!digit && c != u';' && c != QChar(8) && c != u'\r')
            throw Error(QStringLiteral("Dados inválidos como exceção"), QStringLiteral("exception list"));
    }
    std::vector<int> orders;
    if (!anyDigit)
        return orders;
    for (const QString& piece : text.split(u';')) {
        QString digits;
        for (QChar c : piece) {
            if (c >= u'0' && c <= u'9')
                digits += c;
        }
        // An empty piece comes from a doubled, leading or trailing ';'.
        if (digits.isEmpty())
            continue;
        bool ok = false;
        // digits holds only 0 to 9, so toInt can fail only by overflow: 2147483647 passes,
        // 2147483648 is refused with the same message.
        const int n = digits.toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("Dados inválidos como exceção"), QStringLiteral("exception list"));
        orders.push_back(n);
    }
    return orders;
}

} // namespace varnelo::printing
