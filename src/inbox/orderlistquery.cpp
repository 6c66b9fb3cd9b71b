/*
 * Composes SQL text and its parameter values without touching a database; the caller binds each
 * returned pair by name before opening the query. The order statement grows from a list of columns
 * and a list of conditions joined by AND, where a filter left at its "all" value adds nothing. The
 * cancelled-order statement is a fixed text of two halves with one slot for the seller. The column
 * names and aliases are a contract with the grids and totals of the order list, which look fields
 * up by name.
 */
#include "src/inbox/orderlistquery.h"

#include "platform/text/dateformat.h"

#include <QStringList>

namespace varnelo::inbox {

namespace {

// Makes an SQL string literal, doubling the quotes inside it: D'AVILA becomes 'D''AVILA'. Without
// the doubling the literal would end early.
QString quoted(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// Adds 1 when the order has a product with FILO B or K and 1 when it has one with M or O, so the
// result is 0, 1 or 2. An order with two B lines and one M line gives 2, one with K lines alone
// gives 1. EXISTS keeps the number of lines from counting.
const char* const kSheets =
    "CAST((CASE WHEN EXISTS (SELECT 1 FROM PEDIDOS_PRODUTOS, PRODUTOS WHERE PEDIDOS_PRODUTOS.COD_PEDIDO = "
    "PEDIDOS_MESTRE.PEDIDO AND PRODUTOS.CODIGO = PEDIDOS_PRODUTOS.CODIGO_REFERENCIA AND PRODUTOS.FILO IN "
    "('B', 'K')) "
    "THEN 1 ELSE 0 END) + (CASE WHEN EXISTS (SELECT 1 FROM PEDIDOS_PRODUTOS, PRODUTOS WHERE "
    "PEDIDOS_PRODUTOS.COD_PEDIDO = PEDIDOS_MESTRE.PEDIDO AND PRODUTOS.CODIGO = "
    "PEDIDOS_PRODUTOS.CODIGO_REFERENCIA "
    "AND PRODUTOS.FILO IN ('M', 'O')) THEN 1 ELSE 0 END) AS INTEGER) AS QTD_FOLHAS";

// FIRST 1 keeps the subquery to one value, as a column needs, when the order stands in several
// lots. Only lots of the same seller as the order's header are considered.
const char* const kLoadDate =
    "(SELECT FIRST 1 LOTES_MESTRE.DATA_ABERTURA FROM LOTES_PEDIDOS, LOTES_MESTRE WHERE "
    "LOTES_PEDIDOS.NUM_LOTE = "
    "LOTES_MESTRE.NUMERO AND LOTES_PEDIDOS.PEDIDO = PEDIDOS_MESTRE.PEDIDO AND LOTES_MESTRE.COD_VENDEDOR = "
    "PEDIDOS_MESTRE.COD_VENDEDOR) AS DATA_ABERTURA";

// Both halves take only orders the handheld marked for deletion: the first those whose header was
// cancelled and not settled (with the header's authorisation text), the second the others (with
// the order's own note). Without the mark the second half would list every live order of the
// period as cancelled.
const char* const kCancelledSql =
    "SELECT PEDIDOS_PALM.PEDIDO, PEDIDOS_PALM.DATA, PEDIDOS_PALM.CODIGO_CLIENTE, CLIENTES.NOME_RAZAO, "
    "CLIENTES.CIDADE, CLIENTES.UF, PEDIDOS_PALM.CODIGO_VENDEDOR, VENDEDORES.NOME, PEDIDOS_PALM.TOTAL, "
    "CAST(PEDIDOS_MESTRE.AUTORIZACAO AS VARCHAR(3000)) AS AUTORIZACAO\n"
    "FROM PEDIDOS_PALM, CLIENTES, VENDEDORES, PEDIDOS_MESTRE\n"
    "WHERE PEDIDOS_PALM.STATUS = 'EXCLUIR' AND PEDIDOS_PALM.DATA BETWEEN :XDATA1 AND :XDATA2\n"
    " AND PEDIDOS_PALM.CODIGO_CLIENTE = CLIENTES.CODIGO AND PEDIDOS_PALM.CODIGO_VENDEDOR = "
    "VENDEDORES.CODIGO\n"
    " AND PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PALM.PEDIDO AND PEDIDOS_MESTRE.CODDH = PEDIDOS_PALM.CODDH\n"
    " AND PEDIDOS_MESTRE.STATUS = 'CANCELADO' AND PEDIDOS_MESTRE.BAIXADO = 'NÃO'%1\n"
    "UNION\n"
    "SELECT PEDIDOS_PALM.PEDIDO, PEDIDOS_PALM.DATA, PEDIDOS_PALM.CODIGO_CLIENTE, CLIENTES.NOME_RAZAO, "
    "CLIENTES.CIDADE, CLIENTES.UF, PEDIDOS_PALM.CODIGO_VENDEDOR, VENDEDORES.NOME, PEDIDOS_PALM.TOTAL, "
    "CAST(SUBSTRING(PEDIDOS_PALM.OBS FROM 1 FOR 3000) AS VARCHAR(3000)) AS AUTORIZACAO\n"
    "FROM PEDIDOS_PALM, CLIENTES, VENDEDORES\n"
    "WHERE PEDIDOS_PALM.STATUS = 'EXCLUIR' AND PEDIDOS_PALM.DATA BETWEEN :XDATA3 AND :XDATA4\n"
    " AND PEDIDOS_PALM.CODIGO_CLIENTE = CLIENTES.CODIGO AND PEDIDOS_PALM.CODIGO_VENDEDOR = "
    "VENDEDORES.CODIGO%1\n"
    " AND PEDIDOS_PALM.PEDIDO NOT IN (SELECT PEDIDOS_MESTRE.PEDIDO FROM PEDIDOS_MESTRE WHERE "
    "PEDIDOS_MESTRE.DATA "
    "BETWEEN :XDATA5 AND :XDATA6 AND PEDIDOS_MESTRE.STATUS = 'CANCELADO' AND PEDIDOS_MESTRE.BAIXADO = "
    "'NÃO')\n"
    "ORDER BY 5";

} // namespace

// False as well when all statuses are shown, even if CARREGADO is in the list; build then selects
// an empty date and spares the subquery for each row.
bool OrderListQuery::showsLoadDate(const OrderFilters& f) {
    return !f.allStatuses && f.statuses.contains(QStringLiteral("CARREGADO"));
}

// Starts from the joins and the date range, which are present in each statement, and appends the
// conditions of the active filters. At most one search kind applies, so XTIPO occurs at most once.
OrderListQuery::Statement OrderListQuery::build(const OrderFilters& f) {
    Statement st;
    // The two totals come from different tables under their own aliases: the expected one from
    // PEDIDOS_PALM, the real one from PEDIDOS_MESTRE. DATA_ABERTURA is selected in both cases, as
    // a typed null when no date is wanted, so the grid finds its column whatever the filters are.
    QStringList cols{"PEDIDOS_PALM.PEDIDO",
                     "PEDIDOS_PALM.TIPO_PEDIDO",
                     "PEDIDOS_PALM.DATA",
                     "PEDIDOS_PALM.CODIGO_CLIENTE",
                     "CLIENTES.CPF_CNPJ",
                     "CLIENTES.NOME_RAZAO",
                     "CLIENTES.UF",
                     "CLIENTES.CIDADE AS CIDADECLIENTE",
                     "CLIENTES.TELEFONE_COMERCIAL AS TELEFONECLIENTE",
                     "PEDIDOS_PALM.TIPO_CLIENTE",
                     "PEDIDOS_PALM.CODIGO_VENDEDOR",
                     "VENDEDORES.NOME",
                     "PEDIDOS_MESTRE.VEND_EXTRA",
                     "PEDIDOS_PALM.PGTO",
                     "PEDIDOS_PALM.TOTAL AS TOTAL_ESPERADO",
                     "PEDIDOS_MESTRE.TOTAL AS TOTAL_REAL",
                     QString::fromLatin1(kSheets),
                     "PEDIDOS_MESTRE.NUMERO_NFE",
                     "CAST(SUBSTRING(PEDIDOS_PALM.OBS FROM 1 FOR 3000) AS VARCHAR(3000)) AS OBS",
                     showsLoadDate(f) ? QString::fromLatin1(kLoadDate)
                                      : QStringLiteral("CAST(NULL AS DATE) AS DATA_ABERTURA"),
                     "PEDIDOS_PALM.STATUS",
                     "PEDIDOS_PALM.CODDH",
                     "PEDIDOS_MESTRE.BAIXADO",
                     "CLIENTES.FLAG",
                     "VENDEDORES.TELEVENDAS",
                     "PEDIDOS_PALM.LANCADO",
                     "PEDIDOS_PALM.CD",
                     "PEDIDOS_PALM.ARQUIVO_XML",
                     "PEDIDOS_PALM.LOTE_COMPLETO",
                     "PEDIDOS_MESTRE.IMPCARREG",
                     "PEDIDOS_MESTRE.AUTORIZACAO",
                     QStringLiteral("COALESCE(PEDIDOS_MESTRE.RESERVA_ESTOQUE, 'NÃO') AS RESERVA_ESTOQUE")};

    // These are inner joins: an order without its client, seller or header row is not listed. The
    // range, both ends included, tests the header's date, while the DATA column shows that of
    // PEDIDOS_PALM.
    QStringList where{"PEDIDOS_PALM.CODIGO_CLIENTE = CLIENTES.CODIGO",
                      "PEDIDOS_PALM.CODIGO_VENDEDOR = VENDEDORES.CODIGO",
                      "PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PALM.PEDIDO",
                      QStringLiteral("PEDIDOS_MESTRE.DATA BETWEEN %1 AND %2")
                          .arg(text::sqlDateLiteral(f.data1), text::sqlDateLiteral(f.data2))};

    // The mark is looked for in the whole note, where the handheld appends it (a cast to the
    // grid's 3000 characters fails on a longer note, and its first 3000 would miss the mark); an
    // order without a note carries no mark.
    const QString obs = QStringLiteral("UPPER(PEDIDOS_PALM.OBS)");
    if (f.lancado != QLatin1String("TODOS"))
        where << QStringLiteral("PEDIDOS_PALM.LANCADO = ") + quoted(f.lancado);
    // SIM and NÃO are the two values that add a condition; another value leaves the note untested.
    if (f.ie == QLatin1String("SIM"))
        where << obs + QStringLiteral(" LIKE '%PS: IMPOSTO INCLUSO%'");
    else if (f.ie == QStringLiteral("NÃO"))
        where << QStringLiteral("(PEDIDOS_PALM.OBS IS NULL OR ") + obs +
                     QStringLiteral(" NOT LIKE '%PS: IMPOSTO INCLUSO%')");
    if (f.baixado != QLatin1String("TD"))
        where << QStringLiteral("PEDIDOS_MESTRE.BAIXADO = ") + quoted(f.baixado);
    if (!f.allStatuses) {
        // The alternatives are put in brackets because AND binds more tightly than OR; without
        // them the conditions around would apply to just one of the statuses.
        QStringList any;
        for (const QString& s : f.statuses)
            any << QStringLiteral("PEDIDOS_PALM.STATUS = ") + quoted(s);
        where << (any.isEmpty() ? QStringLiteral("1 = 0")
                                : QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    }
    // Spaces around the number are ignored: " 42 " gives 42, while "42x" or an empty text gives 0
    // and so searches for the number 0 instead of dropping the condition.
    const auto number = [&f] {
        bool ok = false;
        const qlonglong v = f.searchText.trimmed().toLongLong(&ok);
        return ok ? v : 0;
    };
    // A search kind not named in this chain adds neither condition nor parameter.
    if (f.searchKind == QLatin1String("CLIENTE")) {
        where << QStringLiteral("PEDIDOS_PALM.CODIGO_CLIENTE = :XTIPO");
        st.params.append({QStringLiteral("XTIPO"), QVariant::fromValue(number())});
    } else if (f.searchKind == QLatin1String("PEDIDO")) {
        where << QStringLiteral("PEDIDOS_PALM.PEDIDO = :XTIPO");
        st.params.append({QStringLiteral("XTIPO"), QVariant::fromValue(number())});
    } else if (f.searchKind == QLatin1String("ORD ENTREGA")) {
        where << QStringLiteral("PEDIDOS_MESTRE.ORDEM_ENTREGA LIKE :XTIPO");
        // Matches by beginning: 15 finds the delivery orders 15, 150 and 15-A. The text is passed
        // as typed, without going through number().
        st.params.append({QStringLiteral("XTIPO"), f.searchText + QLatin1Char('%')});
    } else if (f.searchKind == QLatin1String("NF-E")) {
        where << QStringLiteral("PEDIDOS_MESTRE.NUMERO_NFE = :XTIPO");
        st.params.append({QStringLiteral("XTIPO"), QVariant::fromValue(number())});
    }
    // A negative code means all sellers, so 0 is still a code to filter by. With extraSeller an
    // order counts if the seller is either its own or its VEND_EXTRA; the brackets keep that OR
    // apart from the other conditions, and arg() fills both places of %1.
    if (f.seller >= 0) {
        const QString code = QString::number(f.seller);
        where << (f.extraSeller ? QStringLiteral(
                                      "(PEDIDOS_PALM.CODIGO_VENDEDOR = %1 OR PEDIDOS_MESTRE.VEND_EXTRA = %1)")
                                      .arg(code)
                                : QStringLiteral("PEDIDOS_PALM.CODIGO_VENDEDOR = ") + code);
    }
    if (f.supervisor >= 0)
        where << QStringLiteral("VENDEDORES.SUPERVISAO = ") + QString::number(f.supervisor);
    if (f.tipo != QLatin1String("TODOS"))
        where << QStringLiteral("PEDIDOS_PALM.TIPO_PEDIDO = ") + quoted(f.tipo);
    // Matches anywhere in the payment text, so CH also finds "30/60 CH".
    if (f.pgto != QLatin1String("TODOS"))
        where << QStringLiteral("PEDIDOS_PALM.PGTO LIKE ") +
                     quoted(QLatin1Char('%') + f.pgto + QLatin1Char('%'));
    // Goes in as a ready condition joined by AND, so one that contains an OR must bring its own
    // brackets.
    if (!f.selection.isEmpty())
        where << f.selection;

    st.sql =
        QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
        QStringLiteral("\nFROM PEDIDOS_PALM, CLIENTES, VENDEDORES, PEDIDOS_MESTRE\nWHERE ") +
        where.join(QStringLiteral("\n AND ")) +
        QStringLiteral("\nORDER BY PEDIDOS_PALM.CODIGO_VENDEDOR, PEDIDOS_PALM.PEDIDO, PEDIDOS_PALM.DATA");
    return st;
}

// The two halves of the statement are joined by UNION, which needs the same columns in the same
// order in both and drops identical rows. Its ORDER BY 5 goes by position, so the rows come sorted
// by the client's city; a column inserted before that one would change the sorting.
OrderListQuery::Statement OrderListQuery::cancelled(const QDate& data1, const QDate& data2, int seller) {
    Statement st;
    const QString sellerCondition =
        seller >= 0 ? QStringLiteral(" AND PEDIDOS_PALM.CODIGO_VENDEDOR = ") + QString::number(seller)
                    : QString();
    // The seller condition fills both places of %1, one in each half. The text is read as UTF-8
    // because it contains 'NÃO'.
    st.sql = QString::fromUtf8(kCancelledSql).arg(sellerCondition);
    // Odd numbers get the start and even ones the end of the period: XDATA1, 3 and 5 are data1,
    // XDATA2, 4 and 6 are data2. The first two pairs bound the order date in each half, the third
    // the header date in the NOT IN subquery that keeps the first half's orders out of the second.
    for (int i = 1; i <= 6; ++i)
        st.params.append({QStringLiteral("XDATA%1").arg(i), i % 2 ? data1 : data2});
    return st;
}

} // namespace varnelo::inbox
