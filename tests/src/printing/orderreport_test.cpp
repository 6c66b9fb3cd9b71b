// The page-printer order documents on orders of the demo centre: the prepared pages (texts and
// positions of the templates, the rules that fill them), one page rendered to PDF, and the print
// dialog sending them to the preview or the printer.

#include "platform/report/export/pdfexporter.h"
#include "src/inbox/orderprinting.h"
#include "src/printing/orderreport.h"
#include "src/printing/printqueries.h"
#include "src/printing/tformimprimir.h"
#include "tests/platform/report/reporttestsupport.h"
#include "tests/src/inbox/orders/inboxfixture.h"

#include <QApplication>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

using namespace varnelo;
using printing::OrderReportArgs;
using report::PreparedReport;
using report::PreparedText;

namespace {

// Converts millimetres to page units at 96 per inch: the 5 mm left margin becomes about 18.9 and
// the 10 mm top margin about 37.8.
constexpr double kMm = 96.0 / 25.4;
const double kLeft = 5 * kMm; // the templates' margins
const double kTop = 10 * kMm;

// Collects the text items with this name in page order, one for each row when the name belongs to
// a row field. The pointers point into the page, so the report must outlive them; do not pass a
// page of a temporary report.
std::vector<const PreparedText*> texts(const report::PreparedPage& page, const QString& name) {
    std::vector<const PreparedText*> out;
    for (const report::PreparedItem& item : page.items)
        if (const auto* t = std::get_if<PreparedText>(&item); t && t->name == name)
            out.push_back(t);
    return out;
}
// Looks on the first page only and needs the report to have one. A name that is not found gives
// nullptr, so a caller that dereferences the result at once counts on the field being there.
const PreparedText* firstText(const PreparedReport& r, const QString& name) {
    auto found = texts(r.pages.at(0), name);
    return found.empty() ? nullptr : found.front();
}
int barcodes(const report::PreparedPage& page) {
    int n = 0;
    for (const report::PreparedItem& item : page.items)
        n += std::holds_alternative<report::PreparedBarcode>(item) ? 1 : 0;
    return n;
}

// Loads each order of the demo centre and keeps the rows of the longest one; on a tie the first
// order found stays. Tests create it as a local object, so each starts from its own inbox and
// form.
struct OrderDocs : test::InboxFixture {
    OrderDocs() {
        // The order with most lines, so the rows show their height.
        std::size_t most = 0;
        for (int order : orderNumbers()) {
            auto r = printing::LoadOrderPrintRows(form->AIBZav(), form->Tr_Geral(), order, false);
            if (r.size() > most) {
                most = r.size();
                rows = r;
            }
        }
    }
    // Stays empty if no order has lines, which is why the tests that index it assert on its size
    // first.
    std::vector<printing::OrderPrintRow> rows;
};

} // namespace

// Prepares the loading copy twice with bar codes, delivery terms and CAT all switched between the
// runs, and checks which fields appear, what they hold and where they stand. At least two rows are
// needed, because the row height is measured between the first two.
TEST(OrderReport, LoadingCopyRowsBarCodesTermsAndCat) {
    OrderDocs f;
    ASSERT_GE(f.rows.size(), 2u);
    OrderReportArgs args;
    args.UserName = "caixa";
    args.LoadLot = "12/34";

    // The three switches of a run and the distance it must give between the tops of two rows.
    struct Case {
        bool barcodes, delivery, cat;
        double rowHeight;
    };
    for (const Case c : {Case{true, false, true, 43}, Case{false, true, false, 19}}) {
        SCOPED_TRACE(c.barcodes ? "with bar codes" : "without bar codes");
        args.WithBarcodes = c.barcodes;
        args.Delivery = c.delivery;
        args.UseCat = c.cat;
        const PreparedReport r = printing::PrepareOrderReport(f.rows, args);
        ASSERT_FALSE(r.pages.empty());
        const auto& page = r.pages[0];
        const auto codes = texts(page, "Memo36");
        // The longest order must fit on the first page, as a code is expected there for each of
        // its rows.
        ASSERT_EQ(codes.size(), f.rows.size());
        EXPECT_NEAR(codes[1]->rect.top() - codes[0]->rect.top(), c.rowHeight, 0.01);
        EXPECT_EQ(codes[0]->text, QString::number(f.rows[0].CODIGO_REFERENCIA));
        // This name means different things in different documents: here a text in each row with
        // bar codes, in the checking copy and the exchange slip the grand total.
        EXPECT_EQ(texts(page, "Memo55").size(), c.barcodes ? f.rows.size() : 0u);
        // One bar code belongs to the page itself and is there in both runs; five rows would give
        // 6 with bar codes and 1 without.
        EXPECT_EQ(barcodes(page), 1 + (c.barcodes ? int(f.rows.size()) : 0));

        // The expected texts come from the same figures type, so these checks show that the right
        // figure lands in the right field, not that its arithmetic is correct.
        const printing::OrderReportFigures fig = printing::OrderReportFigures::of(f.rows, c.cat);
        // The boxed round figures without delivery terms, the per-term amounts with them.
        EXPECT_EQ(texts(page, "MV1").size(), c.delivery ? 0u : 1u);
        EXPECT_EQ(texts(page, "MVista2").size(), c.delivery ? 1u : 0u);
        if (!c.delivery) {
            EXPECT_EQ(firstText(r, "MV1")->text, fig.rounded(1));
        } else {
            EXPECT_EQ(firstText(r, "MVista2")->text, fig.V[0].format(u"#,###,###,##0.00"));
        }
        // CAT applies to the line values when asked.
        const text::Decimal total = text::Decimal::fromDouble(f.rows[0].TOTAL);
        // CAT is a percentage taken on the line total, with an exact half rounded up: 12.49 at 50
        // gives 6.245 and shows 6,25. The text loading copy differs, as it rounds the unit price
        // and sends a half to the even cent. Decimal keeps the tie exact, which a double could
        // lose.
        const text::Decimal shown =
            c.cat ? (total * text::Decimal::fromDouble(f.rows[0].CAT)).divided(100, 2, text::Rounding::HalfUp)
                  : total.rescaled(2, text::Rounding::HalfUp);
        EXPECT_EQ(texts(page, "MTotal").at(0)->text, shown.format(u"#,##0.00"));

        const PreparedText* title = firstText(r, "MTitulo");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text, "PEDIDO POR CLIENTE/VENDEDOR - " + fig.Family + " - " + f.rows[0].CD);
        EXPECT_EQ(firstText(r, "Musuario")->text, "caixa");
        const PreparedText* kind = firstText(r, "Memo3");
        EXPECT_EQ(kind->text, "CARREGAMENTO");
        // Template positions are relative to the margins, so 631.1 stands at about 650.0 on the
        // page.
        EXPECT_NEAR(kind->rect.left(), kLeft + 631.1, 0.01);
        EXPECT_NEAR(kind->rect.top(), kTop, 0.01);
        EXPECT_NEAR(kind->rect.width(), 120.9, 0.01);
        EXPECT_EQ(firstText(r, "MQtdItens")->text, fig.Items.toString());
    }
}

// Report type 0 gives the checking copy. The second half prepares the exchange slip from a row
// built by hand.
TEST(OrderReport, CheckingCopyAndExchangeSlip) {
    OrderDocs f;
    ASSERT_FALSE(f.rows.empty());
    OrderReportArgs args;
    args.ReportType = 0;
    args.LoadLot = "7/8";
    args.UserName = "[Page]"; // taken as written
    const PreparedReport r = printing::PrepareOrderReport(f.rows, args);
    const auto& row = f.rows[0];
    EXPECT_EQ(firstText(r, "Musuario")->text, "[Page]");
    EXPECT_EQ(firstText(r, "MSubTitulo")->text, "Data do Pedido: " + row.DATA.toString("dd/MM/yyyy") +
                                                    " - Pedido: " + QString::number(row.PEDIDO) +
                                                    " - Carr/Lote: 7/8");
    EXPECT_EQ(firstText(r, "Memo3")->text, "CONFERÊNCIA");
    const PreparedText* client = firstText(r, "Memo5");
    EXPECT_EQ(client->text, QString::number(row.COD_CLIENTE) + " - " + row.NOME_RAZAO);
    EXPECT_NEAR(client->rect.left(), kLeft + 132.3, 0.01);
    EXPECT_NEAR(client->rect.top(), kTop + 70.6, 0.01);
    // The grand total of the summary is the sum of the lines.
    text::Decimal sum;
    // Adds the lines as decimals and rounds once at the end, so no binary error builds up in the
    // expected total.
    for (const auto& x : f.rows)
        sum += text::Decimal::fromDouble(x.TOTAL);
    // The summary stands after the last row, so it is looked for on the last page and must be
    // there exactly once.
    const auto totals = texts(r.pages.back(), "Memo55");
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals[0]->text, sum.rescaled(2, text::Rounding::HalfUp).format(u"#,##0.00"));

    printing::ExchangeRow x;
    x.PEDIDO = 77;
    x.CODDH = "DH1";
    x.NOME_PRODUTO = "PNEU ARO 26";
    x.QUANTIDADE = 2;
    x.VALOR_UNITARIO = 10.5;
    x.TOTAL = 21;
    // The same row is passed twice: two product lines are expected, and 21 + 21 gives the total
    // 42,00.
    const PreparedReport slip = printing::PrepareExchangeSlip({x, x});
    EXPECT_EQ(firstText(slip, "MTitulo")->text, "TROCA DE MERCADORIA");
    EXPECT_EQ(texts(slip.pages[0], "Memo37").size(), 2u);
    EXPECT_EQ(firstText(slip, "Memo55")->text, "42,00");
}

// Writes three documents to PDF and reads the word boxes of page 1 back with pdftotext, which must
// be installed. This checks the exported file, where the tests above check only the prepared
// pages.
TEST(OrderReport, PdfPagesPutTheWordsWhereTheTemplatesSay) {
    OrderDocs f;
    ASSERT_FALSE(f.rows.empty());
    OrderReportArgs checking;
    checking.ReportType = 0;
    printing::ExchangeRow x;
    x.PEDIDO = 77;
    x.TOTAL = 21;
    // The word must be one that pdftotext reports whole, because the search matches a single word
    // element.
    struct Case {
        const char* file;
        PreparedReport report;
        QString word;
    };
    const Case cases[] = {
        {"carregamento.pdf", printing::PrepareOrderReport(f.rows, OrderReportArgs()), "CARREGAMENTO"},
        {"conferencia.pdf", printing::PrepareOrderReport(f.rows, checking), "CONFERÊNCIA"},
        {"troca.pdf", printing::PrepareExchangeSlip({x}), "Cliente:"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString pdf = f.env.path(c.file);
        report::PdfExporter().write(c.report, pdf);
        auto out = report::test::runTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
        ASSERT_EQ(out.exitCode, 0);
        const QString xml = QString::fromUtf8(out.out);
        // Captures 1 to 4 are the left, top, right and bottom edges of the word. The word is
        // escaped and closed by its end tag, so part of a longer word does not match.
        const QRegularExpression re(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">" +
            QRegularExpression::escape(c.word) + "</word>");
        const auto m = re.match(xml);
        ASSERT_TRUE(m.hasMatch()) << xml.left(2000).toStdString();
        // PDF measures in points, 72 to the inch, against 96 units on the prepared page. The right
        // edge of Memo3 is (18.9 + 631.1 + 120.9) x 0.75, about 578.2 points.
        constexpr double pt = 72.0 / 96.0;
        // The edge checked is the one the alignment fixes: left for this word, right for the
        // others. The opposite edge would move with the width of the font. The 4 points allowed
        // cover the gap between the box of the letters and the box of the field.
        if (c.word == "Cliente:") {
            // Memo7 of the slip: left-aligned at 3.8, 58.6.
            EXPECT_NEAR(m.captured(1).toDouble(), (kLeft + 3.8) * pt, 4.0);
            EXPECT_NEAR(m.captured(2).toDouble(), (kTop + 58.6) * pt, 4.0);
        } else {
            // Memo3: right-aligned in its box at 631.1, 120.9 wide, at the top of the page.
            EXPECT_NEAR(m.captured(3).toDouble(), (kLeft + 631.1 + 120.9) * pt, 4.0);
            EXPECT_NEAR(m.captured(2).toDouble(), kTop * pt, 4.0);
        }
    }
    // Reuses the loading copy that the loop wrote first. The ">" before the code makes it match a
    // whole word, so 12 is not found inside 312.
    const QString pdf = f.env.path("carregamento.pdf");
    auto out = report::test::runTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    EXPECT_TRUE(QString::fromUtf8(out.out).contains(QString(">%1</word>").arg(f.rows[0].CODIGO_REFERENCIA)));
}

// Drives the real dialog from the order list: one order to the preview, then the whole list to the
// printer, with both outputs replaced by callbacks that only record the call.
TEST(OrderReport, DialogPreviewsOneOrderAndPrintsTheListAskingForThePrinterOnce) {
    OrderDocs f;
    new inbox::OrderPrinting(*f.list);
    // Reads the print counter straight from the table; an order never printed has null there,
    // which counts as 0.
    const auto countOf = [&f](int order) {
        return f
            .column(QString("select coalesce(impcarreg, 0) from pedidos_mestre where pedido = %1").arg(order))
            .value(0)
            .toInt();
    };
    f.orders().first();
    const int current = f.orders().fieldByName("PEDIDO")->asInteger();
    const int before = countOf(current);
    int previews = 0;
    std::vector<std::pair<int, bool>> prints;
    // Queued before the click on BtImprimir, because that click does not return until the modal
    // dialog closes. The function runs inside the dialog's own event loop, and the locals it
    // captures by reference are still alive then.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<printing::TFormImprimir*>(QApplication::activeModalWidget());
        if (!d)
            return;
        // Must be set before the first button is clicked, so that no page goes to a real preview
        // window or printer.
        d->setPageOutput({[&](const PreparedReport&) { ++previews; },
                          [&](const PreparedReport&, int copies, bool ask) {
                              prints.push_back({copies, ask});
                          }});
        test::findControl<QRadioButton>(*d, "RTipoImpressora_1")->click();
        test::findControl<QPushButton>(*d, "BtImprimirPedido")->click();
        test::findControl<QRadioButton>(*d, "REscopo_1")->click();
        // Ticking this is what makes the recorded number of copies 2.
        test::findControl<QCheckBox>(*d, "CVias")->setChecked(true);
        test::findControl<QPushButton>(*d, "BtImprimirLista")->click();
        // If the dialog stayed open, the click that opened it would never return and the test
        // would hang.
        if (d->isVisible())
            d->reject();
    });
    f.ui<QPushButton>("BtImprimir")->click();
    EXPECT_EQ(previews, 1);
    // A preview counts as a print; the list counts it again.
    ASSERT_FALSE(prints.empty());
    EXPECT_EQ(prints[0], (std::pair<int, bool>{2, true}));
    // Only the first print of the list may ask for a printer; the rest go out without asking. With
    // a single order in the list the loop has nothing to check.
    for (std::size_t i = 1; i < prints.size(); ++i)
        EXPECT_EQ(prints[i], (std::pair<int, bool>{2, false}));
    EXPECT_GE(countOf(current), before + 1);
}
