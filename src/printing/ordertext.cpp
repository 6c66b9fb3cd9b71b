// The order copies: checking copy ("CONFERENCIA") and loading copies ("CARREGAMENTO").

#include "platform/text/codepage.h"
#include "platform/text/dateformat.h"
#include "src/printing/documentscope.h"
#include "src/printing/reportformat.h"
#include "src/printing/textpage.h"
#include "src/printing/textreports.h"

namespace varnelo::printing {

using namespace fmt;

namespace {

QString pageText(int page) {
    return QStringLiteral("Pag.: ") + QString::number(page);
}

// Turns a one-character code "1" to "5" into 1 to 5. An empty code, a longer one such as "10" or
// another character gives 0, which callers read as "no term".
int termOf(const QString& code) {
    return code.size() == 1 && code.at(0) >= u'1' && code.at(0) <= u'5' ? code.at(0).unicode() - '0' : 0;
}

QString clientCode(const OrderPrintRow& r) {
    return zeroPad(r.COD_CLIENTE, 6);
}

QString addressLine(const OrderPrintRow& r) {
    return QStringLiteral("Endereco :") + r.ENDERECO + u' ' + r.NUMERO + QStringLiteral(", ") + r.BAIRRO +
           QStringLiteral(" - ") + r.CIDADE + u'/' + r.UF;
}

QString sellerLine(const OrderPrintRow& r) {
    return QStringLiteral("Vendedor :") + zeroPad(r.COD_VENDEDOR, 5) + QStringLiteral(" - ") +
           r.NOME_VENDEDOR;
}

// Gives bytes rather than a QString, so it can only be joined to text that has already been
// encoded, as both headers do with cp1252().
QByteArray barcodeOf(const OrderPrintRow& r) {
    return BarcodeText(zeroPad(r.PEDIDO, 10));
}

QByteArray cp1252(const QString& s) {
    return text::CodePage::toWindows1252(s);
}

// Case-sensitive prefix test. A bare "AUTORIZADO" without the following " P" counts as not
// authorised, both in the header and at the foot of the checking copy.
bool authorised(const QString& autorizacao) {
    return autorizacao.startsWith(u"AUTORIZADO P");
}

// --- checking copy -----------------------------------------------------------------------------

void checkingHeader(TextPage& p, const OrderPrintRow& r, const OrderTextArgs& a, int page) {
    // The header takes rows 0 to 11. PrintCheckingCopy starts its product lines at row 12, so a
    // row added here means moving that start too.
    p.open();
    p.normal();
    p.say(0, 69, QStringLiteral("CONFERENCIA"));
    p.sayDate();
    p.say(1, 27, QStringLiteral("PEDIDO POR CLIENTE/VENDEDOR"));
    p.say(1, 73, pageText(page));
    p.sayTime();
    p.condensed();
    p.say(2, 27,
          QStringLiteral("Data : ") + text::shortDate(r.DATA) + QStringLiteral(" - ") +
              QStringLiteral("Pedido : ") + QString::number(r.PEDIDO) + QStringLiteral(" - ") +
              QStringLiteral("Carr/Lote: ") + a.LoadLot);
    p.normal();
    p.sayEndingAt(2, 105, a.UserName.trimmed());
    p.rule(3);
    p.bold(true);
    p.say(4, 1,
          QStringLiteral("Cliente  :") + clientCode(r) + QStringLiteral(" - ") + r.NOME_RAZAO +
              QStringLiteral(" - CPF/CNPJ: ") + r.CPF_CNPJ + QStringLiteral(" - FANTASIA: ") + r.FANTASIA);
    p.say(5, 1, addressLine(r));
    p.say(6, 1, sellerLine(r));
    // The text is fitted to 60 while it is still a QString, then encoded, and the barcode bytes
    // are appended last so that the text conversion never touches them.
    p.say(7, 1, cp1252(leftIn(paymentLine(r.PGTO, r.OBS), 60)) + barcodeOf(r));
    if (authorised(r.AUTORIZACAO)) {
        // "|M|" splits the authorisation in two. "AUTORIZADO P1|M|abc" prints "AUTORIZADO P1" here
        // and "abc" at the foot of the copy. Without the marker only this line shows it.
        const qsizetype m = r.AUTORIZACAO.indexOf(u"|M|");
        p.say(8, 1, m >= 0 ? r.AUTORIZACAO.left(m) : leftIn(r.AUTORIZACAO, 60));
    } else {
        // The field's own text is not lost: PrintCheckingCopy prints it in full at the foot when
        // the order is not authorised.
        p.say(8, 1, QStringLiteral("NAO AUTORIZADO"));
    }
    p.bold(false);
    p.rule(9);
    p.condensed();
    p.say(
        10, 1,
        QStringLiteral(
            "Codigo   Nome do Produto                  UN  Fabricante         Tipo            Cor  Qtdade    "
            "Valor Unit.    Valor Total     Pagto"));
    p.normalRule(11);
}

// --- loading copy ------------------------------------------------------------------------------

bool inFamily(const OrderPrintRow& r, FamilyFilter f) {
    switch (f) {
    case FamilyFilter::Bicycles:
        return isBicycleFamily(r.FILO);
    case FamilyFilter::Motorcycles:
        return isMotorcycleFamily(r.FILO);
    case FamilyFilter::None:
        break;
    }
    // FamilyFilter::None lets every row through, which is how a delivery copy gets the whole
    // order.
    return true;
}

// Trimming makes an observation of blanks or carriage returns come out empty, and callers take an
// empty result to mean that no room is needed for it at the foot.
QString observationText(const OrderPrintRow& r) {
    QString obs = r.OBS;
    obs.replace(u'\r', u' ');
    return obs.trimmed();
}

QString roundedTerm(const text::Decimal& total) {
    // A sum of cents is exact as a double at the halves, so the host's rounding sees the true tie.
    const qint64 r = RoundHalfUp(total.toDouble());
    // The test is on the rounded value, so 0,49 prints "-" just like a term with no sales, while
    // 12,50 prints 13.
    return r == 0 ? QStringLiteral("-") : QString::number(r);
}

// Fills rows 0 to 13; PrintLoadingCopy puts its first product line on row 14. The page number
// arrives already advanced, and the term totals come from the summary of the whole order, not from
// the filtered lines.
void loadingHeader(TextPage& p, const OrderPrintRow& r, const OrderSummary& s, const OrderTextArgs& a,
                   FamilyFilter f, int page) {
    p.open();
    p.normal();
    p.say(0, 67, QStringLiteral("CARREGAMENTO"));
    p.sayDate();
    QString title = QStringLiteral("PEDIDO POR CLIENTE/VENDEDOR");
    if (f == FamilyFilter::Bicycles)
        title += QStringLiteral(" - BIKE");
    else if (f == FamilyFilter::Motorcycles)
        title += QStringLiteral(" - MOTO");
    p.say(1, 26, title + QStringLiteral(" - ") + a.CentreName);
    p.say(1, 73, pageText(page));
    p.sayTime();
    p.condensed();
    p.say(2, 30,
          QStringLiteral("Data do Pedido: ") + text::shortDate(r.DATA) + QStringLiteral(" - ") +
              QStringLiteral("Pedido: ") + QString::number(r.PEDIDO) + QStringLiteral(" - ") +
              r.TIPO_PEDIDO.trimmed());
    p.normal();
    p.sayEndingAt(2, 106, a.UserName.trimmed().toUpper());
    p.rule(3);
    p.bold(true);
    p.say(4, 1,
          QStringLiteral("Cliente  :") + clientCode(r) + QStringLiteral(" - ") + r.NOME_RAZAO +
              QStringLiteral("     CPF/CNPJ : ") + r.CPF_CNPJ);
    p.say(5, 1, addressLine(r));
    p.say(6, 1, sellerLine(r));
    QString delivery = QStringLiteral("Ordem de Entrega :") + r.ORDEM_ENTREGA;
    // Terms 1 to 4 appear here in whole units only when the copy is not for delivery. A delivery
    // copy prints them with cents beside the boxes in its footer instead.
    if (!a.Delivery) {
        for (int t = 0; t < 4; ++t)
            delivery += QStringLiteral("  [") + roundedTerm(s.T[t]) + u']';
    }
    p.say(7, 1, delivery);
    p.say(8, 1,
          QStringLiteral("Nome Popular  :") + r.NOME_POPULAR +
              QStringLiteral("       -  Nome de Fantasia : ") + r.FANTASIA);
    p.say(9, 1, cp1252(leftIn(QStringLiteral("Ref. Entrega  :") + r.LOCAL_REFERENCIA, 60)) + barcodeOf(r));
    p.say(10, 1, paymentLine(r.PGTO, r.OBS));
    p.bold(false);
    p.rule(11);
    p.condensed();
    p.say(12, 1, QStringLiteral("Codigo"));
    p.say(12, 10, QStringLiteral("Nome do Produto"));
    p.say(12, 42, QStringLiteral("UN"));
    p.say(12, 46, QStringLiteral("Fabricante"));
    p.say(12, 62, QStringLiteral("Tipo"));
    p.say(12, 78, QStringLiteral("Cor"));
    p.say(12, 89, QStringLiteral("Qtd."));
    p.say(12, 98, QStringLiteral("Peso"));
    p.say(12, 104, QStringLiteral("VlrUnit."));
    p.say(12, 114, QStringLiteral("Total"));
    p.say(12, 120, QStringLiteral("Localizacao"));
    p.normalRule(13);
}

} // namespace

// Adds TOTAL twice over, once by product code band and once by payment term, and notes which
// families occur. No rows leave the totals at zero and Sheets at 1.
OrderSummary OrderSummary::of(const std::vector<OrderPrintRow>& rows) {
    OrderSummary s;
    for (const OrderPrintRow& r : rows) {
        const int code = r.COD_PRODUTO;
        const text::Decimal total = money(r.TOTAL);
        // The tests run upwards, so each band includes its lower limit: 5000000 falls in Band50,
        // 6999999 in Band60, and 9000000 or more in Band90.
        if (code < 5000000)
            s.Normal += total;
        else if (code < 6000000)
            s.Band50 += total;
        else if (code < 7000000)
            s.Band60 += total;
        else if (code < 8000000)
            s.Band70 += total;
        else if (code < 9000000)
            s.Band80 += total;
        else
            s.Band90 += total;
        const int term = termOf(r.TIPO_PAGAMENTO);
        // A row without a valid term counts in its band but in no T entry, so it does not reach
        // "Total Geral", which is the sum of the five terms.
        if (term) {
            s.T[term - 1] += total;
            // Term 5 is kept in T[4] and printed as "Total Varejo" without a description, so P is
            // filled for terms 1 to 4 only. The last row of a term decides its text.
            if (term <= 4)
                s.P[term - 1] = r.PGTO_STR;
        }
        s.Bicycles = s.Bicycles || isBicycleFamily(r.FILO);
        s.Motorcycles = s.Motorcycles || isMotorcycleFamily(r.FILO);
    }
    // Counts the family copies that PrintOrderText makes of a non-delivery order, not the pages.
    // An order with neither family still counts as 1.
    s.Sheets = s.Bicycles && s.Motorcycles ? 2 : 1;
    return s;
}

// Prints up to 44 lines a page (rows 12 to 55) and the totals under the last line. Page is the
// number of the last page already printed: it is advanced before each header and left at the last
// one used.
void PrintCheckingCopy(TSayPrint& Printer, const std::vector<OrderPrintRow>& Rows,
                       const OrderSummary& Summary, const OrderTextArgs& Args, int& Page) {
    DocumentScope document(Printer);
    TextPage p(Printer, Args.Now);
    // An empty order still sends one blank page, and Page stays as it was. Returning here also
    // keeps Rows.front() below valid.
    if (Rows.empty()) {
        p.open();
        p.close();
        return;
    }
    const OrderPrintRow& head = Rows.front();
    int items = 0;
    int last = 11;
    // The inner loop does the advancing of i. It takes at least one row whenever the outer test
    // holds, so the outer loop ends. 100 rows give pages of 44, 44 and 12 lines.
    for (size_t i = 0; i < Rows.size();) {
        checkingHeader(p, Rows[i], Args, ++Page);
        for (int row = 12; row <= 55 && i < Rows.size(); ++row, ++i) {
            const OrderPrintRow& r = Rows[i];
            p.say(row, 1, zeroPad(r.COD_PRODUTO, 7));
            p.say(row, 10, r.NOME_PRODUTO);
            p.say(row, 43, r.UNIDADE);
            p.say(row, 47, r.FABRICANTE);
            p.say(row, 66, r.TIPO);
            p.say(row, 82, r.COR.value_or(QString()));
            p.say(row, 88, rightIn(QString::number(r.QUANTIDADE), 5));
            p.say(row, 102, amountIn(r.VALOR_UNITARIO, 6));
            // Worked out from price and quantity, whereas the totals at the foot add up the TOTAL
            // field of the rows.
            p.say(row, 117, fixed2In(money(r.VALOR_UNITARIO) * text::Decimal::fromInteger(r.QUANTIDADE), 7));
            p.say(row, 130, r.TIPO_PAGAMENTO);
            items += r.QUANTIDADE;
            last = row;
        }
        p.normal();
        p.rule(last + 1);
        // The last page stays open because the totals still have to go on it; it is closed at the
        // end of the function.
        if (i < Rows.size())
            p.close();
    }

    // The footer is placed relative to the last product line. With 12 lines on the last page L is
    // 23, the rule is on row 24 and the totals start on row 25.
    const int L = last;
    const OrderSummary& s = Summary;
    p.condensed();
    p.say(L + 2, 1, QStringLiteral("Total Normal: ") + amountIn(s.Normal, 11));
    p.say(L + 2, 25, QStringLiteral(" | Total 90000: ") + amountIn(s.Band90, 11));
    p.say(L + 2, 50, QStringLiteral(" | Total 60000: ") + amountIn(s.Band60, 11));
    p.say(L + 2, 75, QStringLiteral(" | Total 80000: ") + amountIn(s.Band80, 11));
    p.say(L + 2, 90, QStringLiteral(" | Total 70000: ") + amountIn(s.Band70, 11));
    const QString labels[4] = {QStringLiteral("Total A Vista : "), QStringLiteral("Total 30 Dias : "),
                               QStringLiteral("Total 30/60 dd: "), QStringLiteral("Total 30/60/90: ")};
    for (int t = 0; t < 4; ++t)
        p.say(L + 3 + t, 25, labels[t] + amountIn(s.T[t], 13) + u'(' + s.P[t] + u')');
    p.say(L + 7, 25, QStringLiteral("Total Varejo  : ") + amountIn(s.T[4], 13));
    p.normal();
    p.bold(true);
    p.say(L + 7, 60, QStringLiteral("Folhas Impressas: ") + QString::number(s.Sheets));
    p.bold(false);
    p.condensed();
    p.say(L + 8, 5, QString::number(items));
    p.say(L + 8, 25,
          QStringLiteral("Total Geral   : ") + amountIn(s.T[0] + s.T[1] + s.T[2] + s.T[3] + s.T[4], 13));
    const QString& aut = head.AUTORIZACAO;
    // Completes row 8 of the header: an authorised order prints only what follows "|M|", if
    // anything, and any other order prints the field whole.
    if (authorised(aut)) {
        const qsizetype m = aut.indexOf(u"|M|");
        if (m >= 0)
            p.say(L + 11, 10, aut.mid(m + 3));
    } else {
        p.say(L + 11, 10, aut);
    }
    p.normal();
    p.close();
}

// Prints the rows of one family, or all with None. Quantities, weight and value cover just these
// rows, while Summary covers the order. Page works as in PrintCheckingCopy.
void PrintLoadingCopy(TSayPrint& Printer, const std::vector<OrderPrintRow>& Rows, const OrderSummary& Summary,
                      const OrderTextArgs& Args, FamilyFilter Filter, int& Page) {
    std::vector<const OrderPrintRow*> lines;
    for (const OrderPrintRow& r : Rows) {
        if (inFamily(r, Filter))
            lines.push_back(&r);
    }
    // Leaves before the document scope and the first page are opened, so a filter that matches
    // nothing prints nothing and leaves Page alone.
    if (lines.empty())
        return;

    DocumentScope document(Printer);
    TextPage p(Printer, Args.Now);
    int maxRow = 55;
    int tyres = 0, bicycles = 0, rims = 0;
    int pieces = 0;
    text::Decimal value;
    double weight = 0;
    int last = 13;

    // The first row of a page decides whether it needs room for an observation. Once lowered to
    // 47, maxRow stays there for the rest of the copy.
    auto startPage = [&](const OrderPrintRow& current) {
        if (Args.WithObs && !observationText(current).isEmpty())
            maxRow = 47;
        loadingHeader(p, current, Summary, Args, Filter, ++Page);
    };

    size_t i = 0;
    while (i < lines.size()) {
        startPage(*lines[i]);
        int row = 14;
        for (; i < lines.size(); ++row) {
            // i moves on as the row is fetched, so after the break below it already points to the
            // first line of the next page.
            const OrderPrintRow& r = *lines[i++];
            // The CAT price on the exact product (8,20 at 7,5 % is 0,615, not the binary 0,6149...),
            // an exact half to the even cent.
            const text::Decimal u = Args.UseCat ? (money(r.VALOR_UNITARIO) * money(r.CAT)).divided(100, 2)
                                                : money(r.VALOR_UNITARIO);
            const text::Decimal quantity = text::Decimal::fromInteger(r.QUANTIDADE);
            // Weights are summed in kilograms: a unit other than KG is divided by 1000, so 4
            // pieces of 250 add 1,0.
            const double w =
                r.UNIDADEPESO.toUpper() == u"KG" ? r.PESO * r.QUANTIDADE : r.PESO * r.QUANTIDADE / 1000.0;
            // The boxes count by the start of the product name. The blank in "ARO " keeps longer
            // words out. A name that matches none of these counts only in pieces.
            if (r.NOME_PRODUTO.left(4) == u"PNEU")
                tyres += r.QUANTIDADE;
            else if (r.NOME_PRODUTO.left(4) == u"BICI" || r.NOME_PRODUTO.left(11) == u"KIT MONTADO")
                bicycles += r.QUANTIDADE;
            else if (r.NOME_PRODUTO.left(4) == u"ARO ")
                rims += r.QUANTIDADE;
            pieces += r.QUANTIDADE;
            // Uses the unit price already rounded to cents, so the total agrees with the printed
            // lines: 0,615 becomes 0,62, and 10 pieces add 6,20.
            value += quantity * u;
            weight += w;

            p.say(row, 1, zeroPad(r.CODIGO_REFERENCIA, 7));
            p.say(row, 10,
                  r.NOME_PRODUTO +
                      (r.VALOR_ORIGINAL < r.VALOR_UNITARIO ? QStringLiteral(" [ND]") : QString()));
            p.say(row, 42, r.UNIDADE);
            p.say(row, 46, r.FABRICANTE);
            p.say(row, 62, r.TIPO);
            p.say(row, 78, r.COR ? *r.COR + QStringLiteral("(  )") : QStringLiteral("   (  )"));
            p.say(row, 84, rightIn(QString::number(r.QUANTIDADE), 5) + QStringLiteral("(  )"));
            p.say(row, 97, weightIn(w, 6));
            p.say(row, 105, amountIn(u, 6));
            p.say(row, 112, fixed2In(u * quantity, 7));
            p.say(row, 120, Location(r));
            last = row;
            // Tested after the line is printed, so a page runs one row past maxRow: to row 56 (43
            // lines), or to row 48 (35 lines) with an observation.
            if (row > maxRow)
                break;
        }
        if (i < lines.size()) {
            p.normal();
            p.rule(last + 1);
            p.condensed();
            p.close();
        }
    }

    const OrderPrintRow& tail = *lines.back();
    const bool obsFooter = Args.WithObs && !observationText(tail).isEmpty();
    // First row of the footer, whose boxes take six rows. Starting at 44 they end on row 49, which
    // leaves rows 51 and 52 free for the observation.
    const int u = obsFooter ? 44 : 56;
    // Without an observation 42 lines end on row 55 and the footer fits below; a 43rd reaches row
    // 56 and forces the extra page. With one, 30 lines fit and the 31st does not.
    if (last >= u) {
        // A full last page: the footer goes on a page of its own instead of over the lines.
        p.close();
        startPage(tail);
    }

    const QString value12 = amountIn(value, 12);
    // Entries left empty are skipped when printing. The sixth stays empty in both cases because
    // its row carries the pieces and the total weight.
    QString right[6];
    if (Args.Delivery) {
        right[0] = QStringLiteral("A Vista.... R$ ") + amountIn(Summary.T[0], 12);
        right[1] = QStringLiteral("  30 Dias.... R$ ") + amountIn(Summary.T[1], 12);
        right[2] = QStringLiteral("                30/60 DD... R$ ") + amountIn(Summary.T[2], 12);
        right[3] = QStringLiteral("30/60/90 DD. R$") + amountIn(Summary.T[3], 12);
        right[4] = QStringLiteral("  Total .... R$  ") + value12;
    } else {
        right[0] = QStringLiteral("Total .... R$ ") + value12;
    }
    // The boxes are drawn in the printer's PC character set (code page 437).
    const QString H4(4, u'─'), H5(5, u'─'), H16(16, u'─'), gap(7, u' ');
    const QString boxText[6] = {
        u'┌' + H4 + u'┐' + gap + u'┌' + H5 + u'┐' + gap + u'┌' + H4 + u'┐' + gap + H16,
        QStringLiteral("│    │CAIXAS │") + zeroPad(tyres, 5) + QStringLiteral("│PNEUS  │") +
            zeroPad(bicycles, 4) + QStringLiteral("│BICIC.     SEPARADOR"),
        u'└' + H4 + u'┘' + gap + u'└' + H5 + u'┘' + gap + u'└' + H4 + u'┘',
        QStringLiteral("┌──AMARRAD──┐┌") + H5 + u'┐' + gap + u'┌' + H4 + u'┐' + gap + H16,
        QStringLiteral("│           ││") + zeroPad(rims, 5) +
            QStringLiteral("│AROS   │    │           EMBALADOR"),
        u'└' + QString(11, u'─') + QStringLiteral("┘└") + H5 + u'┘' + gap + u'└' + H4 + u'┘',
    };
    // Code page 437 has one byte for each of these characters, so the columns counted in the
    // strings above hold on paper.
    QByteArray boxes[6];
    for (int k = 0; k < 6; ++k)
        boxes[k] = text::CodePage::toDos437(boxText[k]);
    // The boxes at normal pitch: set once, each right-hand text sets it back after itself.
    p.normal();
    for (int k = 0; k < 6; ++k) {
        p.say(u + k, 1, boxes[k]);
        if (!right[k].isEmpty()) {
            p.condensed();
            p.say(u + k, 1, QStringLiteral(" "));
            p.say(u + k, 65, right[k]);
            p.normal();
        }
    }
    p.condensed();
    p.say(u + 5, 75, QString::number(pieces) + QStringLiteral("  PESO GERAL : ") + weightIn(weight, 13));
    p.normal();
    if (obsFooter) {
        p.say(51, 1, text::CodePage::toDos437(QString(79, u'─')));
        p.say(52, 1, observationText(tail));
    }
    p.close();
}

// A checking copy is printed once; any other ReportType gives loading copies. Delivery prints the
// order unsplit, otherwise each family present gets its own copy. TwoCopies repeats each loading
// copy.
void PrintOrderText(TSayPrint& Printer, const std::vector<OrderPrintRow>& Rows, const OrderTextArgs& Args) {
    // Taken over all rows before any filtering, so the bicycle and motorcycle copies show the same
    // term totals.
    const OrderSummary summary = OrderSummary::of(Rows);
    DocumentScope document(Printer);
    int page = 0;
    if (Args.ReportType == 0) {
        PrintCheckingCopy(Printer, Rows, summary, Args, page);
        return;
    }
    if (Args.Delivery) {
        PrintLoadingCopy(Printer, Rows, summary, Args, FamilyFilter::None, page);
        if (Args.TwoCopies) {
            // Back to 0 so that the second copy carries the same page numbers as the first.
            page = 0;
            PrintLoadingCopy(Printer, Rows, summary, Args, FamilyFilter::None, page);
        }
        return;
    }
    // Motorcycle pages are numbered on from the bicycle pages: after 2 bicycle pages both
    // motorcycle copies start at 3. Without bicycles this stays 0 and they start at 1.
    int afterBicycles = 0;
    if (summary.Bicycles) {
        PrintLoadingCopy(Printer, Rows, summary, Args, FamilyFilter::Bicycles, page);
        afterBicycles = page;
        if (Args.TwoCopies) {
            page = 0;
            PrintLoadingCopy(Printer, Rows, summary, Args, FamilyFilter::Bicycles, page);
        }
    }
    if (summary.Motorcycles) {
        page = afterBicycles;
        PrintLoadingCopy(Printer, Rows, summary, Args, FamilyFilter::Motorcycles, page);
        if (Args.TwoCopies) {
            page = afterBicycles;
            PrintLoadingCopy(Printer, Rows, summary, Args, FamilyFilter::Motorcycles, page);
        }
    }
}

} // namespace varnelo::printing
