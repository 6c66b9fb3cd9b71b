/*
 * Checks the SQL text and the parameters that OrderListQuery::build() makes from an OrderFilters,
 * without any database. Tests start from base(), change some fields and look for the resulting
 * conditions in the statement. Choices such as seller, supervisor and status are written into the
 * text, while the typed search value has to travel as a bound parameter.
 */
#include "src/inbox/orderlistquery.h"

#include <gtest/gtest.h>

using varnelo::inbox::OrderFilters;
using varnelo::inbox::OrderListQuery;

namespace {

// The day and month of 5 March differ, so writing them in the wrong order would show: the
// statement must say 03/05/2024.
OrderFilters base() {
    OrderFilters f;
    f.data1 = QDate(2024, 3, 5);
    f.data2 = QDate(2024, 4, 1);
    return f;
}

// Cuts off the column list and keeps everything from the WHERE at the start of a line, so
// comparisons do not depend on the columns.
QString where(const QString& sql) {
    return sql.mid(sql.indexOf("\nWHERE "));
}

} // namespace

TEST(OrderListQuery, DefaultFiltersGiveJoinsDateRangeAndOrder) {
    const auto st = OrderListQuery::build(base());
    EXPECT_TRUE(st.params.isEmpty());
    EXPECT_EQ(where(st.sql), "\nWHERE PEDIDOS_PALM.CODIGO_CLIENTE = CLIENTES.CODIGO\n AND "
                             "PEDIDOS_PALM.CODIGO_VENDEDOR = VENDEDORES.CODIGO\n"
                             " AND PEDIDOS_MESTRE.PEDIDO = PEDIDOS_PALM.PEDIDO\n AND PEDIDOS_MESTRE.DATA "
                             "BETWEEN '03/05/2024' AND '04/01/2024'\n"
                             "ORDER BY PEDIDOS_PALM.CODIGO_VENDEDOR, PEDIDOS_PALM.PEDIDO, PEDIDOS_PALM.DATA");
    // Without a request for load dates the column stays in the result as a typed NULL, so the
    // field DATA_ABERTURA exists either way.
    EXPECT_TRUE(st.sql.contains("CAST(NULL AS DATE) AS DATA_ABERTURA"));
}

TEST(OrderListQuery, EveryFilterInItsOrder) {
    OrderFilters f = base();
    f.lancado = "NÃO";
    f.ie = "SIM";
    f.baixado = "NÃO";
    f.allStatuses = false;
    f.statuses = {"APTO", "CARREGADO"};
    f.searchKind = "CLIENTE";
    f.searchText = "1234";
    f.seller = 101;
    f.extraSeller = true;
    f.supervisor = 10;
    f.tipo = "VENDA";
    f.pgto = "DP";
    f.selection = "((sel))";
    const auto st = OrderListQuery::build(f);
    const QStringList expected{
        "PEDIDOS_PALM.LANCADO = 'NÃO'",
        "UPPER(PEDIDOS_PALM.OBS) LIKE '%PS: IMPOSTO INCLUSO%'",
        "PEDIDOS_MESTRE.BAIXADO = 'NÃO'",
        "(PEDIDOS_PALM.STATUS = 'APTO' OR PEDIDOS_PALM.STATUS = 'CARREGADO')",
        "PEDIDOS_PALM.CODIGO_CLIENTE = :XTIPO",
        "(PEDIDOS_PALM.CODIGO_VENDEDOR = 101 OR PEDIDOS_MESTRE.VEND_EXTRA = 101)",
        "VENDEDORES.SUPERVISAO = 10",
        "PEDIDOS_PALM.TIPO_PEDIDO = 'VENDA'",
        "PEDIDOS_PALM.PGTO LIKE '%DP%'",
        "((sel))",
    };
    // Starts at the date range and moves forward, so each condition must first appear after the
    // previous one. A missing condition gives -1 and fails the same assertion.
    qsizetype at = st.sql.indexOf("PEDIDOS_MESTRE.DATA BETWEEN");
    for (const QString& c : expected) {
        const qsizetype next = st.sql.indexOf(c);
        ASSERT_GT(next, at) << c.toStdString();
        at = next;
    }
    // Of the ten conditions only the search text becomes a parameter, and it arrives as the number
    // 1234.
    ASSERT_EQ(st.params.size(), 1);
    EXPECT_EQ(st.params[0].second.toLongLong(), 1234);
    // CARREGADO is among the statuses and "all statuses" is off, so the real load date replaces
    // the NULL column.
    EXPECT_TRUE(st.sql.contains("LOTES_MESTRE.DATA_ABERTURA"));
}

TEST(OrderListQuery, SearchKindsBindTheTypedValue) {
    struct Case {
        const char* name;
        QString kind;
        QString text;
        QString condition;
        QVariant value;
    } cases[] = {
        {"order", "PEDIDO", "77", "PEDIDOS_PALM.PEDIDO = :XTIPO", qlonglong(77)},
        {"empty order is 0", "PEDIDO", "", "PEDIDOS_PALM.PEDIDO = :XTIPO", qlonglong(0)},
        {"invoice", "NF-E", "5", "PEDIDOS_MESTRE.NUMERO_NFE = :XTIPO", qlonglong(5)},
        {"delivery order is a prefix", "ORD ENTREGA", "12'3", "PEDIDOS_MESTRE.ORDEM_ENTREGA LIKE :XTIPO",
         QString("12'3%")},
    };
    // Numeric kinds bind a number, with empty text becoming 0. The delivery order binds text with
    // % appended, so 12'3 becomes 12'3% and its apostrophe needs no escaping.
    for (const Case& c : cases) {
        OrderFilters f = base();
        f.searchKind = c.kind;
        f.searchText = c.text;
        const auto st = OrderListQuery::build(f);
        EXPECT_TRUE(st.sql.contains(c.condition)) << c.name;
        EXPECT_FALSE(st.sql.contains("12'3")) << c.name; // never in the text
        ASSERT_EQ(st.params.size(), 1) << c.name;
        EXPECT_EQ(st.params[0].second, c.value) << c.name;
    }
}

TEST(OrderListQuery, StatusChoices) {
    OrderFilters f = base();
    f.allStatuses = false;
    f.statuses = {};
    EXPECT_TRUE(OrderListQuery::build(f).sql.contains("\n AND 1 = 0")); // nothing asked, nothing shown
    f.statuses = {"CARREGADO"};
    EXPECT_TRUE(OrderListQuery::showsLoadDate(f));
    // With "all statuses" on, the list of statuses is ignored, even though it names CARREGADO: no
    // load dates and no status condition.
    f.allStatuses = true;
    f.statuses = {"APTO", "CARREGADO"};
    EXPECT_FALSE(OrderListQuery::showsLoadDate(f));
    EXPECT_FALSE(OrderListQuery::build(f).sql.contains("PEDIDOS_PALM.STATUS ="));
    f.ie = "NÃO";
    // Without the extra seller the condition is a plain comparison instead of the OR pair. The
    // line break in the expected text makes sure that nothing follows the 7.
    f.extraSeller = false;
    f.seller = 7;
    const QString sql = OrderListQuery::build(f).sql;
    EXPECT_TRUE(sql.contains("NOT LIKE '%PS: IMPOSTO INCLUSO%'"));
    EXPECT_TRUE(sql.contains(" AND PEDIDOS_PALM.CODIGO_VENDEDOR = 7\n"));
}
