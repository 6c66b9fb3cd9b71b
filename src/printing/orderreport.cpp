/*
 * Turns query rows into prepared page reports. LoadPrintTemplate reads a layout from the built-in
 * resources, the rows are copied into a list data source under the name the layout's expressions
 * use, and a report engine prepares the pages. For orders, OrderReportFigures::of first sums the
 * rows, and the sums are written into named memos before the engine runs. PrintPageDocument is a
 * separate last step that sends a prepared report to a printer.
 */
#include "src/printing/orderreport.h"

#include "platform/report/engine/bandprintevent.h"
#include "platform/report/engine/reportengine.h"
#include "platform/report/preview/reportprintjob.h"
#include "platform/report/template/fr3reader.h"
#include "platform/report/template/listdatasource.h"
#include "platform/report/template/memoview.h"
#include "platform/report/template/report.h"
#include "platform/report/template/reporterror.h"

#include <QFile>

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one: the function it
// declares has to be global.
static void initPrintTemplates() {
    Q_INIT_RESOURCE(printtemplates);
}

namespace varnelo::printing {

namespace {

using report::ReportValue;
using text::Decimal;

// Also used for CAT and PESO, which are a percentage and a weight, so that they reach the report
// as decimals rather than binary doubles.
ReportValue money(double v) {
    return ReportValue::decimal(Decimal::fromDouble(v));
}
ReportValue textOf(const QString& s) {
    return ReportValue::text(s);
}
// An invalid date becomes an empty value, so a missing DATA is not handed over as a date.
ReportValue dateOf(const QDate& d) {
    return d.isValid() ? ReportValue::dateTime(QDateTime(d, QTime()), ReportValue::DateTimePart::Date)
                       : ReportValue();
}

const QString kMask = QStringLiteral("#,###,###,##0.00");

// A memo that shows `value` exactly as it is: names, logins and centre names come from outside
// and a "[" in them must not become an expression.
void setPlainText(report::Report& tpl, QStringView name, const QString& value) {
    tpl.requireMemo(name).setFlag(QStringLiteral("AllowExpressions"), false);
    tpl.setText(name, value);
}

// Column names and row values are matched by position alone: the 40 names here and the 40 values
// below must keep the same order. A field added to one list only would shift what the later
// columns show.
std::unique_ptr<report::ListDataSource> orderSource(const std::vector<OrderPrintRow>& rows) {
    auto source = std::make_unique<report::ListDataSource>(QStringList{"pedido",
                                                                       "codbarra",
                                                                       "data",
                                                                       "cod_cliente",
                                                                       "cod_vendedor",
                                                                       "ordem_entrega",
                                                                       "autorizacao",
                                                                       "tipo_pedido",
                                                                       "pgto",
                                                                       "obs",
                                                                       "nome_razao",
                                                                       "cpf_cnpj",
                                                                       "endereco",
                                                                       "numero",
                                                                       "bairro",
                                                                       "cidade",
                                                                       "uf",
                                                                       "fantasia",
                                                                       "nome_popular",
                                                                       "local_referencia",
                                                                       "nome_vendedor",
                                                                       "codigo_referencia",
                                                                       "cat",
                                                                       "valor_unitario",
                                                                       "quantidade",
                                                                       "cod_produto",
                                                                       "nome_produto",
                                                                       "unidade",
                                                                       "fabricante",
                                                                       "tipo",
                                                                       "cor",
                                                                       "tipo_pagamento",
                                                                       "pgto_str",
                                                                       "total",
                                                                       "unidadepeso",
                                                                       "peso",
                                                                       "filo",
                                                                       "cd",
                                                                       "barra_conferencia",
                                                                       "loc"});
    // An absent COR is passed as an empty ReportValue, while an empty string is passed as text,
    // which keeps the two apart for the template.
    for (const OrderPrintRow& r : rows)
        source->appendRow({ReportValue::integer(r.PEDIDO),
                           textOf(r.codbarra),
                           dateOf(r.DATA),
                           ReportValue::integer(r.COD_CLIENTE),
                           ReportValue::integer(r.COD_VENDEDOR),
                           textOf(r.ORDEM_ENTREGA),
                           textOf(r.AUTORIZACAO),
                           textOf(r.TIPO_PEDIDO),
                           textOf(r.PGTO),
                           textOf(r.OBS),
                           textOf(r.NOME_RAZAO),
                           textOf(r.CPF_CNPJ),
                           textOf(r.ENDERECO),
                           textOf(r.NUMERO),
                           textOf(r.BAIRRO),
                           textOf(r.CIDADE),
                           textOf(r.UF),
                           textOf(r.FANTASIA),
                           textOf(r.NOME_POPULAR),
                           textOf(r.LOCAL_REFERENCIA),
                           textOf(r.NOME_VENDEDOR),
                           ReportValue::integer(r.CODIGO_REFERENCIA),
                           money(r.CAT),
                           money(r.VALOR_UNITARIO),
                           ReportValue::integer(r.QUANTIDADE),
                           ReportValue::integer(r.COD_PRODUTO),
                           textOf(r.NOME_PRODUTO),
                           textOf(r.UNIDADE),
                           textOf(r.FABRICANTE),
                           textOf(r.TIPO),
                           r.COR ? textOf(*r.COR) : ReportValue(),
                           textOf(r.TIPO_PAGAMENTO),
                           textOf(r.PGTO_STR),
                           money(r.TOTAL),
                           textOf(r.UNIDADEPESO),
                           money(r.PESO),
                           textOf(r.FILO),
                           textOf(r.CD),
                           textOf(r.barra_conferencia),
                           textOf(r.LOC)});
    return source;
}

} // namespace

// Resource paths are case-sensitive, so the name is lowered first: "frxReport1" opens
// ":/varnelo/printing/frxreport1.fr3". The resources are registered before the file is opened. An
// unknown name throws ReportError, which the Prepare functions let through to their caller.
std::unique_ptr<report::Report> LoadPrintTemplate(const QString& name) {
    initPrintTemplates();
    QFile file(QStringLiteral(":/varnelo/printing/") + name.toLower() + QStringLiteral(".fr3"));
    if (!file.open(QIODevice::ReadOnly))
        throw report::ReportError(QStringLiteral("Modelo de relatório não encontrado: ") + name);
    return report::Fr3Reader::read(file.readAll(), name);
}

// Adds up one pass over the rows. Items and Weight take in every row, the product counters only
// matching names, and T and V only rows with a payment term from 1 to 4. T keeps the plain totals,
// while V holds the amounts after the optional CAT percentage.
OrderReportFigures OrderReportFigures::of(const std::vector<OrderPrintRow>& rows, bool useCat) {
    OrderReportFigures f;
    // Stands when there are no rows, as the loop then never sets a family.
    f.Family = QStringLiteral("BICICLETA");
    // One with two decimals, 0.01: multiplying by it turns a percentage into a factor without a
    // division.
    const Decimal hundredth = Decimal::fromScaled(1, 2);
    for (const OrderPrintRow& r : rows) {
        const Decimal quantity = Decimal::fromInteger(r.QUANTIDADE);
        const Decimal total = Decimal::fromDouble(r.TOTAL);
        f.Items += quantity;
        const QString& name = r.NOME_PRODUTO;
        // The name tests are independent and case-sensitive, and they add the quantity, not the
        // number of lines: a "PNEU" line with quantity 4 adds 4 tyres.
        if (name.startsWith(u"PNEU"))
            f.Tyres += quantity;
        if (name.startsWith(u"BICI") || name.left(10) == u"KIT MONTAD")
            f.Bicycles += quantity;
        // The second test keeps out names that begin with "ARO" but also mention "FAROL".
        if (name.startsWith(u"ARO") && !name.contains(u"FAROL"))
            f.Rims += quantity;
        // Text that is not a number converts to 0, falls outside the range and so adds to neither
        // T nor V. " 2 " is trimmed and goes to index 1.
        const int term = r.TIPO_PAGAMENTO.trimmed().toInt();
        if (term >= 1 && term <= 4) {
            f.T[term - 1] += total;
            // With total 200 and CAT 15, V grows by 30 while T grows by 200. Without useCat both
            // grow by 200.
            f.V[term - 1] += useCat ? total * Decimal::fromDouble(r.CAT) * hundredth : total;
        }
        const Decimal weight = Decimal::fromDouble(r.PESO);
        // Only the exact unit "KG" is taken as it stands; a weight in any other unit is divided by
        // a thousand. PESO 500 in another unit with quantity 4 adds 2.
        f.Weight +=
            r.UNIDADEPESO == u"KG" ? weight * quantity : weight * Decimal::fromScaled(1, 3) * quantity;
        // Set anew on each row, so the last row decides the family shown in the title.
        f.Family = r.FILO == u"M" ? QStringLiteral("MOTO") : QStringLiteral("BICICLETA");
    }
    return f;
}

// The term runs from 1 to 4 and is not checked; another value would index outside T. Rounding
// comes before the zero test, so 0.4 prints "-" as an exact zero does, and 12.5 prints 13.
QString OrderReportFigures::rounded(int term) const {
    const Decimal r = T[term - 1].rescaled(0, text::Rounding::HalfUp);
    return r == Decimal() ? QStringLiteral("-") : r.toString();
}

// ReportType 1 selects the loading layout, and any other value the checking layout. Both go the
// same way: load the template, attach the rows, fill the memos, then run the engine. The memos set
// in each branch exist under those names in that branch's template, so renaming one there means
// changing it here.
report::PreparedReport PrepareOrderReport(const std::vector<OrderPrintRow>& rows,
                                          const OrderReportArgs& args) {
    const bool loading = args.ReportType == 1;
    std::unique_ptr<report::Report> tpl =
        LoadPrintTemplate(loading ? QStringLiteral("frxReport2") : QStringLiteral("frxReport1"));
    // Must equal the data set name inside the template's expressions; the ones written below spell
    // out DBCarregamento.
    const QString dataSet = loading ? QStringLiteral("DBCarregamento") : QStringLiteral("DBConferencia");
    tpl->attachDataSet(dataSet, orderSource(rows));
    const OrderReportFigures f = OrderReportFigures::of(rows, args.UseCat);
    // A default row stands in for an empty list, so the titles can be built without reading
    // front() of an empty vector.
    const OrderPrintRow first = rows.empty() ? OrderPrintRow() : rows.front();

    if (!loading) {
        setPlainText(*tpl, u"MSubTitulo",
                     QStringLiteral("Data do Pedido: ") + first.DATA.toString(QStringLiteral("dd/MM/yyyy")) +
                         QStringLiteral(" - Pedido: ") + QString::number(first.PEDIDO) +
                         QStringLiteral(" - Carr/Lote: ") + args.LoadLot);
    } else {
        for (const char16_t* name : {u"Memo55", u"BarCode2", u"Line6"})
            tpl->setVisible(name, args.WithBarcodes);
        // The row band gives up the height of the bar code when its parts are hidden, so more rows
        // fit on a page.
        tpl->setBandHeight(u"MasterData1", args.WithBarcodes ? 43 : 19);
        // Delivery switches between two sets of memos: the rounded totals MV1 to MV4 when it is
        // off, the amounts per payment term when it is on. Both sets get their text below
        // regardless; visibility alone decides which one prints.
        for (const char16_t* name : {u"MV1", u"MV2", u"MV3", u"MV4"})
            tpl->setVisible(name, !args.Delivery);
        for (const char16_t* name :
             {u"MVista1", u"MVista2", u"M301", u"M302", u"M30601", u"M30602", u"M3060901", u"M3060902"})
            tpl->setVisible(name, args.Delivery);
        const std::array<const char16_t*, 4> mv{u"MV1", u"MV2", u"MV3", u"MV4"};
        // These come from T, so UseCat does not alter them.
        for (int t = 1; t <= 4; ++t)
            tpl->setText(mv[t - 1], f.rounded(t));
        tpl->setText(u"MPneus", f.Tyres.toString());
        tpl->setText(u"MBicicletas", f.Bicycles.toString());
        tpl->setText(u"MAros", f.Rims.toString());
        // The bracketed expressions are worked out by the engine for each row, so they go through
        // setText and not setPlainText, which turns expressions off. The percentage repeats the
        // rule for V in OrderReportFigures::of; change both together, or the row amounts and the
        // totals below will disagree.
        if (args.UseCat) {
            tpl->setText(
                u"MValorUnitario",
                QStringLiteral("[<DBCarregamento.\"valor_unitario\"> * (<DBCarregamento.\"cat\">/100)]"));
            tpl->setText(u"MTotal",
                         QStringLiteral("[<DBCarregamento.\"total\"> * (<DBCarregamento.\"cat\">/100)]"));
        } else {
            tpl->setText(u"MValorUnitario", QStringLiteral("[<DBCarregamento.\"valor_unitario\">]"));
            tpl->setText(u"MTotal", QStringLiteral("[<DBCarregamento.\"total\">]"));
        }
        tpl->setText(u"MQtdItens", f.Items.toString());
        // Listed in the order of payment terms 1 to 4, matching the indexes of V.
        const std::array<const char16_t*, 4> values{u"MVista2", u"M302", u"M30602", u"M3060902"};
        Decimal sum;
        for (int t = 0; t < 4; ++t) {
            tpl->setText(values[t], f.V[t].format(kMask));
            sum += f.V[t];
        }
        // The sum of the four term amounts, so a row with another payment term is missing here
        // although MQtdItens and MPeso2 include it.
        tpl->setText(u"MTotal2", sum.format(kMask));
        tpl->setText(u"MPeso2", f.Weight.format(kMask));
        // With notes switched off the memo is emptied, which also removes any text the template
        // had in it.
        tpl->setText(u"MObs", args.WithObs ? QStringLiteral("[<DBCarregamento.\"obs\">]") : QString());
    }
    // Shared by both layouts, so each template needs MTitulo and Musuario. The centre comes from
    // the first row, the family from the last.
    setPlainText(*tpl, u"MTitulo",
                 QStringLiteral("PEDIDO POR CLIENTE/VENDEDOR - ") + f.Family + QStringLiteral(" - ") +
                     first.CD);
    setPlainText(*tpl, u"Musuario", args.UserName);

    report::ReportEngine engine(*tpl);
    // An invalid Now leaves the engine's own time in place; a given one fixes the time for
    // repeatable output.
    if (args.Now.isValid())
        engine.setNow(args.Now);
    if (loading) {
        // The footer block (totals, boxes, signatures) belongs to the first page only.
        engine.setBeforePrint([](report::BandPrintEvent& e) {
            // The footer height is set when a data row is about to print, according to the page
            // being filled at that moment. Page 1 reserves 250, later pages only 1, which leaves
            // the space to rows.
            if (e.bandName() == u"MasterData1")
                e.setBandHeight(u"PageFooter1", e.pageNumber() == 1 ? 250 : 1);
        });
    }
    return engine.prepare();
}

// Zero or negative copies become 1. The result is whatever the print job reports, and the prepared
// report is only read, so it can be printed again.
bool PrintPageDocument(const report::PreparedReport& prepared, int copies, bool askPrinter, QWidget* parent) {
    report::PrintOptions options;
    options.printerName = QStringLiteral("Padrão");
    options.copies = std::max(copies, 1);
    return report::ReportPrintJob::print(prepared, options, askPrinter, parent);
}

// Follows the same path as the order report but sets no memos, so everything shown comes from the
// template and its data. An empty row list still yields a prepared report, unlike
// PrintExchangeSlipText, which prints nothing.
report::PreparedReport PrepareExchangeSlip(const std::vector<ExchangeRow>& rows, const QDateTime& now) {
    std::unique_ptr<report::Report> tpl = LoadPrintTemplate(QStringLiteral("frxReport3"));
    // As in orderSource, these 24 names pair with the values below by position.
    auto source = std::make_unique<report::ListDataSource>(QStringList{
        "data",       "pedido",       "codbarra",      "coddh",       "usuario",        "cod_cliente",
        "nome_razao", "cpf_cnpj",     "endereco",      "numero",      "bairro",         "cidade",
        "uf",         "cod_vendedor", "nome_vendedor", "cod_produto", "nome_produto",   "unidade",
        "fabricante", "tipo",         "cor",           "quantidade",  "valor_unitario", "total"});
    for (const ExchangeRow& r : rows)
        source->appendRow({dateOf(r.DATA),
                           ReportValue::integer(r.PEDIDO),
                           textOf(r.codbarra),
                           textOf(r.CODDH),
                           textOf(r.USUARIO),
                           ReportValue::integer(r.COD_CLIENTE),
                           textOf(r.NOME_RAZAO),
                           textOf(r.CPF_CNPJ),
                           textOf(r.ENDERECO),
                           textOf(r.NUMERO),
                           textOf(r.BAIRRO),
                           textOf(r.CIDADE),
                           textOf(r.UF),
                           ReportValue::integer(r.COD_VENDEDOR),
                           textOf(r.NOME_VENDEDOR),
                           ReportValue::integer(r.COD_PRODUTO),
                           textOf(r.NOME_PRODUTO),
                           textOf(r.UNIDADE),
                           textOf(r.FABRICANTE),
                           textOf(r.TIPO),
                           textOf(r.COR),
                           ReportValue::integer(r.QUANTIDADE),
                           money(r.VALOR_UNITARIO),
                           money(r.TOTAL)});
    // The source is handed over to the template, so it must be filled before this line.
    tpl->attachDataSet(QStringLiteral("DBTroca"), std::move(source));
    report::ReportEngine engine(*tpl);
    if (now.isValid())
        engine.setNow(now);
    return engine.prepare();
}

} // namespace varnelo::printing
