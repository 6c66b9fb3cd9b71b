// The order copies laid out on small orders: checking copy, loading copies, family split, footers.

#include "reportfixture.h"
#include "src/printing/textreports.h"

using namespace varnelo::printing;
using namespace varnelo::printing::test;

namespace {

// Repeats one character; used for the horizontal lines of the boxes.
QByteArray rep(char c, int n) {
    return QByteArray(n, c);
}
// The length 12 is given because the literal contains zero bytes, where a plain conversion would
// stop. The fourth and fifth bytes are the length of what follows them in the ESC/P bar code
// command: 0x11 is 17, made of seven more bytes and the ten digits. An order code of another
// length needs another length byte.
const QByteArray kBarcode = QByteArray("\x1B\x28\x42\x11\x00\x06\x01\x00\x10\x00\x03\x43", 12) + "0000004321";

// The order data shared by the rows of all tests. Some values are there for how they print: the
// blanks after VENDA must vanish, "|M|" in AUTORIZACAO parts the approval from a note printed at
// the foot, and "Imposto Incluso" in OBS brings up IMPOSTO PAGO. CAT 100 leaves prices as they
// are.
OrderPrintRow base() {
    OrderPrintRow r;
    r.PEDIDO = 4321;
    r.codbarra = QStringLiteral("0000004321");
    r.DATA = QDate(2026, 12, 20);
    r.COD_CLIENTE = 42;
    r.COD_VENDEDOR = 7;
    r.ORDEM_ENTREGA = QStringLiteral("0000042-15");
    r.AUTORIZACAO = QStringLiteral("AUTORIZADO POR ANA|M|LIBERADO");
    r.TIPO_PEDIDO = QStringLiteral("VENDA  ");
    r.PGTO = QStringLiteral("30/60DP");
    r.OBS = QStringLiteral("PS: Imposto Incluso");
    r.NOME_RAZAO = QStringLiteral("BICICLETARIA BOA");
    r.CPF_CNPJ = QStringLiteral("12.345.678/0001-95");
    r.ENDERECO = QStringLiteral("RUA A");
    r.NUMERO = QStringLiteral("10");
    r.BAIRRO = QStringLiteral("CENTRO");
    r.CIDADE = QStringLiteral("CAMPINAS");
    r.UF = QStringLiteral("SP");
    r.FANTASIA = QStringLiteral("BOA");
    r.NOME_POPULAR = QStringLiteral("ZE");
    r.LOCAL_REFERENCIA = QStringLiteral("PERTO DA PRACA");
    r.NOME_VENDEDOR = QStringLiteral("JOAO");
    r.UNIDADE = QStringLiteral("UN");
    r.FABRICANTE = QStringLiteral("LEVORIN");
    r.TIPO = QStringLiteral("ARO 26");
    r.CAT = 100;
    // Each of the three location slots carries its own digit, so a printed G2-R2-C2-L2 shows that
    // the second slot was chosen.
    for (int s = 0; s < 3; ++s) {
        r.GALPAO[s] = QStringLiteral("G%1").arg(s + 1);
        r.RUA[s] = QStringLiteral("R%1").arg(s + 1);
        r.COLUNA[s] = QStringLiteral("C%1").arg(s + 1);
        r.LOCAL[s] = QStringLiteral("L%1").arg(s + 1);
    }
    return r;
}

// Adds the product to base(). The two codes are separate because the copies differ: the loading
// copy prints ref (0000555) and the checking copy prints code (6000555). The line total follows
// from quantity and unit value.
OrderPrintRow item(int ref, int code, const char* name, const char* filo, const char* term, int qty,
                   double vu, double vo) {
    OrderPrintRow r = base();
    r.CODIGO_REFERENCIA = ref;
    r.COD_PRODUTO = code;
    r.NOME_PRODUTO = QString::fromLatin1(name);
    r.FILO = QString::fromLatin1(filo);
    r.TIPO_PAGAMENTO = QString::fromLatin1(term);
    r.QUANTIDADE = qty;
    r.VALOR_UNITARIO = vu;
    r.VALOR_ORIGINAL = vo;
    r.TOTAL = qty * vu;
    r.COR = QStringLiteral("PRT");
    r.UNIDADEPESO = QStringLiteral("G");
    return r;
}

// Three bicycle-family lines: term totals 12,50 / 12,49 / 0 / 30; one line above its original
// price; a null and an empty colour; locations from slots 1, 2 and 3.
std::vector<OrderPrintRow> bikeOrder() {
    // The price 6.25 is above 6.00, which makes the loading copy add [ND] to the name. The weight
    // is in grams: 2 x 800 prints as 1,600.
    OrderPrintRow a = item(123, 123, "PNEU 26X1.95", "B", "1", 2, 6.25, 6.00);
    a.PESO = 800;
    a.PGTO_STR = QStringLiteral("AV");
    OrderPrintRow b = item(555, 6000555, "BICICLETA ARO 26", "B", "2", 1, 12.49, 12.49);
    // A null colour prints as three blanks before the brackets of the loading copy, while the
    // empty one of the third line prints none.
    b.COR.reset();
    b.PESO = 15.5;
    b.UNIDADEPESO = QStringLiteral("kg");
    // Dashes in GALPAO rule out the first slot, so this line shows the second.
    b.GALPAO[0] = QStringLiteral("-----");
    b.PGTO_STR = QStringLiteral("30DP");
    OrderPrintRow c = item(9, 9000009, "ARO 26 ALUMINIO", "K", "4", 3, 10.00, 11.00);
    c.COR = QString();
    // 3 x 0.35 prints as 1,050. This unit is in capitals and the line before has it in small
    // letters; both count as kilograms.
    c.PESO = 0.35;
    c.UNIDADEPESO = QStringLiteral("KG");
    c.GALPAO[0] = QStringLiteral("-----");
    // Dashes in RUA rule out a slot just as those in GALPAO do, which leaves the third one for
    // this line.
    c.RUA[1] = QStringLiteral("-----");
    c.PGTO_STR = QStringLiteral("30/60/90DP");
    return {a, b, c};
}

// Arguments for the loading copy; the checking tests change ReportType to 0. The time is fixed so
// that the printed date and hour can be compared. The user name has blanks around it: the loading
// copy prints MARIA and the checking copy maria.
OrderTextArgs loadingArgs() {
    OrderTextArgs a;
    a.ReportType = 1;
    a.CentreName = QStringLiteral("VELDRA");
    a.LoadLot = QStringLiteral("12/345");
    a.UserName = QStringLiteral(" maria ");
    a.UseCat = false;
    a.Now = QDateTime(QDate(2026, 12, 23), QTime(9, 5, 7));
    return a;
}

// Expected rows 0 to 13 of a loading page, with the title, page number and delivery line left to
// the test. It ends in condensed print, as the product lines need. On row 9 the text is filled up
// to 60 characters before the bar code: 29 of text and 31 blanks.
void loadingHeader(Sheet& s, const char* title, const char* page, const char* delivery) {
    s.page()
        .normal()
        .at(0, 67, "CARREGAMENTO")
        .at(1, 1, "Data  : 23/12/2026")
        .at(1, 26, title)
        .at(1, 73, page)
        .at(2, 1, "Hora  : 09:05:07")
        .condensed()
        .at(2, 30, "Data do Pedido: 20/12/2026 - Pedido: 4321 - VENDA")
        .normal()
        .at(2, 101, "MARIA")
        .rule(3)
        .boldOn()
        .at(4, 1, "Cliente  :000042 - BICICLETARIA BOA     CPF/CNPJ : 12.345.678/0001-95")
        .at(5, 1, "Endereco :RUA A 10, CENTRO - CAMPINAS/SP")
        .at(6, 1, "Vendedor :00007 - JOAO")
        .at(7, 1, delivery)
        .at(8, 1, "Nome Popular  :ZE       -  Nome de Fantasia : BOA")
        .at(9, 1, QByteArray("Ref. Entrega  :PERTO DA PRACA") + sp(31) + kBarcode)
        .at(10, 1, "Forma de Pgto : 30/60DP - IMPOSTO PAGO")
        .boldOff()
        .rule(11)
        .condensed()
        .at(12, 1, "Codigo")
        .at(12, 10, "Nome do Produto")
        .at(12, 42, "UN")
        .at(12, 46, "Fabricante")
        .at(12, 62, "Tipo")
        .at(12, 78, "Cor")
        .at(12, 89, "Qtd.")
        .at(12, 98, "Peso")
        .at(12, 104, "VlrUnit.")
        .at(12, 114, "Total")
        .at(12, 120, "Localizacao")
        .normal()
        .rule(13)
        .condensed();
}

// The three lines of bikeOrder() on rows 14 to 16. Both the one-family copy and the delivery copy
// must print them the same way, so a change in the line layout is made once here.
void bikeLines(Sheet& s) {
    s.at(14, 1, "0000123")
        .at(14, 10, "PNEU 26X1.95 [ND]")
        .at(14, 42, "UN")
        .at(14, 46, "LEVORIN")
        .at(14, 62, "ARO 26");
    s.at(14, 78, "PRT(  )")
        .at(14, 84, "    2(  )")
        .at(14, 97, " 1,600")
        .at(14, 105, "  6,25")
        .at(14, 112, "  12,50");
    s.at(14, 120, "G1-R1-C1-L1");
    s.at(15, 1, "0000555")
        .at(15, 10, "BICICLETA ARO 26")
        .at(15, 42, "UN")
        .at(15, 46, "LEVORIN")
        .at(15, 62, "ARO 26");
    s.at(15, 78, "   (  )")
        .at(15, 84, "    1(  )")
        .at(15, 97, "15,500")
        .at(15, 105, " 12,49")
        .at(15, 112, "  12,49");
    s.at(15, 120, "G2-R2-C2-L2");
    s.at(16, 1, "0000009")
        .at(16, 10, "ARO 26 ALUMINIO")
        .at(16, 42, "UN")
        .at(16, 46, "LEVORIN")
        .at(16, 62, "ARO 26");
    s.at(16, 78, "(  )")
        .at(16, 84, "    3(  )")
        .at(16, 97, " 1,050")
        .at(16, 105, " 10,00")
        .at(16, 112, "  30,00");
    s.at(16, 120, "G3-R3-C3-L3");
}

// The boxes of the loading copy's footer, from the table of box-drawing bytes.
QByteArray boxRow(int k, const char* tyres5, const char* bikes4, const char* rims5) {
    const char TL = '\xDA', TR = '\xBF', BL = '\xC0', BR = '\xD9', H = '\xC4', V = '\xB3';
    switch (k) {
    case 0:
        return TL + rep(H, 4) + TR + sp(7) + TL + rep(H, 5) + TR + sp(7) + TL + rep(H, 4) + TR + sp(7) +
               rep(H, 16);
    case 1:
        return V + sp(4) + V + "CAIXAS " + V + tyres5 + V + "PNEUS  " + V + bikes4 + V +
               "BICIC.     SEPARADOR";
    case 2:
        return BL + rep(H, 4) + BR + sp(7) + BL + rep(H, 5) + BR + sp(7) + BL + rep(H, 4) + BR;
    case 3:
        return TL + rep(H, 2) + "AMARRAD" + rep(H, 2) + TR + TL + rep(H, 5) + TR + sp(7) + TL + rep(H, 4) +
               TR + sp(7) + rep(H, 16);
    case 4:
        return V + sp(11) + V + V + rims5 + V + "AROS   " + V + "    " + V + "           EMBALADOR";
    default:
        return BL + rep(H, 11) + BR + BL + rep(H, 5) + BR + sp(7) + BL + rep(H, 4) + BR;
    }
}

// Writes the six box rows from row u on. A row with text on its right side goes back to column 1
// in condensed print, writes a blank and moves to column 65; these bytes are part of the expected
// output, so rows without such text must skip them. The weight closes the last row.
void footer(Sheet& s, int u, const QByteArray right[6], const char* tyres5, const char* bikes4,
            const char* rims5, const QByteArray& pesoLine) {
    for (int k = 0; k < 6; ++k) {
        s.at(u + k, 1, boxRow(k, tyres5, bikes4, rims5));
        if (!right[k].isEmpty())
            s.condensed().at(u + k, 1, " ").at(u + k, 65, right[k]).normal();
    }
    s.condensed().at(u + 5, 75, pesoLine).normal();
}

// The pages of an output, split at each form feed.
QList<QByteArray> pages(const QByteArray& out) {
    QList<QByteArray> result;
    for (const QByteArray& piece : out.split('\x0C')) {
        if (!piece.isEmpty())
            result << piece;
    }
    return result;
}

} // namespace

using LoadingCopy = ReportTest;

// The boxes show the term totals in whole units: 12,50 gives 13, 12,49 gives 12, a term without
// sales gives a dash and 30,00 gives 30. The footer starts on row 56 however few lines there are.
// Its 6 is the quantity 2 + 1 + 3, and the weight is 1,600 + 15,500 + 1,050 = 18,150.
TEST_F(LoadingCopy, OneFamilyGivesOneBikeCopyWithRoundedTermBoxes) {
    PrintOrderText(printer, bikeOrder(), loadingArgs());

    Sheet s;
    loadingHeader(s, "PEDIDO POR CLIENTE/VENDEDOR - BIKE - VELDRA", "Pag.: 1",
                  "Ordem de Entrega :0000042-15  [13]  [12]  [-]  [30]");
    bikeLines(s);
    QByteArray right[6];
    right[0] = QByteArray("Total .... R$ ") + sp(7) + "54,99";
    s.normal();
    footer(s, 56, right, "00002", "0001", "00003", QByteArray("6  PESO GERAL : ") + sp(7) + "18,150");
    s.formFeed();
    EXPECT_BYTES(output(), s.bytes());
}

// With Delivery set the title names no family and the delivery line has no boxes. The exact term
// totals stand in the footer instead, and a term without sales is printed as 0,00. The blanks
// before the labels differ from row to row and belong to the expected bytes.
TEST_F(LoadingCopy, DeliveryPrintsAllRowsWithTheTermTotalsInTheFooter) {
    OrderTextArgs a = loadingArgs();
    a.Delivery = true;
    PrintOrderText(printer, bikeOrder(), a);

    Sheet s;
    loadingHeader(s, "PEDIDO POR CLIENTE/VENDEDOR - VELDRA", "Pag.: 1", "Ordem de Entrega :0000042-15");
    bikeLines(s);
    QByteArray right[6];
    right[0] = QByteArray("A Vista.... R$ ") + sp(7) + "12,50";
    right[1] = QByteArray("  30 Dias.... R$ ") + sp(7) + "12,49";
    right[2] = QByteArray("                30/60 DD... R$ ") + sp(8) + "0,00";
    right[3] = QByteArray("30/60/90 DD. R$") + sp(7) + "30,00";
    right[4] = QByteArray("  Total .... R$  ") + sp(7) + "54,99";
    s.normal();
    footer(s, 56, right, "00002", "0001", "00003", QByteArray("6  PESO GERAL : ") + sp(7) + "18,150");
    s.formFeed();
    EXPECT_BYTES(output(), s.bytes());
}

// Without delivery terms the rows are split into a BIKE and a MOTO copy, and codes M and O both go
// to MOTO. The page number runs on from one family to the next, while a second copy repeats the
// number of the first.
TEST_F(LoadingCopy, BothFamiliesShareThePageCounter) {
    std::vector<OrderPrintRow> rows = bikeOrder();
    OrderPrintRow moto = item(800, 800, "PNEU 90/90-18", "M", "1", 1, 50, 50);
    rows.push_back(moto);
    OrderPrintRow oleo = item(801, 801, "OLEO 2T", "O", "1", 1, 20, 20);
    rows.push_back(oleo);

    struct Case {
        const char* name;
        bool twoCopies;
        std::vector<std::pair<const char*, const char*>> pages; // title, page number
    } cases[] = {
        {"one copy each", false, {{"- BIKE - ", "Pag.: 1"}, {"- MOTO - ", "Pag.: 2"}}},
        {"two copies each",
         true,
         {{"- BIKE - ", "Pag.: 1"},
          {"- BIKE - ", "Pag.: 1"},
          {"- MOTO - ", "Pag.: 2"},
          {"- MOTO - ", "Pag.: 2"}}},
    };
    for (const Case& c : cases) {
        OrderTextArgs a = loadingArgs();
        a.TwoCopies = c.twoCopies;
        PrintOrderText(printer, rows, a);
        const QList<QByteArray> got = pages(output());
        // The second case expects 4 pages, not 6, so it relies on output() giving only what the
        // last print wrote.
        ASSERT_EQ(got.size(), static_cast<qsizetype>(c.pages.size())) << c.name;
        for (size_t i = 0; i < c.pages.size(); ++i) {
            EXPECT_TRUE(
                got[i].contains(QByteArray("PEDIDO POR CLIENTE/VENDEDOR ") + c.pages[i].first + "VELDRA"))
                << c.name << " page " << i;
            EXPECT_TRUE(got[i].contains(c.pages[i].second)) << c.name << " page " << i;
        }
        // Each copy holds only its family's lines and counts only them.
        EXPECT_TRUE(got[0].contains("PNEU 26X1.95") && !got[0].contains("OLEO 2T")) << c.name;
        EXPECT_TRUE(got.back().contains("OLEO 2T") && !got.back().contains("PNEU 26X1.95")) << c.name;
        // The tyre counts and the oil does not, so the box shows 00001. The literal is cut after
        // \xB3 because a following C or 0 would be read as part of the hex escape.
        EXPECT_TRUE(got.back().contains("\xB3"
                                        "CAIXAS \xB3"
                                        "00001\xB3PNEUS  \xB3"
                                        "0000\xB3"))
            << c.name;
    }
}

// The price is unit value x CAT / 100. 0.15 is slightly less than its decimal value as a double,
// so rounding the raw product would give 0,07; 0.25 at 50 tells half-to-even from half-up, which
// would give 0,13.
TEST_F(LoadingCopy, UnitValueWithCatRoundsHalfToEvenCent) {
    struct Case {
        double vu, cat;
        const char* unit6;
        const char* total7;
    } cases[] = {
        {10.00, 92.5, "  9,25", "   9,25"},
        {0.15, 50, "  0,08", "   0,08"}, // 0,075 -> 0,08
        {0.25, 50, "  0,12", "   0,12"}, // 0,125 -> 0,12
    };
    for (const Case& c : cases) {
        OrderPrintRow r = item(1, 1, "CAMARA", "B", "1", 1, c.vu, c.vu);
        r.CAT = c.cat;
        OrderTextArgs a = loadingArgs();
        a.UseCat = true;
        PrintOrderText(printer, {r}, a);
        // weight " 0,000" at 97 ends at 103: two blanks up to the unit value at 105
        EXPECT_TRUE(
            output().contains(QByteArray(" 0,000") + sp(2) + c.unit6 + " " + c.total7 + " G1-R1-C1-L1"))
            << c.vu << " x " << c.cat;
    }
}

// The 43rd line takes the row where the footer has to start, so the footer moves to a page of its
// own, with a full header and no products. One line fewer would keep everything on one page.
TEST_F(LoadingCopy, FullLastPageGetsTheFooterOnANewPage) {
    // 43 lines run from row 14 to row 56, the footer's first row.
    std::vector<OrderPrintRow> rows;
    for (int n = 0; n < 43; ++n)
        rows.push_back(item(n + 1, n + 1, "CAMARA", "B", "5", 1, 1, 1));
    PrintOrderText(printer, rows, loadingArgs());
    const QList<QByteArray> got = pages(output());
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(got[0].contains("0000043"));
    EXPECT_FALSE(got[0].contains("PESO GERAL"));
    EXPECT_TRUE(got[1].contains("Pag.: 2"));
    EXPECT_FALSE(got[1].contains("CAMARA"));
    // Header rows 0-13, then the boxes from row 56: 43 line ends between them.
    const qsizetype rule13 = got[1].lastIndexOf(QByteArray(79, '-'));
    const qsizetype boxes = got[1].indexOf('\xDA');
    EXPECT_EQ(got[1].mid(rule13, boxes - rule13).count("\r\n"), 43);
}

// Observations take room at the foot, so a page holds 35 lines instead of 43 and the 36th goes to
// the second page.
TEST_F(LoadingCopy, PageBreakAfterMaxRowAndObservationsFooter) {
    // With observations the last line row is 47 (48 with the line past it), the footer starts
    // on row 44 and the observation stands on rows 51-52.
    std::vector<OrderPrintRow> rows;
    for (int n = 0; n < 36; ++n) {
        OrderPrintRow r = item(n + 1, n + 1, "CAMARA", "B", "5", 1, 1, 1);
        // The carriage return inside the text must come out as a blank, as a raw one would send
        // the print head back over the line. The blank at the end is trimmed.
        r.OBS = QStringLiteral("ENTREGAR\rAPOS 14H ");
        rows.push_back(r);
    }
    OrderTextArgs a = loadingArgs();
    a.WithObs = true;
    PrintOrderText(printer, rows, a);
    const QList<QByteArray> got = pages(output());
    ASSERT_EQ(got.size(), 2);
    // Page 1: lines on rows 14-48 (35 lines), then the rule on row 49.
    EXPECT_TRUE(got[0].contains("0000035"));
    EXPECT_FALSE(got[0].contains("0000036"));
    // The page closes in normal print with a rule and is then switched back to condensed.
    EXPECT_TRUE(got[0].endsWith(QByteArray("\x12\r\n ") + QByteArray(79, '-') + "\x1B\x0F"));
    // Page 2: one line on row 14, footer from row 44, observations on rows 51 and 52.
    const QByteArray obs = QByteArray("\r\n ") + QByteArray(79, '\xC4') + "\r\n ENTREGAR APOS 14H";
    EXPECT_TRUE(got[1].endsWith(obs)) << firstDifference(got[1].right(obs.size()), obs);
    const qsizetype line14 = got[1].indexOf("0000036");
    const qsizetype box44 = got[1].indexOf('\xDA');
    ASSERT_GT(line14, 0);
    // Each row is one line end, so the distance from the product on row 14 to the first box corner
    // is 30.
    EXPECT_EQ(got[1].mid(line14, box44 - line14).count("\r\n"), 44 - 14);
}

using CheckingCopy = ReportTest;

// Compares the whole checking copy byte for byte. Unlike the loading copy it shows COD_PRODUTO,
// has no [ND] mark, location or weight, and gives the payment term of each line.
TEST_F(CheckingCopy, OrderWithCategoryAndTermTotals) {
    OrderTextArgs a = loadingArgs();
    a.ReportType = 0;
    PrintOrderText(printer, bikeOrder(), a);

    Sheet s;
    s.page()
        .normal()
        .at(0, 69, "CONFERENCIA")
        .at(1, 1, "Data  : 23/12/2026")
        .at(1, 27, "PEDIDO POR CLIENTE/VENDEDOR")
        .at(1, 73, "Pag.: 1")
        .at(2, 1, "Hora  : 09:05:07")
        .condensed()
        .at(2, 27, "Data : 20/12/2026 - Pedido : 4321 - Carr/Lote: 12/345")
        .normal()
        .at(2, 100, "maria")
        .rule(3)
        .boldOn()
        .at(4, 1, "Cliente  :000042 - BICICLETARIA BOA - CPF/CNPJ: 12.345.678/0001-95 - FANTASIA: BOA")
        .at(5, 1, "Endereco :RUA A 10, CENTRO - CAMPINAS/SP")
        .at(6, 1, "Vendedor :00007 - JOAO")
        .at(7, 1, QByteArray("Forma de Pgto : 30/60DP - IMPOSTO PAGO") + sp(22) + kBarcode)
        .at(8, 1, "AUTORIZADO POR ANA")
        .boldOff()
        .rule(9)
        .condensed()
        .at(10, 1,
            "Codigo   Nome do Produto                  UN  Fabricante         Tipo            Cor  Qtdade    "
            "Valor Unit.    "
            "Valor Total     Pagto")
        .normal()
        .rule(11)
        .condensed();
    // Code, name, colour, quantity, unit value, total and term of each line. The null and the
    // empty colour both print as nothing here, where the loading copy tells them apart.
    const char* rows[3][7] = {
        {"0000123", "PNEU 26X1.95", "PRT", "    2", "  6,25", "  12,50", "1"},
        {"6000555", "BICICLETA ARO 26", "", "    1", " 12,49", "  12,49", "2"},
        {"9000009", "ARO 26 ALUMINIO", "", "    3", " 10,00", "  30,00", "4"},
    };
    for (int i = 0; i < 3; ++i) {
        const int r = 12 + i;
        s.at(r, 1, rows[i][0]).at(r, 10, rows[i][1]).at(r, 43, "UN").at(r, 47, "LEVORIN").at(r, 66, "ARO 26");
        s.at(r, 82, rows[i][2])
            .at(r, 88, rows[i][3])
            .at(r, 102, rows[i][4])
            .at(r, 117, rows[i][5])
            .at(r, 130, rows[i][6]);
    }
    s.normal().rule(15).condensed();
    // The product code decides the group: 123 counts as normal, 6000555 under 60000 and 9000009
    // under 90000. The groups add up to the 54,99 of the grand total.
    s.at(16, 1, QByteArray("Total Normal: ") + sp(6) + "12,50")
        .at(16, 25, QByteArray(" | Total 90000: ") + sp(6) + "30,00")
        .at(16, 50, QByteArray(" | Total 60000: ") + sp(6) + "12,49")
        .at(16, 75, QByteArray(" | Total 80000: ") + sp(7) + "0,00")
        .at(16, 90, QByteArray(" | Total 70000: ") + sp(7) + "0,00");
    // The text in brackets is the PGTO_STR of the rows with that term; no row has the third term,
    // so its brackets stay empty.
    s.at(17, 25, QByteArray("Total A Vista : ") + sp(8) + "12,50(AV)");
    s.at(18, 25, QByteArray("Total 30 Dias : ") + sp(8) + "12,49(30DP)");
    s.at(19, 25, QByteArray("Total 30/60 dd: ") + sp(9) + "0,00()");
    s.at(20, 25, QByteArray("Total 30/60/90: ") + sp(8) + "30,00(30/60/90DP)");
    s.at(21, 25, QByteArray("Total Varejo  : ") + sp(9) + "0,00");
    s.normal().boldOn().at(21, 60, "Folhas Impressas: 1").boldOff().condensed();
    // The 6 is the total quantity, on the same row as the grand total.
    s.at(22, 5, "6").at(22, 25, QByteArray("Total Geral   : ") + sp(8) + "54,99");
    // The note from AUTORIZACAO stands 11 rows below the last product, here 14 + 11 = 25.
    s.at(25, 10, "LIBERADO").normal().formFeed();
    EXPECT_BYTES(output(), s.bytes());
}

// Three forms of the authorisation text. With "|M|" the first part goes to row 8 and the last to
// the foot; an approval without it is filled up to 60 characters and leaves the foot empty;
// anything else prints NAO AUTORIZADO on row 8 and its own text at the foot.
TEST_F(CheckingCopy, AuthorisationLines) {
    struct Case {
        const char* name;
        const char* autorizacao;
        QByteArray row8;  // text at (8, 1)
        QByteArray row25; // text at (L+11, 10), empty for none
    } cases[] = {
        {"authorised with note", "AUTORIZADO POR ANA|M|LIBERADO", "AUTORIZADO POR ANA", "LIBERADO"},
        {"authorised", "AUTORIZADO PELO GERENTE", QByteArray("AUTORIZADO PELO GERENTE") + sp(37), ""},
        {"not authorised", "PENDENTE", "NAO AUTORIZADO", "PENDENTE"},
    };
    for (const Case& c : cases) {
        std::vector<OrderPrintRow> rows = bikeOrder();
        for (OrderPrintRow& r : rows)
            r.AUTORIZACAO = QString::fromLatin1(c.autorizacao);
        OrderTextArgs a = loadingArgs();
        a.ReportType = 0;
        PrintOrderText(printer, rows, a);
        const QByteArray out = output();
        // The bold-off bytes right after the text prove that nothing more stands on row 8.
        EXPECT_TRUE(out.contains(QByteArray("\r\n ") + c.row8 + "\x1B\x46")) << c.name;
        // Without a note the document ends straight after the grand total. With one, three line
        // ends lead from row 22 to row 25 and ten blanks to its column.
        const QByteArray end = c.row25.isEmpty() ? QByteArray("54,99\x12\x0C")
                                                 : "54,99\r\n\r\n\r\n" + sp(10) + c.row25 + "\x12\x0C";
        EXPECT_TRUE(out.endsWith(end)) << c.name << "\n" << firstDifference(out.right(end.size()), end);
    }
}

// The checking copy opens its document even without rows, so a printer reset and a form feed go
// out. The loading copy makes no file at all in that case.
TEST_F(CheckingCopy, NoRowsWritesResetAndFormFeed) {
    OrderTextArgs a = loadingArgs();
    a.ReportType = 0;
    PrintOrderText(printer, {}, a);
    EXPECT_BYTES(output(), QByteArray("\x1B\x40\x0C"));
}

// Other observations must not bring up the tax text. In the checking copy the payment text is then
// filled with 37 blanks instead of 22, so the bar code keeps its column; in the loading copy bold
// ends right after the payment term.
TEST_F(CheckingCopy, TaxMarkerOnlyWhenTheObservationsHoldIt) {
    std::vector<OrderPrintRow> rows = bikeOrder();
    for (OrderPrintRow& r : rows)
        r.OBS = QStringLiteral("ENTREGAR CEDO");
    OrderTextArgs a = loadingArgs();
    a.ReportType = 0;
    PrintOrderText(printer, rows, a);
    EXPECT_TRUE(output().contains(QByteArray("Forma de Pgto : 30/60DP") + sp(37) + kBarcode));
    a.ReportType = 1;
    PrintOrderText(printer, rows, a);
    EXPECT_TRUE(output().contains(QByteArray("\r\n Forma de Pgto : 30/60DP\x1B\x46")));
}

// The totals come once, after the last product. Term 5 is counted under Varejo: 45 lines at 2,00
// give 90,00, which includes the lines of the first page.
TEST_F(CheckingCopy, LinesRunFromRow12To55AndTheTotalsFollowTheLastPage) {
    // 45 lines: 44 on rows 12-55 of page 1, one on row 12 of page 2; the totals follow row 13.
    std::vector<OrderPrintRow> rows;
    for (int n = 0; n < 45; ++n)
        rows.push_back(item(n + 1, n + 1, "CAMARA", "B", "5", 1, 2, 2));
    OrderTextArgs a = loadingArgs();
    a.ReportType = 0;
    PrintOrderText(printer, rows, a);
    const QList<QByteArray> got = pages(output());
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(got[0].contains("Pag.: 1"));
    EXPECT_TRUE(got[0].contains("0000044"));
    EXPECT_FALSE(got[0].contains("0000045"));
    EXPECT_FALSE(got[0].contains("Total Geral"));
    // Page 1 ends with the rule on row 56 at normal pitch.
    EXPECT_TRUE(got[0].endsWith(QByteArray("\x12\r\n ") + QByteArray(79, '-')));
    EXPECT_TRUE(got[1].contains("Pag.: 2"));
    const qsizetype line = got[1].indexOf("0000045");
    const qsizetype totals = got[1].indexOf("Total Normal: ");
    ASSERT_GT(line, 0);
    EXPECT_EQ(got[1].mid(line, totals - line).count("\r\n"), 2); // row 12 -> row 14
    EXPECT_TRUE(got[1].contains(QByteArray("Total Varejo  : ") + sp(8) + "90,00"));
    // The quantity 45 starts at column 5, and 18 blanks after it lead to column 25.
    EXPECT_TRUE(got[1].contains(QByteArray("\r\n     45") + sp(18) + "Total Geral   : "));
}

// With delivery terms a copy holds both families, so a second copy starts over at page 1 instead
// of running on as the family copies do.
TEST_F(LoadingCopy, DeliveryTwoCopiesBothStartAtPageOne) {
    OrderTextArgs a = loadingArgs();
    a.Delivery = true;
    a.TwoCopies = true;
    std::vector<OrderPrintRow> rows = bikeOrder();
    rows.push_back(item(800, 800, "PNEU 90/90-18", "M", "1", 1, 50, 50));
    PrintOrderText(printer, rows, a);
    const QList<QByteArray> got = pages(output());
    ASSERT_EQ(got.size(), 2);
    for (const QByteArray& page : got) {
        EXPECT_TRUE(page.contains("PEDIDO POR CLIENTE/VENDEDOR - VELDRA"));
        EXPECT_TRUE(page.contains("Pag.: 1"));
        EXPECT_TRUE(page.contains("PNEU 26X1.95") && page.contains("PNEU 90/90-18")); // no family split
    }
}

// The CAT price of a loading-copy line is the exact product rounded to the cent, an exact half to
// the even cent; its line total and the copy's total follow from that price.
struct CatPriceCase {
    // Also used as the name of the test, so it may hold only letters, digits and underscores.
    const char* name;
    double unitValue;
    double cat;
    int quantity;
    const char* price6; // at column 105
    const char* total7; // at column 112
};

// GoogleTest finds this by its parameter type and shows the case name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const CatPriceCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadingCopyCatPrice : public ReportTest, public ::testing::WithParamInterface<CatPriceCase> {};

// Prints a single product with CAT on and reads the price, line total and copy total back from
// their places.
TEST_P(LoadingCopyCatPrice, RoundsTheExactProduct) {
    const CatPriceCase& c = GetParam();
    OrderPrintRow r = item(123, 123, "CAMARA 26", "B", "1", c.quantity, c.unitValue, c.unitValue);
    r.CAT = c.cat;
    OrderTextArgs a = loadingArgs();
    a.UseCat = true;
    PrintOrderText(printer, {r}, a);

    const QList<QByteArray> lines = output().split('\n');
    // Split at line ends, the index of a piece is its row. Row 56, the first of the footer, must
    // exist before it is read below.
    ASSERT_GT(lines.size(), 56);
    const QByteArray& line = lines[14];
    // Columns can be used as indexes because the switch to condensed print comes before the line
    // end of row 13, so no control bytes stand ahead of the price.
    EXPECT_EQ(line.mid(105, 6), QByteArray(c.price6)) << line.toStdString();
    EXPECT_EQ(line.mid(112, 7), QByteArray(c.total7)) << line.toStdString();
    // With one product the copy total equals the line total, right-aligned in 12 characters.
    EXPECT_TRUE(lines[56].contains("Total .... R$ " + QByteArray(c.total7).trimmed().rightJustified(12)))
        << lines[56].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoadingCopyCatPrice,
    ::testing::Values(CatPriceCase{"cat_7_5_tie_up_to_even", 8.20, 7.5, 1, "  0,62", "   0,62"},
                      CatPriceCase{"cat_97_5_tie_down_to_even", 16.60, 97.5, 1, " 16,18", "  16,18"},
                      CatPriceCase{"exact_cents", 2.00, 12.5, 3, "  0,25", "   0,75"},
                      CatPriceCase{"tie_to_even_below", 0.10, 25, 2, "  0,02", "   0,04"},
                      CatPriceCase{"tie_to_even_above", 0.30, 25, 4, "  0,08", "   0,32"},
                      CatPriceCase{"full_price", 12.49, 100, 2, " 12,49", "  24,98"}),
    [](const auto& row) { return std::string(row.param.name); });
