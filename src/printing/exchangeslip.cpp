// The text form of the goods-exchange slip ("TROCA DE MERCADORIA").

#include "platform/text/dateformat.h"
#include "src/printing/documentscope.h"
#include "src/printing/reportformat.h"
#include "src/printing/textpage.h"
#include "src/printing/textreports.h"

namespace varnelo::printing {

using namespace fmt;

namespace {

void exchangeHeader(TextPage& p, const ExchangeRow& r) {
    p.open();
    p.sayDate();
    p.say(1, 27, QStringLiteral("TROCA DE MERCADORIA"));
    p.sayTime();
    p.condensed();
    p.say(2, 27,
          QStringLiteral("Data : ") + text::shortDate(r.DATA) + QStringLiteral(" - ") +
              QStringLiteral("Pedido : ") + r.CODDH + u'/' + QString::number(r.PEDIDO));
    p.normal();
    p.sayEndingAt(2, 100, r.USUARIO.trimmed());
    p.rule(3);
    p.bold(true);
    p.say(4, 1,
          QStringLiteral("Cliente  :") + zeroPad(r.COD_CLIENTE, 6) + QStringLiteral(" - ") + r.NOME_RAZAO +
              QStringLiteral(" - CPF/CNPJ: ") + r.CPF_CNPJ);
    p.say(5, 1,
          QStringLiteral("Endereco :") + r.ENDERECO + u' ' + r.NUMERO + QStringLiteral(", ") + r.BAIRRO +
              QStringLiteral(" - ") + r.CIDADE + u'/' + r.UF);
    p.say(6, 1,
          QStringLiteral("Vendedor :") + zeroPad(r.COD_VENDEDOR, 5) + QStringLiteral(" - ") +
              r.NOME_VENDEDOR);
    p.bold(false);
    p.rule(8);
    p.condensed();
    p.say(
        9, 1,
        QStringLiteral(
            "Codigo   Nome do Produto                  UN  Fabricante         Tipo            Cor  Qtdade    "
            "Valor Unit.          Valor Total"));
    p.normalRule(10);
}

} // namespace

// Without rows it returns before the document is begun, so the printer receives nothing.
void PrintExchangeSlipText(TSayPrint& Printer, const std::vector<ExchangeRow>& Rows, const QDateTime& Now) {
    if (Rows.empty())
        return;
    // Spans all pages of the slip; its destructor ends the document on return or when an exception
    // passes through.
    DocumentScope document(Printer);
    TextPage p(Printer, Now);
    text::Decimal sum;
    int last = 10;
    // The inner loop advances i. Each pass prints a header and at least one row, so the loop ends.
    for (size_t i = 0; i < Rows.size();) {
        exchangeHeader(p, Rows[i]);
        for (int m = 11; m <= 55 && i < Rows.size(); ++m, ++i) {
            const ExchangeRow& r = Rows[i];
            p.say(m, 1, zeroPad(r.COD_PRODUTO, 7));
            p.say(m, 10, r.NOME_PRODUTO);
            p.say(m, 43, r.UNIDADE);
            p.say(m, 47, r.FABRICANTE);
            p.say(m, 66, r.TIPO);
            p.say(m, 82, r.COR);
            p.say(m, 88, rightIn(QString::number(r.QUANTIDADE), 5));
            p.say(m, 102, amountIn(r.VALOR_UNITARIO, 6));
            p.say(m, 117, amountIn(r.TOTAL, 13));
            // Runs on across page breaks, so the total covers the whole slip.
            sum += money(r.TOTAL);
            last = m;
        }
        p.normal();
        p.rule(last + 1);
        // The last page stays open because the total still goes on it.
        if (i < Rows.size())
            p.close();
    }
    p.condensed();
    p.say(last + 3, 25, QStringLiteral("Total Geral   : ") + amountIn(sum, 13));
    p.close();
}

} // namespace varnelo::printing
