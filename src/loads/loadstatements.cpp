/*
 * Builds the SQL text for saving, finding and listing loads, along with the route entries and the
 * cash-book key those statements use. Nothing here runs a query: each function returns a string,
 * and the caller opens or executes it. Integers, dates and the voucher amount are written straight
 * into the text, while names and other free text are left as parameters starting with "x" that the
 * caller binds by name. Route entries make a round trip: routeEntry joins city and state, and
 * route splits them again with cityOf and stateOf.
 */
#include "src/loads/loadstatements.h"

#include "platform/text/dateformat.h"

namespace varnelo::loads {

QString LoadStatements::routeEntry(const QString& city, const QString& uf) {
    return city + QLatin1Char('/') + uf;
}

// The first slash is the split point, so "BAURU/SP" gives "BAURU". An entry with no slash is taken
// whole as the city, and stateOf then gives an empty state for it.
QString LoadStatements::cityOf(const QString& entry) {
    const qsizetype slash = entry.indexOf(QLatin1Char('/'));
    return slash < 0 ? entry : entry.left(slash);
}

QString LoadStatements::stateOf(const QString& entry) {
    const qsizetype slash = entry.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : entry.mid(slash + 1, 2);
}

// Inner quotes are doubled before the outer pair is added, otherwise the outer ones would be
// doubled too: D'OESTE becomes 'D''OESTE'.
QString LoadStatements::quoted(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// The list must hold at least one order, since an empty one would leave "in ()". The dialog keeps
// to this by refusing to apply with an empty grid.
QString LoadStatements::orders(const QList<qint64>& orders) {
    QStringList numbers;
    for (qint64 order : orders)
        numbers << QString::number(order);
    return QStringLiteral("select cod_vendedor, pedido, tipo_pedido from pedidos_mestre where pedido in (") +
           numbers.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Each entry becomes a one-row select, because rdb$database holds a single row. ordem counts from
// 1 in list order, so "BAURU/SP", "LINS/SP" gives (1, SP, BAURU) and (2, SP, LINS). The differing
// numbers also stop "union" from merging rows. The casts give all branches the same column types
// whatever the length of each literal.
QString LoadStatements::route(const QStringList& entries) {
    QString out;
    int n = 0;
    for (const QString& entry : entries) {
        ++n;
        out += QStringLiteral("select cast(") + QString::number(n) +
               QStringLiteral(" as integer) as ordem, ") + QStringLiteral("cast(") + quoted(stateOf(entry)) +
               QStringLiteral(" as varchar(2)) as uf, ") + QStringLiteral("cast(") + quoted(cityOf(entry)) +
               QStringLiteral(" as varchar(30)) as cidade from rdb$database union ");
    }
    // The loop leaves a trailing "union " of six characters. For an empty route there is nothing
    // to cut and the result stays empty.
    out.chop(6); // "union "
    return out;
}

QString LoadStatements::saveProcedure() {
    return QStringLiteral("execute procedure p_carregamento1(:xcarregamento, :xmotorista, :xveiculo, "
                          ":xdata_saida, :xprevisao, :xkm_inicial, :xvale_viagem, :xpedidos, :xroteamento, "
                          ":xfechado)");
}

// max picks the latest number when several open lots share the same driver, vehicle, departure and
// odometer. The fields compared must be the ones save() wrote, or the new load is not found.
QString LoadStatements::newLoadNumber(const QDate& departure, int odometer) {
    return QStringLiteral("select max(carregamento) from lotes_mestre where motorista = :xmotorista and "
                          "fechado = 'NÃO' and veiculo = :xveiculo and data_saida = ") +
           text::sqlDateLiteral(departure) + QStringLiteral(" and km_inicial = ") + QString::number(odometer);
}

QString LoadStatements::orderInLoads(qint64 order) {
    return QStringLiteral("select count(pedido) from lotes_pedidos where pedido = ") + QString::number(order);
}

// The amount goes in unquoted, so it must already be a plain SQL number; postVoucher prepares it.
// The load number lands in PREST, the column voucherPostings searches. The values follow the
// column list by position, so a column added to one must be added at the same place in the other.
QString LoadStatements::voucherInsert(const QDate& serverDate, const QString& amount, int load) {
    return QStringLiteral(
               "insert into caixaempresarial (DATA, DATA_HORA, USUARIO, DEB_CRE, DESPESA, VALOR, "
               "DESCRICAO, MOVIMENTO, ORIGEM, NF, COD_FORNECEDOR, ANTECIPADO, DOCUMENTO, TPPAGTO, "
               "FECHADO, CODDH, CENTRO_CUSTO, PREST, PEDIDO, NOME_BANCO, AGENCIA, CONTA, CD) values (") +
           text::sqlDateLiteral(serverDate) +
           QStringLiteral(", current_timestamp, current_user, 'DÉBITO', 'NT', ") + amount +
           QStringLiteral(
               ", :xdescricao, 'CAIXA', 'CXENTDA', '0', 0, 'NÃO', :xdocumento, 'D', 'NÃO', :xcoddh, "
               ":xcentro_custo, ") +
           QString::number(load) + QStringLiteral(", 0, '', '', '', :xcd)");
}

// Date (8 digits), time (6) and milliseconds (3) make 17 characters; the weekday digit and "MV"
// bring them to 20.
QString LoadStatements::cashBookKey(const QDateTime& local) {
    return local.toString(QStringLiteral("yyyyMMddHHmmsszzz")) +
           QString::number(text::dayOfWeek(local.date())) + QStringLiteral("MV");
}

// The joins are inner, so an order lacking a client, a seller, a product line or a pedidos_palm
// row returns nothing, just like one whose baixado differs from the bound value. The group by
// positions cover the seven plain columns, which must stay ahead of the sum.
QString LoadStatements::orderLookup() {
    return QStringLiteral(
        "select pedidos_mestre.pedido, pedidos_mestre.tipo_pedido, pedidos_mestre.data, clientes.nome_razao, "
        "vendedores.nome, clientes.cidade, clientes.uf, "
        "sum(pedidos_produtos.quantidade * pedidos_produtos.valor_unitario) as total "
        "from pedidos_mestre, pedidos_produtos, clientes, vendedores, pedidos_palm "
        "where pedidos_produtos.cod_pedido = pedidos_mestre.pedido and clientes.codigo = "
        "pedidos_mestre.cod_cliente "
        "and vendedores.codigo = pedidos_mestre.cod_vendedor and pedidos_palm.pedido = pedidos_mestre.pedido "
        "and pedidos_mestre.baixado =:xbaixado and pedidos_mestre.pedido =:xpedido "
        "group by 1, 2, 3, 4, 5, 6, 7");
}

// One row per order, with the trip data of its lot repeated on each row. The positions 1 to 10 in
// the group by must follow any change to the plain columns.
QString LoadStatements::loadOrders() {
    return QStringLiteral(
        "select pedidos_mestre.pedido, pedidos_mestre.data, clientes.nome_razao, vendedores.nome, "
        "lotes_mestre.motorista, lotes_mestre.veiculo, lotes_mestre.data_saida, "
        "lotes_mestre.previsao_chegada, "
        "lotes_mestre.km_inicial, pedidos_mestre.tipo_pedido, "
        "sum(pedidos_produtos.quantidade * pedidos_produtos.valor_unitario) as total "
        "from lotes_mestre, lotes_pedidos, pedidos_mestre, pedidos_produtos, clientes, vendedores "
        "where lotes_mestre.numero = lotes_pedidos.num_lote and lotes_pedidos.pedido = pedidos_mestre.pedido "
        "and clientes.codigo = pedidos_mestre.cod_cliente and vendedores.codigo = "
        "pedidos_mestre.cod_vendedor "
        "and pedidos_produtos.cod_pedido = pedidos_mestre.pedido and lotes_mestre.status <> 'BAIXADO' "
        "and pedidos_mestre.baixado = 'NÃO' and lotes_mestre.carregamento =:xcarregamento "
        "group by 1, 2, 3, 4, 5, 6, 7, 8, 9, 10");
}

QString LoadStatements::loadRoute() {
    return QStringLiteral(
        "select * from lotes_roteamento where num_carregamento =:xcarregamento order by ordem");
}

QString LoadStatements::loadVoucher(int load) {
    return QStringLiteral("select sum(vale_viagem) from lotes_mestre where carregamento = ") +
           QString::number(load);
}

// Only rows of the last 60 days are counted, so 0 means no posting within that window, not that
// none was ever made.
QString LoadStatements::voucherPostings(int load) {
    return QStringLiteral(
               "select count(prest) from caixaempresarial where (data >= current_date - 60) and (prest = ") +
           QString::number(load) + QLatin1Char(')');
}

// The " | " separator is what RoutingPage::refresh splits on to get the number back, so the load
// number must stay first. In SQL a null part makes the whole concatenation null; fillOpenLoads
// skips such rows.
QString LoadStatements::openLoads() {
    return QStringLiteral(
        "select distinct (carregamento  ||' | '||  data_abertura ||' | '||  veiculo       ||' | '||  "
        "motorista) as carregamento from lotes_mestre where (status <> 'BAIXADO') and "
        "(fechado = 'NÃO') and (carregamento > 0) order by data_abertura");
}

QString LoadStatements::routeRows() {
    return QStringLiteral(
        "select ordem, uf, cidade from lotes_roteamento where num_carregamento =:xcarregamento "
        "order by ordem");
}

// The join yields one row per product line, hence the distinct: an order with three lines counts
// once in qtd_pedidos, while all three lines add to total_pedidos.
QString LoadStatements::sellerLots() {
    return QStringLiteral(
        "select vendedores.codigo, vendedores.nome, count(distinct lotes_pedidos.pedido) as qtd_pedidos, "
        "sum(pedidos_produtos.quantidade * pedidos_produtos.valor_unitario) as total_pedidos "
        "from vendedores, lotes_mestre, lotes_pedidos, pedidos_produtos "
        "where lotes_mestre.numero = lotes_pedidos.num_lote and lotes_mestre.cod_vendedor = "
        "vendedores.codigo "
        "and lotes_pedidos.pedido = pedidos_produtos.cod_pedido and lotes_mestre.carregamento "
        "=:xcarregamento "
        "group by 1, 2");
}

QString LoadStatements::drivers() {
    return QStringLiteral("select nome from motorista where ativo = 'SIM' order by nome");
}

QString LoadStatements::vehicles() {
    return QStringLiteral("select placa from veiculos");
}

} // namespace varnelo::loads
