// The text form of the exchange slip on a small set of exchanged products.

#include "reportfixture.h"
#include "src/printing/textreports.h"

using namespace varnelo::printing;
using namespace varnelo::printing::test;

namespace {

// Only the product code, name, quantity and unit value vary; the customer and seller data are the
// ones header() expects. TOTAL is derived, so 2 at 1500.5 gives 3001. The trailing blank in
// USUARIO is there on purpose: the slip must print the name without it.
ExchangeRow exchanged(int code, const char* name, int qty, double vu) {
    ExchangeRow r;
    r.DATA = QDate(2026, 12, 20);
    r.PEDIDO = 4321;
    r.codbarra = QStringLiteral("0000004321");
    r.CODDH = QStringLiteral("202612201030150007");
    r.USUARIO = QStringLiteral("SYSDBA ");
    r.COD_CLIENTE = 42;
    r.NOME_RAZAO = QStringLiteral("BICICLETARIA BOA");
    r.CPF_CNPJ = QStringLiteral("12.345.678/0001-95");
    r.ENDERECO = QStringLiteral("RUA A");
    r.NUMERO = QStringLiteral("10");
    r.BAIRRO = QStringLiteral("CENTRO");
    r.CIDADE = QStringLiteral("CAMPINAS");
    r.UF = QStringLiteral("SP");
    r.COD_VENDEDOR = 7;
    r.NOME_VENDEDOR = QStringLiteral("JOAO");
    r.COD_PRODUTO = code;
    r.NOME_PRODUTO = QString::fromLatin1(name);
    r.UNIDADE = QStringLiteral("UN");
    r.FABRICANTE = QStringLiteral("LEVORIN");
    r.TIPO = QStringLiteral("ARO 26");
    r.COR = QStringLiteral("PRT");
    r.QUANTIDADE = qty;
    r.VALOR_UNITARIO = vu;
    r.TOTAL = qty * vu;
    return r;
}

// Expected rows 1 to 10, the same on each page, starting with the page opening itself. It leaves
// the sheet in condensed print, which line() relies on. Numbers are padded with zeros here:
// customer 42 prints as 000042 and seller 7 as 00007.
void header(Sheet& s) {
    s.page()
        .at(1, 1, "Data  : 23/12/2026")
        .at(1, 27, "TROCA DE MERCADORIA")
        .at(2, 1, "Hora  : 09:05:07")
        .condensed()
        .at(2, 27, "Data : 20/12/2026 - Pedido : 202612201030150007/4321")
        .normal()
        .at(2, 94, "SYSDBA")
        .rule(3)
        .boldOn()
        .at(4, 1, "Cliente  :000042 - BICICLETARIA BOA - CPF/CNPJ: 12.345.678/0001-95")
        .at(5, 1, "Endereco :RUA A 10, CENTRO - CAMPINAS/SP")
        .at(6, 1, "Vendedor :00007 - JOAO")
        .boldOff()
        .rule(8)
        .condensed()
        .at(9, 1,
            "Codigo   Nome do Produto                  UN  Fabricante         Tipo            Cor  Qtdade    "
            "Valor Unit.  "
            "        Valor Total")
        .normal()
        .rule(10)
        .condensed();
}

// One product on row m. The last three texts must come already padded to 5, 6 and 13 characters,
// since they are compared byte for byte.
void line(Sheet& s, int m, const char* code, const char* name, const char* qty5, const char* vu6,
          const char* total13) {
    s.at(m, 1, code)
        .at(m, 10, name)
        .at(m, 43, "UN")
        .at(m, 47, "LEVORIN")
        .at(m, 66, "ARO 26")
        .at(m, 82, "PRT");
    s.at(m, 88, qty5).at(m, 102, vu6).at(m, 117, total13);
}

} // namespace

using ExchangeSlip = ReportTest;

// The unit value 1.500,50 has eight characters and keeps only the first six, but the line total
// still comes from the full value: 2 x 1500.50 = 3001.00. With 7.25 added the slip ends at
// 3.008,25, two rows below the closing rule.
TEST_F(ExchangeSlip, TwoProductsAndTheirTotal) {
    PrintExchangeSlipText(
        printer, {exchanged(123, "PNEU 26X1.95", 2, 1500.5), exchanged(9, "CAMARA 26", 1, 7.25)}, now());
    Sheet s;
    header(s);
    line(s, 11, "0000123", "PNEU 26X1.95", "    2", "1.500,", // cut to its width
         QByteArray(5, ' ') + "3.001,00");
    line(s, 12, "0000009", "CAMARA 26", "    1", "  7,25", QByteArray(9, ' ') + "7,25");
    s.normal()
        .rule(13)
        .condensed()
        .at(15, 25, QByteArray("Total Geral   : ") + QByteArray(5, ' ') + "3.008,25")
        .formFeed();
    EXPECT_BYTES(output(), s.bytes());
}

// Rows 11 to 55 hold 45 products, so the 46th opens a second page with the full header. The first
// page closes with a rule and no total; the 46,00 at the end covers both pages.
TEST_F(ExchangeSlip, FullPagesCarryOnOnTheNextPage) {
    std::vector<ExchangeRow> rows;
    for (int n = 0; n < 46; ++n)
        rows.push_back(exchanged(n, "CAMARA", 1, 1));
    PrintExchangeSlipText(printer, rows, now());
    Sheet s;
    header(s);
    // Codes start at 0, so row 55 shows 0000044. The temporary byte array behind constData() lives
    // until line() returns.
    for (int m = 11; m <= 55; ++m)
        line(s, m, ("00000" + QByteArray::number(m - 11).rightJustified(2, '0')).constData(), "CAMARA",
             "    1", "  1,00", QByteArray(9, ' ') + "1,00");
    s.normal().rule(56).formFeed();
    header(s);
    line(s, 11, "0000045", "CAMARA", "    1", "  1,00", QByteArray(9, ' ') + "1,00");
    s.normal()
        .rule(12)
        .condensed()
        .at(14, 25, QByteArray("Total Geral   : ") + QByteArray(8, ' ') + "46,00")
        .formFeed();
    EXPECT_BYTES(output(), s.bytes());
}
