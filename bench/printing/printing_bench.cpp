// Prints how fast the text reports lay out and write: a long separation list and a long
// commission report to a file, and a loading copy to a device that gets every write passed on
// at once (an LPT port mapped to /dev/null). Usage: bench_printing [rows]

#include "src/printing/textreports.h"
#include "src/printing/tsayprint.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

using namespace varnelo::printing;

namespace {

// The rate is rows over seconds: 100000 rows in 250000000 ns print as 250.0 ms and 400000 rows/s.
// A byte count of 0 leaves out the MB/s column, which counts in millions of bytes.
void report(const char* what, int rows, qint64 ns, qint64 bytes) {
    const double s = ns / 1e9;
    std::printf("%-34s %8d rows  %8.1f ms  %10.0f rows/s", what, rows, s * 1e3, rows / s);
    if (bytes > 0)
        std::printf("  %7.1f MB/s", bytes / s / 1e6);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.txt"));
    TSayPrint printer;
    printer.setEjectPage(true);
    // Both file reports below run on this one setup; the printer is configured again only for the
    // device test.
    ConfigurePrinter(printer, 10, file);

    RouteReportArgs args;
    args.DateFrom = QDate(2026, 12, 1);
    args.DateTo = QDate(2026, 12, 31);
    args.UserName = QStringLiteral("bench");
    args.SellerCode = QStringLiteral("7");
    args.SellerName = QStringLiteral("JOAO DA SILVA");
    args.CentreName = QStringLiteral("VELDRA");

    std::vector<SeparationRow> sep(rows);
    for (int i = 0; i < rows; ++i) {
        SeparationRow& r = sep[i];
        r.PEDIDO = 100000 + i;
        r.CODIGO = 1000000 + i / 3;
        // Whole-number division groups the rows: 0, 1 and 2 get 1000000, and row 3 starts 1000001.
        r.CODIGO_REFERENCIA = 1000000 + i / 3; // products of three orders each
        r.QUANTIDADE = 1 + i % 7;
        r.NOME = QStringLiteral("PNEU 90/90-18 TRASEIRO");
        r.FABRICANTE = QStringLiteral("LEVORIN");
        r.TIPO = QStringLiteral("TRASEIRO");
        r.COR = QStringLiteral("PRT");
        r.GALPAO = {QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3")};
        r.RUA = {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")};
        r.COLUNA = {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")};
        r.LOCAL = {QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")};
    }
    QElapsedTimer t;
    // Starts only once the rows are built, so the time is that of the report and not of its test
    // data.
    t.start();
    PrintSeparationList(printer, sep, args);
    report("separation list to a file", rows, t.nsecsElapsed(), QFileInfo(file).size());

    std::vector<CommissionRow> com(rows);
    for (int i = 0; i < rows; ++i) {
        CommissionRow& r = com[i];
        // Five rows in a row share an order number: rows 0 to 4 get 100000, while their payment
        // types run from 1 to 5.
        r.PEDIDO = 100000 + i / 5;
        r.DATA = QDate(2026, 12, 2);
        r.TIPO_PAGAMENTO = QString::number(1 + i % 5);
        // Totals repeat every 13 rows and include zero: row 13 gives 0, row 14 gives 10.5 with a
        // commission of 0.5.
        r.TOTAL_PEDIDO = 10.5 * (i % 13);
        r.COMISSAO_NORMAL = 0.5 * (i % 13);
        r.NOME = QStringLiteral("BICICLETA ARO 26");
        r.QUANTIDADE = 1;
        r.FILO = QStringLiteral("B");
    }
    t.restart();
    PrintCommissionReport(printer, com, args);
    report("commission report to a file", rows, t.nsecsElapsed(), QFileInfo(file).size());

    // Set ahead of ConfigurePrinter and the printing, so the mapping is in place whichever of them
    // looks it up.
    qputenv("ZAV_LPT9", "/dev/null");
    ConfigurePrinter(printer, 8, QString());
    // Caps the device test at 20000 lines, since each write is passed on singly; a smaller rows
    // argument is used as it is.
    const int lines = std::min(rows, 20000);
    std::vector<OrderPrintRow> order(lines);
    for (int i = 0; i < lines; ++i) {
        OrderPrintRow& r = order[i];
        // The same number on every line makes this one very long order instead of many short ones.
        r.PEDIDO = 4321;
        r.CODIGO_REFERENCIA = i;
        r.COD_PRODUTO = i;
        r.NOME_PRODUTO = QStringLiteral("CAMARA 26");
        r.FILO = QStringLiteral("B");
        r.TIPO_PAGAMENTO = QStringLiteral("1");
        r.QUANTIDADE = 1;
        r.VALOR_UNITARIO = 9.9;
        r.VALOR_ORIGINAL = 9.9;
        r.CAT = 100;
        r.COR = QStringLiteral("PRT");
    }
    OrderTextArgs oa;
    oa.CentreName = QStringLiteral("VELDRA");
    t.restart();
    PrintOrderText(printer, order, oa);
    // Passes lines, not rows, so the rate fits the capped count, and 0 bytes because the device
    // leaves no file to measure.
    report("loading copy to a device (flushed)", lines, t.nsecsElapsed(), 0);
    return 0;
}
