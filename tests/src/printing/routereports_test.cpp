// The route reports laid out on small row sets: commission report, separation list, client list.

#include "reportfixture.h"
#include "src/printing/textreports.h"

using namespace varnelo::printing;
using namespace varnelo::printing::test;

namespace {

const QByteArray kRule(79, '-');

// The user name comes in lower case with a blank on either side, while the expected headers show
// MARIA, so the tests also cover trimming and upper-casing. The default centre VELDRA is the one
// for which the separation list takes its title from the rows; tests that need a fixed title pass
// NORTE instead.
RouteReportArgs args(const QString& centre = QStringLiteral("VELDRA")) {
    RouteReportArgs a;
    a.DateFrom = QDate(2026, 12, 1);
    a.DateTo = QDate(2026, 12, 15);
    a.UserName = QStringLiteral(" maria ");
    a.SellerCode = QStringLiteral("12");
    a.SellerName = QStringLiteral("JOAO DA SILVA");
    a.CentreName = centre;
    a.Now = QDateTime(QDate(2026, 12, 23), QTime(9, 5, 7));
    return a;
}

// One item row of an order. Rows that share pedido end up on a single printed line, where v, c and
// a are added into the column group chosen by term. The item name, qty and filo matter just for
// the tyre, bicycle and rim counts at the foot.
CommissionRow line(int pedido, const char* term, double v, double c, double a, const char* nome, int qty,
                   const char* filo) {
    CommissionRow r;
    r.PEDIDO = pedido;
    r.DATA = QDate(2026, 12, 2);
    r.TIPO_PAGAMENTO = QString::fromLatin1(term);
    r.TOTAL_PEDIDO = v;
    r.COMISSAO_NORMAL = c;
    r.TOTAL_COMISSAO_ADICIONAL = a;
    r.NOME = QString::fromLatin1(nome);
    r.QUANTIDADE = qty;
    r.FILO = QString::fromLatin1(filo);
    return r;
}

const char* kCommissionTitles = "Pedido   Data/Ped V.A Vista C.AVista A.AVist    V.30DD   C.30DD  A.30DD  "
                                "V.3060DD C.3060DD A.3060D V.306090D "
                                "C.306090 A306090    Total";

// Top of the first page only: continuation pages carry just a page number, which the tests add
// themselves. The output is compared byte by byte, so each switch of print mode has to stand
// exactly where the report sends it. Condensed is left on for the order lines, which start on row
// 7.
Sheet commissionHeader() {
    Sheet s;
    s.page()
        .at(1, 1, "Data  : 23/12/2026")
        .at(1, 29, "RELATORIO DE VENDEDORES")
        .at(1, 73, "Pag.: 1")
        .at(2, 1, "Hora  : 09:05:07")
        .condensed()
        .at(2, 38, "Inicial : 01/12/2026 / Final 15/12/2026")
        .normal()
        .at(2, 95, "MARIA")
        .rule(3)
        .condensed()
        .boldOn()
        .at(4, 1, "12 - JOAO DA SILVA")
        .boldOff()
        .at(5, 1, kCommissionTitles)
        .normal()
        .rule(6)
        .condensed();
    return s;
}

// An order line whose terms are all zero but the first V/C/A given, as the fields stand.
void zeroLine(Sheet& s, int k, const char* pedido, const char* marker) {
    // The marker and the first value share column 19, and the marker goes first; swapping the two
    // calls would change the expected bytes.
    s.at(k, 1, pedido).at(k, 8, "02/12/2026").at(k, 19, marker);
    // The four term groups stand 27 columns apart. Within a group the value takes 9 characters,
    // the commission starts 10 columns on and the additional commission 19 on, so the group at 46
    // fills 46, 56 and 65.
    for (int col : {19, 46, 73, 100})
        s.at(k, col, "     0,00").at(k, col + 10, "    0,00").at(k, col + 19, "   0,00");
    // The line total adds up both kinds of commission over the four groups, not the order values.
    s.at(k, 127, "    0,00");
}

// Each array holds the four payment terms and then their grand total. The block stands on rows 55
// to 60 however few orders were printed above it, and its form feed ends the report.
void commissionTotals(Sheet& s, const char* v[5], const char* c[5], const char* a[5], const char* tyres,
                      const char* bikes, const char* rims, const char* orders) {
    // The rule is drawn in normal width, so condensed may be switched on only after it.
    s.normal().rule(55).condensed().boldOn();
    const char* labels[3] = {"TOTAL DE PEDIDOS   -->", "TOTAL DE COMISSOES -->", "TOTAL C. ADICIONAIS-->"};
    const char** sums[3] = {v, c, a};
    for (int i = 0; i < 3; ++i) {
        s.at(56 + i, 5, labels[i]);
        // Columns 40, 55, 70 and 85 take the four terms; the fifth entry follows at 100 with its
        // own label.
        for (int t = 0; t < 4; ++t)
            s.at(56 + i, 40 + 15 * t, sums[i][t]);
        s.at(56 + i, 100, QByteArray("TOTAL -> ") + sums[i][4]);
    }
    s.at(59, 5, QByteArray("TOTAL EM PNEUS   ----> ") + tyres)
        .at(59, 45, QByteArray("TOTAL EM BICICLETAS -> ") + bikes)
        .at(59, 90, QByteArray("TOTAL EM AROS ----> ") + rims)
        .at(60, 5, QByteArray("QDE. DE PEDIDOS -> ") + orders)
        .normal()
        .boldOff()
        .formFeed();
}

} // namespace

using CommissionReport = ReportTest;

// Order 501 has one item in each of the terms 1 to 3, and order 502 has two items in term 4, which
// must be added together. The item names and category letters are picked to show what counts as a
// tyre, a bicycle or a rim.
TEST_F(CommissionReport, TwoOrdersWithMarkersTermsAndCategoryTotals) {
    const std::vector<CommissionRow> rows{
        line(501, "1", 100, 5, 1.5, "PNEU 90/90-18", 2, "M"),
        line(501, "2", 50, 2.5, 0, "BICICLETA ARO 26", 1, "B"),
        line(501, "3", 1234.5, 10, 0.25, "KIT MONTADO ARO 29", 3, "K"),
        line(502, "4", 20, 1, 0.5, "ARO 20 ALUMINIO", 4, "B"),
        line(502, "4", 10, 0, 0, "FAROL ARO CROMADO", 7, "O"),
    };
    PrintCommissionReport(printer, rows, args());

    Sheet s = commissionHeader();
    s.at(7, 1, "501").at(7, 8, "02/12/2026").at(7, 19, "(2)");
    s.at(7, 19, "   100,00").at(7, 29, "    5,00").at(7, 38, "   1,50");
    s.at(7, 46, "    50,00").at(7, 56, "    2,50").at(7, 65, "   0,00");
    s.at(7, 73, " 1.234,50").at(7, 83, "   10,00").at(7, 92, "   0,25");
    s.at(7, 100, "     0,00").at(7, 110, "    0,00").at(7, 119, "   0,00");
    // 5,00 + 2,50 + 10,00 of commission plus 1,50 + 0,25 of additional commission make 19,25.
    s.at(7, 127, "   19,25");
    s.at(8, 1, "502").at(8, 8, "02/12/2026").at(8, 19, "(2)");
    s.at(8, 19, "     0,00").at(8, 29, "    0,00").at(8, 38, "   0,00");
    s.at(8, 46, "     0,00").at(8, 56, "    0,00").at(8, 65, "   0,00");
    s.at(8, 73, "     0,00").at(8, 83, "    0,00").at(8, 92, "   0,00");
    // Both items of order 502 fall in term 4: 20 + 10 = 30,00, with commission 1 + 0 and
    // additional 0,50 + 0.
    s.at(8, 100, "    30,00").at(8, 110, "    1,00").at(8, 119, "   0,50");
    s.at(8, 127, "    1,50");
    // Grand totals run across the terms: 100 + 50 + 1.234,50 + 30 = 1.414,50. The two commission
    // totals, 18,50 and 2,25, together equal the line totals 19,25 + 1,50.
    const char* v[5] = {"    100,00", "     50,00", "  1.234,50", "     30,00", "  1.414,50"};
    const char* c[5] = {"      5,00", "      2,50", "     10,00", "      1,00", "     18,50"};
    const char* a[5] = {"      1,50", "      0,00", "      0,25", "      0,50", "      2,25"};
    // Two tyres come from the PNEU row. The four bicycles are 1 BICICLETA plus 3 KIT MONTADO, and
    // the four rims are the ARO 20 row alone: ARO further inside a name, as in BICICLETA ARO 26 or
    // FAROL ARO CROMADO, adds nothing to the rims.
    commissionTotals(s, v, c, a, "         2", "         4", "         4", "2");
    EXPECT_BYTES(output(), s.bytes());
}

// Term 5 has no column group, so the amounts 80 and 90 and their commissions reach neither the
// lines nor the totals, yet both orders are counted and their marker is (1) instead of (2). CAMARA
// with letter M also shows that the letter alone does not make an item a tyre.
TEST_F(CommissionReport, OnlyRetailTermPrintsZerosButCountsOrders) {
    const std::vector<CommissionRow> rows{
        line(700, "5", 80, 4, 1, "CAMARA 18", 1, "M"),
        line(701, "5", 90, 4, 1, "CAMARA 19", 1, "M"),
    };
    PrintCommissionReport(printer, rows, args());

    Sheet s = commissionHeader();
    zeroLine(s, 7, "700", "(1)");
    zeroLine(s, 8, "701", "(1)");
    const char* z[5] = {"      0,00", "      0,00", "      0,00", "      0,00", "      0,00"};
    commissionTotals(s, z, z, z, "         0", "         0", "         0", "2");
    EXPECT_BYTES(output(), s.bytes());
}

TEST_F(CommissionReport, ContinuationPagesAndTotalsOffAFullLastPage) {
    // 49 orders fill rows 7-55 of the first page; 55 more fill rows 1-55 of the second, so the
    // totals, which start on row 55, go on a third page.
    std::vector<CommissionRow> rows;
    // Every row gets its own order number, so each makes one printed line, and term 5 keeps the
    // lines at zero so that zeroLine can describe them.
    for (int n = 0; n < 49 + 55; ++n)
        rows.push_back(line(1000 + n, "5", 1, 0, 0, "CAMARA", 1, "M"));
    PrintCommissionReport(printer, rows, args());

    Sheet s = commissionHeader();
    int n = 0;
    // n runs on through both loops: page 1 ends with order 1048 and page 2 goes from 1049 to 1103.
    for (int k = 7; k <= 55; ++k, ++n)
        zeroLine(s, k, QByteArray::number(1000 + n).constData(), "(1)");
    // A continuation page has its number on row 0 and no titles, which is why its order lines can
    // begin on row 1.
    s.formFeed().page().at(0, 73, "Pag.: 2").condensed();
    for (int k = 1; k <= 55; ++k, ++n)
        zeroLine(s, k, QByteArray::number(1000 + n).constData(), "(1)");
    s.formFeed().page().at(0, 73, "Pag.: 3").condensed();
    const char* z[5] = {"      0,00", "      0,00", "      0,00", "      0,00", "      0,00"};
    commissionTotals(s, z, z, z, "         0", "         0", "         0", "104");
    EXPECT_BYTES(output(), s.bytes());
}

// --- separation list ---------------------------------------------------------------------------

namespace {

// Products are grouped by ref, not by codigo, so rows with different codes can share one subtotal.
// The first GALPAO slot holds the dashes that mark it unused, so the location is taken from slot 2
// unless a test overwrites it.
SeparationRow part(int pedido, int codigo, int ref, int qty, const char* nome, const char* cd = "VELDRA") {
    SeparationRow r;
    r.PEDIDO = pedido;
    r.COD_PEDIDO = pedido;
    r.CODIGO = codigo;
    r.CODIGO_REFERENCIA = ref;
    r.QUANTIDADE = qty;
    r.NOME = QString::fromLatin1(nome);
    r.FABRICANTE = QStringLiteral("LEVORIN");
    r.TIPO = QStringLiteral("TRASEIRO");
    r.COR = QStringLiteral("PRT");
    r.GALPAO = {QStringLiteral("-----"), QStringLiteral("G2"), QStringLiteral("G3")};
    r.RUA = {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")};
    r.COLUNA = {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")};
    r.LOCAL = {QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")};
    r.CD = QString::fromLatin1(cd);
    return r;
}

const char* kSeparationTitles = "Pedido      Codigo Quant  Descricao                          Fabricante     "
                                "Tipo            Cor SubTotal  "
                                "Localizacao";

// Unlike the commission report, this list repeats the full header on every page, so the body
// always starts on row 7. Bold is switched on before condensed and is not switched off here; the
// closing lines of the list depend on that.
void separationHeader(Sheet& s, const char* title, const char* page) {
    s.page()
        .at(1, 1, "Data  : 23/12/2026")
        .at(1, 29, title)
        .at(1, 73, page)
        .at(2, 1, "Hora  : 09:05:07")
        .condensed()
        .at(2, 38, "Inicial : 01/12/2026 / Final 15/12/2026")
        .normal()
        .at(2, 95, "MARIA")
        .rule(3)
        .boldOn()
        .condensed()
        .at(4, 1, "12 - JOAO DA SILVA")
        .at(5, 1, kSeparationTitles)
        .normal()
        .rule(6)
        .condensed();
}

// The columns that every line of a product has. Subtotal and location are left to the caller,
// because only the last line of a product shows them. The maker, type and colour must match what
// part() sets.
void partLine(Sheet& s, int j, const char* pedido, const char* codigo, const char* qty6, const char* nome) {
    s.at(j, 1, pedido)
        .at(j, 10, codigo)
        .at(j, 18, qty6)
        .at(j, 27, nome)
        .at(j, 62, "LEVORIN")
        .at(j, 77, "TRASEIRO")
        .at(j, 93, "PRT");
}

} // namespace

using SeparationList = ReportTest;

// Codes 5012345 and 12345 share reference 12345, so the first three rows form one product. The
// code is printed with seven digits, 12345 becoming 0012345.
TEST_F(SeparationList, ProductInThreeOrdersThenSingleProduct) {
    std::vector<SeparationRow> rows{
        part(301, 5012345, 12345, 2, "PNEU 90/90-18"),
        part(302, 12345, 12345, 1, "PNEU 90/90-18"),
        part(303, 12345, 12345, 4, "PNEU 90/90-18"),
        part(303, 777, 777, 10, "ARO 26 ALUMINIO"),
    };
    // Slot 1 is in use here, and its name is longer than the ten characters the location keeps:
    // GALPAO-PRINCIPAL prints as GALPAO-PRI.
    rows[3].GALPAO = {QStringLiteral("GALPAO-PRINCIPAL"), QStringLiteral("X"), QStringLiteral("Y")};
    PrintSeparationList(printer, rows, args(QStringLiteral("NORTE")));

    Sheet s;
    separationHeader(s, "RELATORIO DE SEPARACAO - NORTE", "Pag.: 1");
    partLine(s, 7, "301", "5012345", "     2", "PNEU 90/90-18");
    // Dashes at column 94 mark a product that goes on in the next line; the subtotal on its last
    // line stands at 97.
    s.at(7, 94, "      --");
    partLine(s, 8, "302", "0012345", "     1", "PNEU 90/90-18");
    s.at(8, 94, "      --");
    partLine(s, 9, "303", "0012345", "     4", "PNEU 90/90-18");
    // The subtotal adds up the whole product: 2 + 1 + 4 = 7.
    s.at(9, 97, "       7").at(9, 107, "G2-R2-C2-L2"); // slot 1 unused
    partLine(s, 10, "303", "0000777", "    10", "ARO 26 ALUMINIO");
    s.at(10, 97, "      10").at(10, 107, "GALPAO-PRI-R1-C1-L1");
    // Bold is still on from the header, so only its end is sent.
    s.at(11, 97, "   -----")
        .boldOn()
        .at(12, 33, QByteArray("TOTAL DE PECAS -- > ") + sp(8) + "17")
        .boldOff()
        .formFeed();
    EXPECT_BYTES(output(), s.bytes());
}

TEST_F(SeparationList, GroupRunsAcrossAPageBreak) {
    // 53 one-line products fill rows 7-59; a product of three orders starts on row 60, goes on
    // at row 7 of page 2 and ends on row 8.
    std::vector<SeparationRow> rows;
    for (int n = 0; n < 53; ++n)
        rows.push_back(part(100 + n, 1000 + n, 1000 + n, 1, "PNEU A"));
    for (int n = 0; n < 3; ++n)
        rows.push_back(part(200 + n, 9000, 9000, 2, "PNEU B"));
    PrintSeparationList(printer, rows, args(QStringLiteral("NORTE")));

    Sheet s;
    separationHeader(s, "RELATORIO DE SEPARACAO - NORTE", "Pag.: 1");
    for (int n = 0; n < 53; ++n) {
        const int j = 7 + n;
        partLine(s, j, QByteArray::number(100 + n).constData(),
                 ("000" + QByteArray::number(1000 + n)).constData(), "     1", "PNEU A");
        s.at(j, 97, "       1").at(j, 107, "G2-R2-C2-L2");
    }
    partLine(s, 60, "200", "0009000", "     2", "PNEU B");
    // Row 60 closes the page when the product still goes on, whereas a product's last line may
    // stand on row 61, as the next test shows.
    s.at(60, 94, "      --").formFeed();
    separationHeader(s, "RELATORIO DE SEPARACAO - NORTE", "Pag.: 2");
    partLine(s, 7, "201", "0009000", "     2", "PNEU B");
    s.at(7, 94, "      --");
    partLine(s, 8, "202", "0009000", "     2", "PNEU B");
    // The subtotal survives the page break: 2 from page 1 and 4 from page 2 make 6. The grand
    // total below is 53 + 6 = 59.
    s.at(8, 97, "       6").at(8, 107, "G2-R2-C2-L2");
    s.at(9, 97, "   -----")
        .boldOn()
        .at(10, 33, QByteArray("TOTAL DE PECAS -- > ") + sp(8) + "59")
        .boldOff()
        .formFeed();
    EXPECT_BYTES(output(), s.bytes());
}

TEST_F(SeparationList, ProductEndingOnRow61ClosesThePageBeforeTheEndLines) {
    // 54 one-line products fill rows 7-60; the 55th lands on row 61 and closes the page; the end
    // lines stand on rows 7 and 8 of a new page.
    std::vector<SeparationRow> rows;
    for (int n = 0; n < 55; ++n)
        rows.push_back(part(100 + n, 1000 + n, 1000 + n, 1, "PNEU A"));
    PrintSeparationList(printer, rows, args(QStringLiteral("NORTE")));

    Sheet s;
    separationHeader(s, "RELATORIO DE SEPARACAO - NORTE", "Pag.: 1");
    for (int n = 0; n < 55; ++n) {
        const int j = 7 + n;
        partLine(s, j, QByteArray::number(100 + n).constData(),
                 ("000" + QByteArray::number(1000 + n)).constData(), "     1", "PNEU A");
        s.at(j, 97, "       1").at(j, 107, "G2-R2-C2-L2");
    }
    // The page is closed as soon as row 61 is filled, and the new one gets its full header
    // although no product is left to print.
    s.formFeed();
    separationHeader(s, "RELATORIO DE SEPARACAO - NORTE", "Pag.: 2");
    s.at(7, 97, "   -----")
        .boldOn()
        .at(8, 33, QByteArray("TOTAL DE PECAS -- > ") + sp(8) + "55")
        .boldOff()
        .formFeed();
    EXPECT_BYTES(output(), s.bytes());
}

TEST_F(SeparationList, CentreTitleFollowsTheProductCentreOnlyForVeldra) {
    struct Case {
        const char* centre;
        const char* rowCd;
        const char* title;
    };
    // The second case gives the same title under either rule; the first and third tell them apart,
    // since both rows say COMERCIAL and only the report centre differs.
    const Case cases[] = {
        {"VELDRA", "COMERCIAL", "RELATORIO DE SEPARACAO - COMERCIAL"},
        {"VELDRA", "VELDRA", "RELATORIO DE SEPARACAO - VELDRA"},
        {"NORTE", "COMERCIAL", "RELATORIO DE SEPARACAO - NORTE"},
    };
    for (const Case& c : cases) {
        PrintSeparationList(printer, {part(1, 1, 1, 1, "PNEU", c.rowCd)},
                            args(QString::fromLatin1(c.centre)));
        const QByteArray out = output();
        const int len = static_cast<int>(strlen(c.title));
        // The blanks pin the columns: the date ends at 18, ten blanks bring the title to 29, and
        // the second gap brings the page number to 73. For the 30 characters of the NORTE title
        // that gap is 14, so a title of another length would not match.
        EXPECT_TRUE(out.contains(QByteArray("23/12/2026") + sp(10) + c.title + sp(73 - 29 - len) + "Pag.: 1"))
            << c.centre << " / " << c.rowCd;
    }
}

// --- client list -------------------------------------------------------------------------------

using ClientList = ReportTest;

// Two orders of the same client give two identical lines: clients are not merged and the order
// number is not printed. The representative comes from the report arguments, not from the rows.
TEST_F(ClientList, OneLinePerOrderWithTheRepresentative) {
    std::vector<ClientListRow> rows(2);
    rows[0] = {42, 501, 42, QStringLiteral("AUTO PEÇAS SÃO JOSÉ"), QStringLiteral("CAMPINAS")};
    rows[1] = {42, 502, 42, QStringLiteral("AUTO PEÇAS SÃO JOSÉ"), QStringLiteral("CAMPINAS")};
    PrintClientList(printer, rows, args());

    Sheet s;
    s.page()
        .normal()
        .at(1, 1, "Data  : 23/12/2026")
        .at(1, 29, "RELATORIO DOS CLIENTES")
        .at(1, 73, "Pag.: 1")
        .at(2, 1, "Hora  : 09:05:07")
        .condensed()
        .at(2, 38, "De : 01/12/2026 A : 15/12/2026")
        .normal()
        .rule(3)
        .condensed()
        .boldOn()
        .at(4, 1, "12 -  JOAO DA SILVA")
        .boldOff()
        .at(5, 1, "Codigo Nome                                         Cidade                     Vendedor")
        .normal()
        .rule(6)
        .condensed();
    for (int i = 7; i <= 8; ++i)
        s.at(i, 1, "00042")
            .at(i, 8, QStringLiteral("AUTO PEÇAS SÃO JOSÉ"))
            .at(i, 53, "CAMPINAS")
            .at(i, 80, "JOAO DA SILVA");
    // The closing rule takes the row right after the last client, here 9, and no total follows.
    s.normal().rule(9).formFeed();
    EXPECT_BYTES(output(), s.bytes());
}

// The first slot whose GALPAO is not the dashes supplies all four parts. The third slot is taken
// without a check, so with none in use its dashes are printed too: five of them plus the separator
// give the six before R3.
TEST(LocationText, UnusedSlotsFallThrough) {
    const QString unused = QStringLiteral("-----");
    struct Case {
        const char* name;
        std::array<QString, 3> galpao;
        const char* expected;
    } cases[] = {
        {"first",
         {QStringLiteral("GALPAO0001X"), QStringLiteral("B"), QStringLiteral("C")},
         "GALPAO0001-R1-C1-L1"},
        {"second", {unused, QStringLiteral("B"), QStringLiteral("C")}, "B-R2-C2-L2"},
        {"third", {unused, unused, QStringLiteral("C")}, "C-R3-C3-L3"},
        {"none", {unused, unused, unused}, "------R3-C3-L3"},
    };
    // Each slot has its own digit, so the expected text shows which slot was used and that its
    // parts were not mixed with another's.
    const std::array<QString, 3> rua{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")};
    const std::array<QString, 3> col{QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")};
    const std::array<QString, 3> loc{QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")};
    for (const Case& c : cases)
        EXPECT_EQ(Location(c.galpao, rua, col, loc), QString::fromLatin1(c.expected)) << c.name;
}
