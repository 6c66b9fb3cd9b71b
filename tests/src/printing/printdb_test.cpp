// The queries and the print job on a real centre database (embedded Firebird in a temporary
// folder), and the command-line entry point on the same database.

#include "schema/schema.h"
#include "sheet.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/printing/printersettings.h"
#include "tests/support/envguard.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

using namespace varnelo;
using namespace varnelo::printing;

namespace {

// SetUpTestSuite runs these statements from top to bottom, one transaction each, and the rows are
// shared by the whole suite. The expected row counts below rest on them: another December 2026
// order of seller 7 would change the commission, separation and client lists. Product 2000002 has
// a reference code different from its own code, and its first address slot has dashes for the
// street, so a test can tell which column a value came from.
const char* kFixture[] = {
    "insert into vendedores (codigo, nome) values (7, 'JOAO DA SILVA')",
    "insert into clientes (codigo, cpf_cnpj, nome_razao, uf, cidade, endereco, numero, bairro, fantasia, "
    "nome_popular, "
    "local_referencia) values (42, '12.345.678/0001-95', 'BICICLETARIA BOA', 'SP', 'CAMPINAS', 'RUA A', "
    "'10', 'CENTRO', "
    "'BOA', 'ZE', 'PERTO DA PRACA')",
    "insert into clientes (codigo, nome_razao, cidade) values (43, 'OFICINA DO ZE', 'AMPARO')",
    "insert into produtos (codigo, codigo_referencia, nome, filo, unidade, unidadepeso, peso, galpao1, rua1, "
    "coluna1, local1, "
    "galpao2, rua2, coluna2, local2, galpao3, rua3, coluna3, local3, cd) values (1000001, 1000001, 'PNEU "
    "26X1.95', 'B', 'UN', "
    "'G', 800, 'A1', 'R1', 'C1', 'L1', 'X', 'X', 'X', 'X', 'Y', 'Y', 'Y', 'Y', 'VELDRA')",
    "insert into produtos (codigo, codigo_referencia, nome, filo, unidade, unidadepeso, peso, galpao1, rua1, "
    "coluna1, local1, "
    "galpao2, rua2, coluna2, local2, galpao3, rua3, coluna3, local3, cd) values (2000002, 3000002, 'ARO 26 "
    "ALUMINIO', 'K', 'UN', "
    "'KG', 0.35, 'B2', '-----', 'C2', 'L2', 'G2', 'R2', 'C2', 'L2', 'G3', 'R3', 'C3', 'L3', 'COMERCIAL')",
    "insert into produtos (codigo, codigo_referencia, nome, filo, unidade, peso) values (3000003, 3000003, "
    "'CAMARA 26', 'M', "
    "'UN', 0)",
    // order 9001: APTO, in range, tax included, in lot 55 of load 12
    "insert into pedidos_mestre (pedido, data, coddh, cod_cliente, cod_vendedor, total, autorizacao, "
    "ordem_entrega, tipo_pedido) "
    "values (9001, '2026-12-20', '202612201030150007A', 42, 7, 24.99, 'AUTORIZADO POR ANA|M|LIBERADO', "
    "'0000042-15', 'VENDA')",
    "insert into pedidos_palm (pedido, coddh, codigo_cliente, data, status, tipo_pedido, codigo_vendedor, "
    "pgto, obs) values "
    "(9001, '202612201030150007A', 42, '2026-12-20', 'APTO', 'VENDA PALM', 7, '30/60DP', 'PS: Imposto "
    "Incluso')",
    "insert into pedidos_produtos (cod_pedido, sequencia, codigo, codigo_referencia, nome, fabricante, tipo, "
    "cor, "
    "tipo_pagamento, quantidade, valor_unitario, valor_original, comissao, pgto, cat, comissao_adicional) "
    "values (9001, 1, "
    "1000001, 1000001, 'PNEU 26X1.95', 'LEVORIN', 'ARO 26', 'PRT', '1', 2, 6.25, 6.00, 4, 'AV', 100, 0.5)",
    "insert into pedidos_produtos (cod_pedido, sequencia, codigo, codigo_referencia, nome, fabricante, tipo, "
    "cor, "
    "tipo_pagamento, quantidade, valor_unitario, valor_original, comissao, pgto, cat, comissao_adicional) "
    "values (9001, 2, "
    "2000002, 3000002, 'ARO 26 ALUMINIO', 'ALUMAX', 'ARO 26', null, '2', 1, 12.49, 12.49, 2, '30DP', 100, 0)",
    "insert into lotes_mestre (numero, carregamento, cod_vendedor) values (55, 12, 7)",
    "insert into lotes_pedidos (num_lote, pedido) values (55, 9001)",
    // exchanges: one of order 9001, one with an empty code, one of another order
    "insert into trocas (coddh, pedido, codigo, quantidade, valor_unitario, cod_cliente) values "
    "('202612201030150007', 9001, 3000003, 2, 7.5, 42)",
    "insert into trocas (coddh, pedido, codigo, quantidade, valor_unitario, cod_cliente) values ('', 1, "
    "3000003, 9, 1, 42)",
    "insert into trocas (coddh, pedido, codigo, quantidade, valor_unitario, cod_cliente) values "
    "('209912201030150007', 2, 3000003, 9, 1, 42)",
    // order 9002: written off; order 9003: SEPARADO, another client; order 9004: another seller
    "insert into pedidos_mestre (pedido, data, coddh, cod_cliente, cod_vendedor, baixado) values (9002, "
    "'2026-12-21', 'B', 42, 7, "
    "'SIM')",
    "insert into pedidos_produtos (cod_pedido, sequencia, codigo, codigo_referencia, nome, tipo_pagamento, "
    "quantidade, "
    "valor_unitario, valor_original) values (9002, 1, 1000001, 1000001, 'PNEU 26X1.95', '1', 1, 1, 1)",
    "insert into pedidos_mestre (pedido, data, coddh, cod_cliente, cod_vendedor) values (9003, '2026-12-22', "
    "'C', 43, 7)",
    "insert into pedidos_palm (pedido, coddh, status) values (9003, 'C', 'SEPARADO')",
    "insert into pedidos_produtos (cod_pedido, sequencia, codigo, codigo_referencia, nome, tipo_pagamento, "
    "quantidade, "
    "valor_unitario, valor_original, comissao) values (9003, 1, 1000001, 1000001, 'PNEU 26X1.95', '3', 5, "
    "10, 10, 10)",
    "insert into pedidos_mestre (pedido, data, coddh, cod_cliente, cod_vendedor) values (9004, '2026-12-22', "
    "'D', 43, 8)",
};

// One database serves the whole suite, so what a test prints or inserts stays for the tests after
// it. The print counters are compared with exact values, so a test that prints order 9001 or 9003
// in this database has to come after PrintOrderPrintsThenMovesAptoToImpressoAndCountsEveryPrint.
// Only the output folder is new for each test.
class PrintDbTest : public ::testing::Test {
protected:
    // Held by pointer so that TearDownTestSuite can delete the folder, with the database in it, at
    // the end of the suite instead of during static destruction.
    static inline std::unique_ptr<QTemporaryDir> folder;
    // Full path of the database file, set once in SetUpTestSuite; connect() and the command-line
    // tests both use it, so they work on the same rows.
    static inline QString database;

    // GoogleTest calls this once, before the first test of the suite. The path has to be set
    // before the database is created, and the schema has to exist before connect() and the
    // inserts.
    static void SetUpTestSuite() {
        folder = std::make_unique<QTemporaryDir>();
        database = folder->filePath(QStringLiteral("veldra.fdb"));
        schema::createCentreDatabase(database, QStringLiteral("SYSDBA"), QString());
        auto conn = connect();
        for (const char* sql : kFixture)
            exec(*conn, QString::fromUtf8(sql));
    }
    static void TearDownTestSuite() { folder.reset(); }

    // Gives each caller its own connection, owned by the returned pointer. Database name, login
    // and attach options are set before setConnected(true), because that call opens the connection
    // with them.
    static std::unique_ptr<db::TInfoIBDatabase> connect() {
        auto conn = std::make_unique<db::TInfoIBDatabase>();
        conn->setUseRegProps(false);
        conn->setDatabaseName(database);
        conn->setLogin(QStringLiteral("SYSDBA"), QStringLiteral("unused"));
        firebird::AttachOptions options;
        options.embeddedOnly = true;
        conn->setAttachOptions(options);
        conn->setConnected(true);
        return conn;
    }

    // Runs one statement in a transaction of its own and commits it, so that connections opened
    // later, including those of the child processes, see the rows. The query is declared after its
    // transaction and is therefore destroyed before it.
    static void exec(db::TInfoIBDatabase& conn, const QString& sql) {
        db::TInfoIBTransaction tr(&conn);
        db::TInfoIBQuery q(&conn, &tr);
        tr.setActive(false);
        tr.StartWork();
        q.setSQL(sql);
        q.ExecSQL();
        tr.CommitWork();
    }

    // Reads the first column of the first row as text, in a new transaction for each call.
    // Firebird shows no uncommitted changes of other transactions, so a test that finds a new
    // status or counter here also proves that the print job committed it.
    static QString value(db::TInfoIBDatabase& conn, const QString& sql) {
        db::TInfoIBTransaction tr(&conn);
        db::TInfoIBQuery q(&conn, &tr);
        tr.setActive(false);
        tr.setActive(true);
        q.setSQL(sql);
        q.OpenSQL();
        q.first();
        // No row and a null field give different marker texts, so a failed comparison shows which
        // of the two happened. The end-of-data test comes first because there is no field to read
        // without a row.
        return q.eof()                 ? QStringLiteral("<none>")
               : q.fields(0)->isNull() ? QStringLiteral("<null>")
                                       : q.fields(0)->asString();
    }

    // A member and not static: GoogleTest builds a new fixture object for each test, so files
    // printed by one test cannot satisfy the checks of another.
    QTemporaryDir out;
};

// Selection for the whole of December 2026; the remaining fields keep their defaults. With seller
// 7 the fixture offers orders 9001, 9002 and 9003, while 9004 belongs to seller 8.
RouteSelection december(int seller = 7) {
    RouteSelection s;
    s.DateFrom = QDate(2026, 12, 1);
    s.DateTo = QDate(2026, 12, 31);
    s.SellerCode = seller;
    return s;
}

} // namespace

TEST_F(PrintDbTest, OrderPrintQueryColumnsAndRowOrders) {
    auto conn = connect();
    db::TInfoIBTransaction tr(conn.get());
    const std::vector<OrderPrintRow> byName = LoadOrderPrintRows(*conn, tr, 9001, false);
    ASSERT_EQ(byName.size(), 2u);
    EXPECT_EQ(byName[0].NOME_PRODUTO, QStringLiteral("ARO 26 ALUMINIO"));
    EXPECT_EQ(byName[1].NOME_PRODUTO, QStringLiteral("PNEU 26X1.95"));

    const OrderPrintRow& aro = byName[0];
    EXPECT_EQ(aro.PEDIDO, 9001);
    // The bar code text is the order number padded with zeros to ten digits: 9001 becomes
    // 0000009001.
    EXPECT_EQ(aro.codbarra, QStringLiteral("0000009001"));
    EXPECT_EQ(aro.DATA, QDate(2026, 12, 20));
    // The two order types come from different tables: VENDA stands in pedidos_mestre, VENDA PALM
    // in pedidos_palm. Different values in the fixture make a swapped join visible.
    EXPECT_EQ(aro.TIPO_PEDIDO, QStringLiteral("VENDA"));
    EXPECT_EQ(aro.TIPO_PEDIDO_PALM, QStringLiteral("VENDA PALM"));
    EXPECT_EQ(aro.OBS, QStringLiteral("PS: Imposto Incluso"));
    EXPECT_EQ(aro.PGTO, QStringLiteral("30/60DP"));
    EXPECT_EQ(aro.NOME_VENDEDOR, QStringLiteral("JOAO DA SILVA"));
    EXPECT_EQ(aro.LOCAL_REFERENCIA, QStringLiteral("PERTO DA PRACA"));
    EXPECT_EQ(aro.COD_PRODUTO, 2000002);
    EXPECT_EQ(aro.CODIGO_REFERENCIA, 3000002);
    // The fixture stores a null colour for this line, and the row keeps it as an empty optional
    // instead of an empty text.
    EXPECT_FALSE(aro.COR.has_value());
    // This is the payment term of the line; PGTO above is the term of the whole order, 30/60DP.
    EXPECT_EQ(aro.PGTO_STR, QStringLiteral("30DP"));
    EXPECT_DOUBLE_EQ(aro.TOTAL, 12.49);
    EXPECT_EQ(aro.UNIDADEPESO, QStringLiteral("KG"));
    EXPECT_EQ(aro.FILO, QStringLiteral("K"));
    EXPECT_EQ(aro.GALPAO[0], QStringLiteral("B2"));
    // Dashes fill the street of slot 1, while slots 2 and 3 have complete addresses. That is why
    // the two address forms below differ for the same row.
    EXPECT_EQ(aro.RUA[0], QStringLiteral("-----"));
    EXPECT_EQ(aro.LOC, QStringLiteral("B2.-----.C2.L2"));    // GALPAO1 itself is used
    EXPECT_EQ(Location(aro), QStringLiteral("G2-R2-C2-L2")); // the printed location skips the slot
    const OrderPrintRow& pneu = byName[1];
    EXPECT_EQ(pneu.COR, QStringLiteral("PRT"));
    // Quantity times the charged unit price: 2 x 6.25 = 12.5. The original price of 6.00 would
    // give 12.0 and is kept apart in VALOR_ORIGINAL.
    EXPECT_DOUBLE_EQ(pneu.TOTAL, 12.5);
    EXPECT_DOUBLE_EQ(pneu.VALOR_ORIGINAL, 6.0);
    EXPECT_DOUBLE_EQ(pneu.CAT, 100);
    EXPECT_EQ(pneu.LOC, QStringLiteral("A1.R1.C1.L1"));

    const std::vector<OrderPrintRow> byAddress = LoadOrderPrintRows(*conn, tr, 9001, true);
    ASSERT_EQ(byAddress.size(), 2u);
    EXPECT_EQ(byAddress[0].NOME_PRODUTO, QStringLiteral("PNEU 26X1.95")); // GALPAO1 "A1" before "B2"

    // An unknown order number gives an empty list, not an exception; PrintOrder turns this case
    // into a message for the user.
    EXPECT_TRUE(LoadOrderPrintRows(*conn, tr, 777, false).empty());
    // Load and lot in that order: lot 55 belongs to load 12. Order 9003 is in no lot, which gives
    // an empty text.
    EXPECT_EQ(LoadLotOf(*conn, tr, 9001), QStringLiteral("12/55"));
    EXPECT_EQ(LoadLotOf(*conn, tr, 9003), QString());
}

TEST_F(PrintDbTest, ExchangeQueryTakesOnlyTheOrdersOwnExchanges) {
    auto conn = connect();
    db::TInfoIBTransaction tr(conn.get());
    // The exchange carries the CODDH of the order without its final A, so a plain comparison of
    // the two keys would lose this row. The fixture row with an empty CODDH must stay out too,
    // although an empty text is a prefix of any key.
    const std::vector<ExchangeRow> rows = LoadExchangeRows(*conn, tr, 9001);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].CODDH, QStringLiteral("202612201030150007"));
    // The exchange insert names no user; the expected value is the login that connect() uses.
    EXPECT_EQ(rows[0].USUARIO, QStringLiteral("SYSDBA"));
    EXPECT_EQ(rows[0].NOME_PRODUTO, QStringLiteral("CAMARA 26"));
    EXPECT_EQ(rows[0].NOME_RAZAO, QStringLiteral("BICICLETARIA BOA"));
    EXPECT_EQ(rows[0].NOME_VENDEDOR, QStringLiteral("JOAO DA SILVA"));
    // Quantity times unit price of the exchange: 2 x 7.5 = 15.0.
    EXPECT_DOUBLE_EQ(rows[0].TOTAL, 15.0);
    EXPECT_TRUE(LoadExchangeRows(*conn, tr, 9003).empty());
}

// The steps build on each other: the counter of order 9001 is expected to go 1, 2, 3 through the
// test, so a print added or moved in between shifts the later numbers.
TEST_F(PrintDbTest, PrintOrderPrintsThenMovesAptoToImpressoAndCountsEveryPrint) {
    auto conn = connect();
    db::TInfoIBTransaction tr(conn.get());
    TSayPrint printer;
    printer.setEjectPage(true);
    const QString file = out.filePath(QStringLiteral("pedido.txt"));
    OrderPrintOptions o;
    o.OrderNumber = 9001;
    o.ReportType = 0;
    o.CentreName = QStringLiteral("VELDRA");
    o.UserName = QStringLiteral("SYSDBA");
    // Port index 10 together with a path sends the job to that file, so the test can read what a
    // printer would get.
    const PrintOutcome first = PrintOrder(printer, *conn, tr, {10, file}, o);
    EXPECT_TRUE(first.Printed);
    const QByteArray copy = test::readFile(file);
    EXPECT_TRUE(copy.contains("CONFERENCIA"));
    EXPECT_TRUE(copy.contains("Pedido : 9001 - Carr/Lote: 12/55"));
    // The words about the tax are not part of the payment term. They appear because the note of
    // the order contains "Imposto Incluso".
    EXPECT_TRUE(copy.contains("Forma de Pgto : 30/60DP - IMPOSTO PAGO"));
    // The control bytes stand in a literal of their own because a hex escape takes in all hex
    // digits that follow it; joined with the order number, the zeros would become part of the
    // escape.
    EXPECT_TRUE(copy.contains(QByteArray("\x03\x43", 2) + "0000009001"));
    EXPECT_EQ(value(*conn, QStringLiteral("select status from pedidos_palm where pedido = 9001")),
              QStringLiteral("IMPRESSO"));
    // The fixture does not set impcarreg, so the first print has to bring an unset counter to 1.
    EXPECT_EQ(value(*conn, QStringLiteral("select impcarreg from pedidos_mestre where pedido = 9001")),
              QStringLiteral("1"));

    // The second report type prints the same order again. The status is already IMPRESSO by now,
    // yet the counter still goes up.
    o.ReportType = 1;
    EXPECT_TRUE(PrintOrder(printer, *conn, tr, {10, file}, o).Printed);
    EXPECT_TRUE(test::readFile(file).contains("PEDIDO POR CLIENTE/VENDEDOR - BIKE - VELDRA"));
    EXPECT_EQ(value(*conn, QStringLiteral("select impcarreg from pedidos_mestre where pedido = 9001")),
              QStringLiteral("2"));

    o.OrderNumber = 9003; // SEPARADO stays SEPARADO
    EXPECT_TRUE(PrintOrder(printer, *conn, tr, {10, file}, o).Printed);
    EXPECT_EQ(value(*conn, QStringLiteral("select status from pedidos_palm where pedido = 9003")),
              QStringLiteral("SEPARADO"));
    // Counter and status are independent: the print is counted although this status does not
    // change.
    EXPECT_EQ(value(*conn, QStringLiteral("select impcarreg from pedidos_mestre where pedido = 9003")),
              QStringLiteral("1"));

    o.OrderNumber = 777;
    // The earlier prints left a file at this path. Without removing it, the check that nothing was
    // written would fail for the wrong reason.
    QFile::remove(file);
    // An order that does not exist is reported through the outcome and its message, not by an
    // exception, and the output file is not even created.
    const PrintOutcome missing = PrintOrder(printer, *conn, tr, {10, file}, o);
    EXPECT_FALSE(missing.Printed);
    EXPECT_EQ(missing.Message, QStringLiteral("Pedido não encontrado: 777"));
    EXPECT_FALSE(QFile::exists(file));

    // "Imprimir Individual": the exchange slip goes after the order, in the same file.
    o.OrderNumber = 9001;
    EXPECT_TRUE(PrintOrderAndExchanges(printer, *conn, tr, {10, file}, o).Printed);
    const QByteArray both = test::readFile(file);
    const qsizetype order = both.indexOf("CARREGAMENTO");
    const qsizetype slip = both.indexOf("TROCA DE MERCADORIA");
    // indexOf gives -1 for a text that is not found. The test for order >= 0 is needed because any
    // slip position would be greater than -1, and the comparison alone would pass without the
    // order.
    EXPECT_TRUE(order >= 0 && slip > order) << order << " " << slip;
    EXPECT_TRUE(both.contains("Pedido : 202612201030150007/9001"));
    // Order and exchange slip together count as one print, so the counter goes from 2 to 3 and not
    // to 4.
    EXPECT_EQ(value(*conn, QStringLiteral("select impcarreg from pedidos_mestre where pedido = 9001")),
              QStringLiteral("3"));
}

TEST_F(PrintDbTest, RouteReportsOfARepresentativeInOneFile) {
    auto conn = connect();
    db::TInfoIBTransaction tr(conn.get());

    const std::vector<CommissionRow> commission = LoadCommissionRows(*conn, tr, december());
    ASSERT_EQ(commission.size(), 3u); // 9001 (two lines), 9003; 9002 is written off
    EXPECT_EQ(commission[0].PEDIDO, 9001);
    EXPECT_EQ(commission[2].PEDIDO, 9003);
    // Percentage x quantity x price / 100, here 10 x 5 x 10 / 100 = 5.0.
    EXPECT_DOUBLE_EQ(commission[2].COMISSAO_NORMAL, 10.0 * 5 * 10 / 100);
    // The search stays within the two rows of order 9001, whose order among themselves is left
    // open. Order 9003 has the same product, so a search through all three rows could return its
    // line instead.
    const auto pneu = std::find_if(commission.begin(), commission.begin() + 2,
                                   [](const CommissionRow& r) { return r.NOME == u"PNEU 26X1.95"; });
    // ASSERT and not EXPECT, because the lines below dereference the iterator and must not run
    // when nothing was found.
    ASSERT_NE(pneu, commission.begin() + 2);
    EXPECT_DOUBLE_EQ(pneu->TOTAL_COMISSAO_ADICIONAL, 1.0); // 0,5 per unit x 2
    // The commission is taken on the original price of 6.00: 4 x 2 x 6 / 100 = 0.48. The charged
    // price of 6.25 would give 0.50.
    EXPECT_DOUBLE_EQ(pneu->COMISSAO_NORMAL, 4.0 * 2 * 6.0 / 100);

    RouteSelection except = december();
    // Blanks around the list are dropped, and 9999, which matches no order, does no harm. Only
    // 9003 leaves the result, so the two lines of 9001 remain.
    except.Exceptions = ParseExceptionList(QStringLiteral(" 9003;9999 "));
    EXPECT_EQ(LoadCommissionRows(*conn, tr, except).size(), 2u);
    const std::vector<SeparationRow> separation = LoadSeparationRows(*conn, tr, except);
    ASSERT_EQ(separation.size(), 2u);
    EXPECT_EQ(separation[0].NOME, QStringLiteral("ARO 26 ALUMINIO"));
    EXPECT_EQ(separation[0].CD, QStringLiteral("COMERCIAL"));
    const std::vector<ClientListRow> clients = LoadClientListRows(*conn, tr, december());
    // The client list has one row per order, not per order line: 9001 has two lines but appears
    // once, next to 9003.
    ASSERT_EQ(clients.size(), 2u);
    EXPECT_EQ(clients[0].CIDADE, QStringLiteral("AMPARO")); // ordered by city
    EXPECT_EQ(clients[1].PEDIDO, 9001);

    TSayPrint printer;
    printer.setEjectPage(true);
    const QString file = out.filePath(QStringLiteral("rota.txt"));
    RoutePrintOptions o;
    o.Selection = december();
    o.SellerText = QStringLiteral("7");
    o.UserName = QStringLiteral("sysdba");
    o.CentreName = QStringLiteral("VELDRA");
    // Looks up the seller, then prints the chosen reports into one output. Printed names them in
    // the order of printing, and a name appears twice when a report was split into two lists.
    const RouteOutcome r = PrintRouteReports(printer, *conn, tr, {10, file}, o);
    EXPECT_EQ(r.SellerName, QStringLiteral("JOAO DA SILVA"));
    // VELDRA: the 3000000 range (the rim) gets a separation list of its own.
    EXPECT_EQ(r.Printed, (QStringList{"commission", "separation", "separation", "clients"}));
    const QByteArray all = test::readFile(file);
    EXPECT_TRUE(all.contains("RELATORIO DE VENDEDORES"));
    EXPECT_TRUE(all.contains("RELATORIO DE SEPARACAO - VELDRA"));
    EXPECT_TRUE(all.contains("RELATORIO DE SEPARACAO - COMERCIAL"));
    EXPECT_TRUE(all.contains("RELATORIO DOS CLIENTES"));
    // The count is of orders, 9001 and 9003, and not of the three product lines.
    EXPECT_TRUE(all.contains("QDE. DE PEDIDOS -> 2"));

    o.Partials = RoutePartials::Clients;
    EXPECT_EQ(PrintRouteReports(printer, *conn, tr, {10, file}, o).Printed, QStringList{"clients"});
    // The same path was used for the full set before, so this also shows that a new job replaces
    // the contents of the file instead of adding to them.
    EXPECT_FALSE(test::readFile(file).contains("RELATORIO DE VENDEDORES"));

    // Order 9004 does carry seller code 8, but vendedores has no such row. The unknown seller is
    // therefore reported, not an empty period.
    o.Selection = december(8); // seller 8 does not exist
    o.Partials = RoutePartials::All;
    EXPECT_EQ(PrintRouteReports(printer, *conn, tr, {10, file}, o).Message,
              QStringLiteral("Representante não encontrado."));

    // The selection has to go back to seller 7 first; with seller 8 the answer would again be the
    // one about the representative and the empty period would not be reached.
    o.Selection = december();
    o.Selection.DateFrom = o.Selection.DateTo = QDate(2026, 11, 1);
    const RouteOutcome none = PrintRouteReports(printer, *conn, tr, {10, file}, o);
    EXPECT_TRUE(none.Printed.isEmpty());
    EXPECT_EQ(none.Message, QStringLiteral("Nenhum pedido nessa faixa de data para esse representante"));
}

// The parser needs no database, so this is a plain TEST outside the fixture. Empty parts and
// surrounding white space are skipped, while anything else that is not a whole number raises an
// Error and no partial list is returned.
TEST(ExceptionList, AnswersOfTheExceptionDialog) {
    EXPECT_EQ(ParseExceptionList(QString()), std::vector<int>{});
    EXPECT_EQ(ParseExceptionList(QStringLiteral(" ; ")), std::vector<int>{});
    EXPECT_EQ(ParseExceptionList(QStringLiteral("101;205")), (std::vector<int>{101, 205}));
    EXPECT_EQ(ParseExceptionList(QStringLiteral(";101;;205;\r")), (std::vector<int>{101, 205}));
    EXPECT_THROW(ParseExceptionList(QStringLiteral("101;2a5")), Error);
    // Only the semicolon separates numbers; a blank between two of them is an error, not a second
    // separator.
    EXPECT_THROW(ParseExceptionList(QStringLiteral("101 205")), Error);
    // Eleven nines are beyond the largest 32-bit int, 2147483647; the value is refused and not cut
    // down to fit.
    EXPECT_THROW(ParseExceptionList(QStringLiteral("99999999999")), Error);
}

TEST_F(PrintDbTest, CommandLinePrintsAnOrderWithThePasswordFromTheEnvironment) {
    const QString file = out.filePath(QStringLiteral("cli.txt"));
    QProcess p;
    // setProcessEnvironment replaces the whole environment of the child, so the test starts from a
    // copy of its own and adds the password variable to it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PRINT_TEST_PASSWORD"), QStringLiteral("unused"));
    p.setProcessEnvironment(env);
    const QStringList common{QStringLiteral("--database"),
                             database,
                             QStringLiteral("--user"),
                             QStringLiteral("SYSDBA"),
                             QStringLiteral("--embedded"),
                             QStringLiteral("--file"),
                             file};
    // QStringLiteral accepts only a literal, so VARNELO_PRINT_EXE has to be a macro that expands
    // to a quoted path.
    p.start(QStringLiteral(VARNELO_PRINT_EXE),
            common + QStringList{QStringLiteral("--password-env"), QStringLiteral("PRINT_TEST_PASSWORD"),
                                 QStringLiteral("order"), QStringLiteral("9003"),
                                 QStringLiteral("--checking"), QStringLiteral("--centre"),
                                 QStringLiteral("NORTE")});
    // Waits up to one minute. A false result also covers a program that did not start, and the
    // exit code means nothing before the process has finished, hence the ASSERT.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QByteArray copy = test::readFile(file);
    EXPECT_TRUE(copy.startsWith("\x1B\x40"));
    EXPECT_TRUE(copy.contains("CONFERENCIA"));
    EXPECT_TRUE(copy.contains("Pedido : 9003"));

    // The same QProcess can be started again once it has finished, and it keeps its environment.
    // The variable is therefore still set here: its presence alone is not enough, the option has
    // to name it.
    p.start(QStringLiteral(VARNELO_PRINT_EXE),
            common + QStringList{QStringLiteral("order"), QStringLiteral("9003")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2); // no password source given

    p.start(QStringLiteral(VARNELO_PRINT_EXE),
            common + QStringList{QStringLiteral("--password-stdin"), QStringLiteral("route"),
                                 QStringLiteral("--seller"), QStringLiteral("7"), QStringLiteral("--from"),
                                 QStringLiteral("01/12/2026"), QStringLiteral("--to"),
                                 QStringLiteral("31/12/2026"), QStringLiteral("--partial"),
                                 QStringLiteral("separation"), QStringLiteral("--centre"),
                                 QStringLiteral("NORTE")});
    p.write("unused\n");
    // Closing the channel gives the child an end of input, so it cannot wait for more after the
    // password line.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(test::readFile(file).contains("RELATORIO DE SEPARACAO - NORTE"));
}

TEST_F(PrintDbTest, CommandLineWithoutOutputUsesTheSavedPrinterChoice) {
    QTemporaryDir drive;
    // The optional lets the guard end at a chosen point, before the end of the test. While it is
    // in force, the settings are looked up under the temporary folder and not on the real drive of
    // the machine.
    std::optional<EnvGuard> driveC(std::in_place, "ZAV_DRIVE_C", drive.path());
    EXPECT_EQ(PrinterSettings::load().Choice.PortIndex, 0); // no settings file yet: LPT1
    const QString file = out.filePath(QStringLiteral("salvo.txt"));
    PrinterSettings saved;
    saved.Choice = {10, file};
    saved.save();
    // A second load reads the values back from disk, so the comparison covers both writing and
    // reading of the port and the path.
    const PrinterSettings loaded = PrinterSettings::load();
    EXPECT_EQ(loaded.Choice.PortIndex, 10);
    EXPECT_EQ(loaded.Choice.Path, file);
    EXPECT_TRUE(QFile::exists(drive.filePath(QStringLiteral("Zav/Bin/Zav.ini"))));

    QProcess p;
    // The copy has to be taken after the guard has set ZAV_DRIVE_C; taken earlier, the child would
    // look for its settings in another place than the ones saved above.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PRINT_TEST_PASSWORD"), QStringLiteral("unused"));
    p.setProcessEnvironment(env);
    // No --file is given, so the order can reach the expected file only through the saved printer
    // choice.
    p.start(QStringLiteral(VARNELO_PRINT_EXE),
            {QStringLiteral("--database"), database, QStringLiteral("--user"), QStringLiteral("SYSDBA"),
             QStringLiteral("--embedded"), QStringLiteral("--password-env"),
             QStringLiteral("PRINT_TEST_PASSWORD"), QStringLiteral("order"), QStringLiteral("9003")});
    ASSERT_TRUE(p.waitForFinished(60000));
    // Ended only after the child has finished. If the ASSERT above leaves the test early, the
    // destructor of the optional does the same.
    driveC.reset();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(test::readFile(file).contains("CARREGAMENTO"));
}

TEST_F(PrintDbTest, OrderPrintReadsTheWholeObservation) {
    auto conn = connect();
    // The tax marker stands past the first 3000 characters of the note.
    const QString obs = QString(3050, u'x') + QStringLiteral(" PS: Imposto Incluso FIM DA NOTA");
    // Seller 9 and a November date keep this order out of the December selections of seller 7,
    // since the row stays in the shared database.
    exec(*conn,
         QStringLiteral("insert into pedidos_mestre (pedido, data, coddh, cod_cliente, cod_vendedor) values "
                        "(9005, '2026-11-15', 'E', 43, 9)"));
    // The note is put into the SQL text itself, which works because it contains no quote.
    exec(*conn, QStringLiteral(
                    "insert into pedidos_palm (pedido, coddh, status, pgto, obs) values (9005, 'E', 'APTO', "
                    "'AV', '%1')")
                    .arg(obs));
    exec(*conn, QStringLiteral(
                    "insert into pedidos_produtos (cod_pedido, sequencia, codigo, codigo_referencia, nome, "
                    "tipo_pagamento, quantidade, valor_unitario, valor_original, cat) values (9005, 1, "
                    "3000003, 3000003, 'CAMARA 26', '1', 1, 2, 2, 100)"));
    db::TInfoIBTransaction tr(conn.get());
    const std::vector<OrderPrintRow> rows = LoadOrderPrintRows(*conn, tr, 9005, false);
    ASSERT_EQ(rows.size(), 1u);
    // The whole text is compared, 3050 letters plus the ending, so a note cut at any length fails
    // here before anything is printed.
    EXPECT_EQ(rows[0].OBS, obs);

    TSayPrint printer;
    printer.setEjectPage(true);
    const QString file = out.filePath(QStringLiteral("obs.txt"));
    OrderPrintOptions o;
    o.OrderNumber = 9005;
    o.ReportType = 1;
    o.WithObs = true;
    o.CentreName = QStringLiteral("VELDRA");
    ASSERT_TRUE(PrintOrder(printer, *conn, tr, {10, file}, o).Printed);
    const QByteArray copy = test::readFile(file);
    // The tax words depend on a marker that starts after position 3050 of the note, so they can
    // appear only if the search covers the full text.
    EXPECT_TRUE(copy.contains("Forma de Pgto : AV - IMPOSTO PAGO"));
    // The note is expected as one unbroken run of bytes; a line break inserted by the printing
    // code would make this fail.
    EXPECT_TRUE(copy.contains(obs.toLatin1()));
}

// The lists of a route selection are values: statuses are bound, order numbers are applied to the
// rows read, so a long list costs one look-up per row and text in them is never SQL.
TEST_F(PrintDbTest, RouteSelectionListsAreValues) {
    // Pasted into the SQL between quotes, this text would close the literal and add a condition
    // that is true for all rows. Bound as a value, it is just a status that no order has.
    const QString payload = QStringLiteral("A') or (1=1"); // fits the status column
    std::vector<int> manyExceptions;
    // Counts down from 16001 and leaves out 9001, which gives 16000 numbers in descending order;
    // the code under test cannot rely on a sorted list.
    for (int n = 16001; n >= 1; --n) {
        if (n != 9001)
            manyExceptions.push_back(n); // 9003 among them, 9001 not
    }

    // One selection and the orders it should give. Both the commission and the client query are
    // checked against the same expectation.
    struct Case {
        const char* name;
        bool bySelection;
        // No value means no filter by status, whereas an empty list means that no status is
        // accepted and so gives no rows.
        std::optional<std::vector<QString>> statuses;
        // An empty list does not restrict the orders. A filled one counts only when bySelection is
        // true, and numbers that match no order, such as 424242, are ignored.
        std::vector<int> selected;
        // Exceptions apply with both ways of selecting and win over the selected orders: 9003 in
        // both lists gives nothing.
        std::vector<int> exceptions;
        std::vector<int> orders; // the orders of the commission rows, in order
    };
    const Case cases[] = {
        {"by date", false, std::nullopt, {}, {}, {9001, 9001, 9003}},
        {"by selection, every status", true, std::nullopt, {}, {}, {9001, 9001, 9003}},
        {"one status", true, std::vector<QString>{QStringLiteral("SEPARADO")}, {}, {}, {9003}},
        {"no status", true, std::vector<QString>{}, {}, {}, {}},
        {"quote in a status", true, std::vector<QString>{payload}, {}, {}, {}},
        {"selection list", true, std::nullopt, {9003, 424242}, {}, {9003}},
        {"selection ignored by date", false, std::nullopt, {9003}, {}, {9001, 9001, 9003}},
        {"exception inside the selection", true, std::nullopt, {9003}, {9003}, {}},
        {"16000 exceptions", false, std::nullopt, {}, manyExceptions, {9001, 9001}},
    };
    auto conn = connect();
    db::TInfoIBTransaction tr(conn.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteSelection s = december();
        s.BySelection = c.bySelection;
        s.Statuses = c.statuses;
        s.SelectedOrders = c.selected;
        s.Exceptions = c.exceptions;
        // Checks the SQL text as well as the rows: the status must not appear in the statement at
        // all.
        EXPECT_FALSE(RouteReportSql(RouteReportKind::Commission, s).contains(payload));
        std::vector<int> orders;
        for (const CommissionRow& r : LoadCommissionRows(*conn, tr, s))
            orders.push_back(r.PEDIDO);
        EXPECT_EQ(orders, c.orders);
        std::vector<int> clients;
        for (const ClientListRow& r : LoadClientListRows(*conn, tr, s))
            clients.push_back(r.PEDIDO);
        // Commission rows repeat an order for each product line, client rows do not. unique()
        // removes adjacent repeats only, which is enough because the expected orders are
        // ascending: 9001, 9001, 9003 becomes 9001, 9003.
        std::vector<int> distinct = c.orders;
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        // The client rows arrive sorted by city, with AMPARO and so 9003 first; sorting by number
        // makes the two lists comparable.
        std::sort(clients.begin(), clients.end());
        EXPECT_EQ(clients, distinct);
    }
}

// Arguments are checked before the database is opened; a bad one exits 2.
TEST_F(PrintDbTest, CommandLineRefusesBadArgumentsAndFixesThePrintedMoment) {
    const QString file = out.filePath(QStringLiteral("cli-now.txt"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PRINT_TEST_PASSWORD"), QStringLiteral("unused"));
    const QStringList common{QStringLiteral("--database"),
                             database,
                             QStringLiteral("--user"),
                             QStringLiteral("SYSDBA"),
                             QStringLiteral("--embedded"),
                             QStringLiteral("--file"),
                             file,
                             QStringLiteral("--password-env"),
                             QStringLiteral("PRINT_TEST_PASSWORD")};
    // The order of the words matters: one case below takes the first four, up to and including
    // --from, and adds a date of its own.
    const QStringList route{QStringLiteral("route"),     QStringLiteral("--seller"),   QStringLiteral("7"),
                            QStringLiteral("--from"),    QStringLiteral("01/12/2026"), QStringLiteral("--to"),
                            QStringLiteral("31/12/2026")};
    // Starts a new process for each call and returns its exit code. The check inside is an EXPECT
    // because ASSERT returns without a value, which a lambda returning int does not allow.
    auto run = [&](const QStringList& arguments, QByteArray* err = nullptr) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VARNELO_PRINT_EXE), arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        if (err)
            *err = p.readAllStandardError();
        return p.exitCode();
    };

    // A command line that has to be refused, with a piece of the expected error text, so that a
    // refusal for some other reason does not pass.
    struct Case {
        const char* name;
        QStringList arguments;
        const char* message; // part of what standard error says
    };
    // Each entry is correct except for one detail. The moment 31/02/2026 has the right form but
    // names no real day, and 1/13/2026 would need a month 13, since dates are read as day, month,
    // year.
    const Case bad[] = {
        {"unknown option",
         common + QStringList{QStringLiteral("--bogus"), QStringLiteral("order"), QStringLiteral("9003")},
         "bogus"},
        {"password on the command line",
         QStringList{QStringLiteral("--password"), QStringLiteral("secret"), QStringLiteral("order"),
                     QStringLiteral("9003")},
         "--password-env VAR or --password-stdin"},
        {"moment in another form",
         common + QStringList{QStringLiteral("--now"), QStringLiteral("2026-12-24 08:07:06"),
                              QStringLiteral("order"), QStringLiteral("9003")},
         "--now"},
        {"impossible moment",
         common + QStringList{QStringLiteral("--now"), QStringLiteral("31/02/2026 08:07:06"),
                              QStringLiteral("order"), QStringLiteral("9003")},
         "--now"},
        {"date that is not one",
         common + route.mid(0, 4) +
             QStringList{QStringLiteral("1/13/2026"), QStringLiteral("--to"), QStringLiteral("31/12/2026")},
         "1/13/2026"},
        {"exception with a letter",
         common + route + QStringList{QStringLiteral("--except"), QStringLiteral("9003;9a")}, "exceção"},
        {"order without a number", common + QStringList{QStringLiteral("order"), QStringLiteral("x")},
         "order number"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        QByteArray err;
        EXPECT_EQ(run(c.arguments, &err), 2);
        // Both sides are decoded from UTF-8 before comparing, because one of the messages contains
        // accented letters.
        EXPECT_TRUE(QString::fromUtf8(err).contains(QString::fromUtf8(c.message))) << err.toStdString();
    }

    QByteArray err;
    // The program runs while the condition is evaluated, and the text after << is built only on
    // failure, so err is already filled when it is shown.
    ASSERT_EQ(run(common + QStringList{QStringLiteral("--now"), QStringLiteral("24/12/2026 08:07:06"),
                                       QStringLiteral("order"), QStringLiteral("9003"),
                                       QStringLiteral("--checking")},
                  &err),
              0)
        << err.toStdString();
    const QByteArray copy = test::readFile(file);
    // The expected date and time are those given with --now and not the clock of the machine, so
    // the printed copy is the same on each run.
    EXPECT_TRUE(copy.contains("Data  : 24/12/2026"));
    EXPECT_TRUE(copy.contains("Hora  : 08:07:06"));
    ASSERT_EQ(
        run(common + route + QStringList{QStringLiteral("--now"), QStringLiteral("24/12/2026 08:07:06")},
            &err),
        0)
        << err.toStdString();
    // The route reports follow the same option, so the fixed moment is not limited to the order
    // copy.
    EXPECT_TRUE(test::readFile(file).contains("Hora  : 08:07:06"));
}
