// The route reports of one sales representative: commission report, separation list, client list.

#include "platform/text/dateformat.h"
#include "src/printing/documentscope.h"
#include "src/printing/reportformat.h"
#include "src/printing/textpage.h"
#include "src/printing/textreports.h"

namespace varnelo::printing {

using namespace fmt;

namespace {

bool isTyre(const QString& name) {
    return name.left(4) == u"PNEU";
}
// Tested after isTyre and before isRim, so a piece is counted under one kind at most. The prefixes
// are compared with their letter case as written.
bool isBicycle(const QString& name) {
    return name.left(4) == u"BICI" || name.left(10) == u"KIT MONTAD";
}
// A name must begin with ARO and hold FAROL nowhere; a name that begins with FAROL already fails
// the prefix test.
bool isRim(const QString& name) {
    return name.left(3) == u"ARO" && !name.contains(u"FAROL");
}

QString pageText(int page) {
    return QStringLiteral("Pag.: ") + QString::number(page);
}

// Row 2 of the commission report and the separation list: time, the date range, the user.
void sayRangeRow(TextPage& p, const RouteReportArgs& a) {
    p.sayTime();
    p.condensed();
    p.say(2, 38,
          QStringLiteral("Inicial : ") + text::shortDate(a.DateFrom) + QStringLiteral(" / ") +
              QStringLiteral("Final ") + text::shortDate(a.DateTo));
    // Back to normal pitch here, since both callers draw the rule on row 3 straight afterwards.
    p.normal();
    p.sayEndingAt(2, 100, a.UserName.trimmed().toUpper());
}

// --- commission report -------------------------------------------------------------------------

struct TermSums {
    // Index is the payment term less one: V holds order values, C normal commissions, A additional
    // commissions.
    std::array<text::Decimal, 4> V{}, C{}, A{};
    void add(const CommissionRow& r) {
        // Takes the term from a single character: "3" gives 3 and goes to index 2. Empty or longer
        // text gives 0, and such a row adds to no sum, though its pieces and its order are still
        // counted by the caller.
        const int term = r.TIPO_PAGAMENTO.size() == 1 ? r.TIPO_PAGAMENTO.at(0).unicode() - '0' : 0;
        if (term < 1 || term > 4)
            return;
        // Each double becomes a decimal before it is added, so long reports gather no binary
        // rounding error.
        V[term - 1] += money(r.TOTAL_PEDIDO);
        C[term - 1] += money(r.COMISSAO_NORMAL);
        A[term - 1] += money(r.TOTAL_COMISSAO_ADICIONAL);
    }
};

void commissionFirstHeader(TextPage& p, const RouteReportArgs& a, int page) {
    p.open();
    p.sayDate();
    p.say(1, 29, QStringLiteral("RELATORIO DE VENDEDORES"));
    p.say(1, 73, pageText(page));
    sayRangeRow(p, a);
    p.rule(3);
    p.condensed();
    p.bold(true);
    p.say(4, 1, a.SellerCode + QStringLiteral(" - ") + a.SellerName);
    p.bold(false);
    p.say(5, 1,
          QStringLiteral(
              "Pedido   Data/Ped V.A Vista C.AVista A.AVist    V.30DD   C.30DD  A.30DD  V.3060DD C.3060DD "
              "A.3060D V.306090D C.306090 A306090    Total"));
    p.normalRule(6);
}

// Continuation pages carry only the page number on row 0 and no column headings, which is why
// order lines restart on row 1 there and not on row 7.
void commissionContinuation(TextPage& p, int page) {
    p.open();
    p.say(0, 73, pageText(page));
    p.condensed();
}

} // namespace

void PrintRule(TSayPrint& Printer, int Row) {
    Printer.Say(Row, 1, QString(79, QLatin1Char('-')));
}

QString Location(const std::array<QString, 3>& Galpao, const std::array<QString, 3>& Rua,
                 const std::array<QString, 3>& Coluna, const std::array<QString, 3>& Local) {
    const QString unused = QStringLiteral("-----");
    QString text;
    for (int slot = 0; slot < 3; ++slot) {
        // The joined text is what gets tested, so five dashes in one part are enough to skip the
        // slot. If all three slots are skipped, the text of the third is returned.
        text = Galpao[slot].left(10) + u'-' + Rua[slot] + u'-' + Coluna[slot] + u'-' + Local[slot];
        if (!text.contains(unused))
            break;
    }
    return text;
}

// Prints one line per order, summing its rows on the way. Rows of one order must be adjacent: an
// order split by another would be printed and counted twice. With no rows nothing is printed at
// all.
void PrintCommissionReport(TSayPrint& Printer, const std::vector<CommissionRow>& Rows,
                           const RouteReportArgs& Args) {
    if (Rows.empty())
        return;
    DocumentScope document(Printer);
    TextPage p(Printer, Args.Now);
    int page = 1;
    commissionFirstHeader(p, Args, page);

    TermSums report;
    int tyres = 0, bicycles = 0, rims = 0, orders = 0;
    int k = 7;
    int lastLine = 6;
    // No step in the loop header: the inner loop takes at least the row at i, and i then jumps to
    // the first row of the next order.
    for (size_t i = 0; i < Rows.size();) {
        const CommissionRow& first = Rows[i];
        TermSums order;
        bool bike = false, moto = false;
        size_t j = i;
        for (; j < Rows.size() && Rows[j].PEDIDO == first.PEDIDO; ++j) {
            const CommissionRow& r = Rows[j];
            order.add(r);
            report.add(r);
            bike = bike || isBicycleFamily(r.FILO);
            moto = moto || isMotorcycleFamily(r.FILO);
            // Pieces are counted from the product name whatever the payment term, so these totals
            // can include rows that TermSums leaves out.
            if (isTyre(r.NOME))
                tyres += r.QUANTIDADE;
            else if (isBicycle(r.NOME))
                bicycles += r.QUANTIDADE;
            else if (isRim(r.NOME))
                rims += r.QUANTIDADE;
        }
        ++orders;
        i = j;

        p.say(k, 1, QString::number(first.PEDIDO));
        p.say(k, 8, text::shortDate(first.DATA));
        p.say(k, 19, bike && moto ? QStringLiteral("(2)") : QStringLiteral("(1)"));
        // Each term block is 27 columns wide: value at +0 (9 wide), commission at +10 (8),
        // additional at +19 (7). Changing a width means moving the later columns and the heading
        // text too.
        static constexpr int vCol[4] = {19, 46, 73, 100};
        text::Decimal total;
        for (int t = 0; t < 4; ++t) {
            p.say(k, vCol[t], amountIn(order.V[t], 9));
            p.say(k, vCol[t] + 10, amountIn(order.C[t], 8));
            p.say(k, vCol[t] + 19, amountIn(order.A[t], 7));
            // The line total is commission only, normal plus additional: 50.00 and 10.00 on an
            // order of 1000.00 give 60.00.
            total += order.C[t] + order.A[t];
        }
        p.say(k, 127, amountIn(total, 8));
        lastLine = k;
        ++k;
        // Breaks only when another order follows. The first page holds rows 7 to 55, 49 orders;
        // later pages hold rows 1 to 55, 55 orders.
        if (i < Rows.size() && k == 56) {
            p.close();
            commissionContinuation(p, ++page);
            k = 1;
        }
    }

    // The totals stand on rows 55 to 60; a page whose lines reach row 55 gets them on a new page.
    if (lastLine >= 55) {
        // With 48 orders the last line is on row 54 and the totals fit below; with 49 it is on row
        // 55, so they move to page 2.
        p.close();
        commissionContinuation(p, ++page);
    }
    p.normalRule(55); // leaves condensed pitch for the totals
    p.bold(true);
    static constexpr int sumCol[4] = {40, 55, 70, 85};
    // Same order as the labels below; the two arrays are read with one index.
    const std::array<text::Decimal, 4>* sums[3] = {&report.V, &report.C, &report.A};
    const QString labels[3] = {QStringLiteral("TOTAL DE PEDIDOS   -->"),
                               QStringLiteral("TOTAL DE COMISSOES -->"),
                               QStringLiteral("TOTAL C. ADICIONAIS-->")};
    for (int line = 0; line < 3; ++line) {
        const int row = 56 + line;
        p.say(row, 5, labels[line]);
        text::Decimal all;
        for (int t = 0; t < 4; ++t) {
            p.say(row, sumCol[t], amountIn((*sums[line])[t], 10));
            all += (*sums[line])[t];
        }
        p.say(row, 100, QStringLiteral("TOTAL -> ") + amountIn(all, 10));
    }
    p.say(59, 5, QStringLiteral("TOTAL EM PNEUS   ----> ") + rightIn(QString::number(tyres), 10));
    p.say(59, 45, QStringLiteral("TOTAL EM BICICLETAS -> ") + rightIn(QString::number(bicycles), 10));
    p.say(59, 90, QStringLiteral("TOTAL EM AROS ----> ") + rightIn(QString::number(rims), 10));
    p.say(60, 5, QStringLiteral("QDE. DE PEDIDOS -> ") + QString::number(orders));
    p.normal();
    p.bold(false);
    p.close();
}

// --- separation list ---------------------------------------------------------------------------

namespace {

// The row that starts the page decides the centre shown in its heading, so the heading can change
// from page to page.
void separationHeader(TextPage& p, const RouteReportArgs& a, const SeparationRow& current, int page) {
    p.open();
    p.sayDate();
    const QString centre =
        a.CentreName == u"VELDRA" && current.CD == u"COMERCIAL" ? QStringLiteral("COMERCIAL") : a.CentreName;
    p.say(1, 29, QStringLiteral("RELATORIO DE SEPARACAO - ") + centre);
    p.say(1, 73, pageText(page));
    sayRangeRow(p, a);
    p.rule(3);
    p.bold(true);
    p.condensed();
    p.say(4, 1, a.SellerCode + QStringLiteral(" - ") + a.SellerName);
    p.say(
        5, 1,
        QStringLiteral(
            "Pedido      Codigo Quant  Descricao                          Fabricante     Tipo            Cor "
            "SubTotal  Localizacao"));
    p.normalRule(6);
}

} // namespace

// Prints every row and a subtotal after each run of equal CODIGO_REFERENCIA. The rows must arrive
// sorted by that code, or one reference gets several subtotals.
void PrintSeparationList(TSayPrint& Printer, const std::vector<SeparationRow>& Rows,
                         const RouteReportArgs& Args) {
    if (Rows.empty())
        return;
    DocumentScope document(Printer);
    TextPage p(Printer, Args.Now);
    int page = 1;
    separationHeader(p, Args, Rows.front(), page);

    int j = 7;
    int group = 0;
    int pieces = 0;
    for (size_t i = 0; i < Rows.size(); ++i) {
        const SeparationRow& r = Rows[i];
        p.say(j, 1, QString::number(r.PEDIDO));
        p.say(j, 10, zeroPad(r.CODIGO, 7));
        p.say(j, 18, rightIn(QString::number(r.QUANTIDADE), 6));
        p.say(j, 27, r.NOME);
        p.say(j, 62, r.FABRICANTE);
        p.say(j, 77, r.TIPO);
        p.say(j, 93, r.COR);
        group += r.QUANTIDADE;
        pieces += r.QUANTIDADE;
        const bool groupGoesOn = i + 1 < Rows.size() && Rows[i + 1].CODIGO_REFERENCIA == r.CODIGO_REFERENCIA;
        // Supplies the heading of a page opened after this row; on the last row it falls back to
        // the row itself, so nothing is read past the end.
        const SeparationRow& next = i + 1 < Rows.size() ? Rows[i + 1] : r;
        if (groupGoesOn) {
            p.say(j, 94, QStringLiteral("      --"));
            if (++j >= 61) {
                p.close();
                separationHeader(p, Args, next, ++page);
                j = 7;
            }
        } else {
            // Only the last row of a group shows the sum and the location: quantities 4, 2 and 6
            // print "--", "--" and 12.
            p.say(j, 97, rightIn(QString::number(group), 8));
            p.say(j, 107, Location(r));
            group = 0;
            // A group that ends on row 60 moves j to 61 without a break, so one more row may stand
            // there. Whichever branch that row takes, the page is then changed.
            if (j > 60) {
                // The page is closed even after the last row: the end lines go on a new page.
                p.close();
                separationHeader(p, Args, next, ++page);
                j = 7;
            } else {
                ++j;
            }
        }
    }
    // After a last row on 60 the end lines take rows 61 and 62; after one on 61 they take rows 7
    // and 8 of the new page.
    p.say(j, 97, QStringLiteral("   -----"));
    p.bold(true);
    p.say(j + 1, 33, QStringLiteral("TOTAL DE PECAS -- > ") + rightIn(QString::number(pieces), 10));
    p.bold(false);
    p.close();
}

// --- client list -------------------------------------------------------------------------------

namespace {

void clientListHeader(TextPage& p, const RouteReportArgs& a, int page) {
    p.open();
    p.normal();
    p.sayDate();
    p.say(1, 29, QStringLiteral("RELATORIO DOS CLIENTES"));
    p.say(1, 73, pageText(page));
    p.sayTime();
    p.condensed();
    p.say(2, 38,
          QStringLiteral("De : ") + text::shortDate(a.DateFrom) + QStringLiteral(" A : ") +
              text::shortDate(a.DateTo));
    p.normalRule(3);
    p.bold(true);
    p.say(4, 1, a.SellerCode + QStringLiteral(" -  ") + a.SellerName);
    p.bold(false);
    p.say(5, 1,
          QStringLiteral(
              "Codigo Nome                                         Cidade                     Vendedor"));
    p.normalRule(6);
}

} // namespace

// Prints one line per row in the order given, without merging repeated clients. The seller column
// comes from the arguments, so it is the same on every line.
void PrintClientList(TSayPrint& Printer, const std::vector<ClientListRow>& Rows,
                     const RouteReportArgs& Args) {
    if (Rows.empty())
        return;
    DocumentScope document(Printer);
    TextPage p(Printer, Args.Now);
    int page = 1;
    clientListHeader(p, Args, page);
    int i = 7;
    for (size_t n = 0; n < Rows.size(); ++n) {
        const ClientListRow& r = Rows[n];
        p.say(i, 1, zeroPad(r.COD_CLIENTE, 5));
        p.say(i, 8, r.NOME_RAZAO);
        p.say(i, 53, r.CIDADE);
        p.say(i, 80, Args.SellerName);
        ++i;
        // Rows 7 to 60 give 54 clients a page. When the last client stands on row 60 no page is
        // opened, and the closing rule goes on row 61.
        if (n + 1 < Rows.size() && i == 61) {
            p.close();
            clientListHeader(p, Args, ++page);
            i = 7;
        }
    }
    p.normal();
    p.rule(i);
    p.close();
}

} // namespace varnelo::printing
