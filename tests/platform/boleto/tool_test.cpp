// varnelo-boleto run as a program, and the frame its subcommands share.

#include "platform/boleto/boletoerror.h"
#include "platform/boleto/tools/boletotool.h"
#include "tests/platform/text/qstringprinter.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

using namespace varnelo::boleto;

namespace {

// Runs the boleto program as a child process, with JSON requests on standard input, one per line,
// and checks the JSON lines it prints and its exit code. runTool starts the process, feeds it,
// waits for it and returns a ToolRun, so most tests look only at results. The last test needs no
// process: it gives runLines a command of its own, with buffers in place of the standard streams.
struct ToolRun {
    int exitCode = -1;
    QList<QJsonObject> lines;
};

ToolRun runTool(const QStringList& args, const QByteArray& input) {
    QProcess p;
    p.start(QStringLiteral(BOLETO_PROGRAM), args);
    EXPECT_TRUE(p.waitForStarted());
    p.write(input);
    // Gives the program its end of input. If it kept waiting for more lines, it would still be
    // running when the 30-second wait runs out.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    ToolRun run;
    run.exitCode = p.exitCode();
    // Output that ends in a newline leaves an empty last piece, skipped here. A line that is not a
    // JSON object still counts, as an empty object, and then fails the value checks.
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            run.lines.append(QJsonDocument::fromJson(line).object());
    }
    return run;
}

// The Sicoob example of the leiaute Aug/2017 (see layout_test.cpp), with the account as the
// support database holds it: code 229385 in CONVENIO, carteira 1, modalidade 01.
const QByteArray kSicoob =
    R"({"banco": 9, "cedente": {"nome": "Exemplo", "cnpjCpf": "11222333000181", "agencia": "4327",)"
    R"( "convenio": "229385", "modalidade": "01"}, "titulo": {"vencimento": "2016-02-18", "carteira": "1",)"
    R"( "nossoNumero": 2, "valorDocumento": "50.0000"}})";

TEST(VarneloBoleto, AnswersEachLine) {
    const ToolRun run = runTool({QStringLiteral("titulo")}, kSicoob + "\n\n" + R"({"banco": "cobNenhum"})" +
                                                                "\n{not json\n" + kSicoob + "\n");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 4);
    const QJsonObject& first = run.lines.at(0);
    EXPECT_EQ(first.value(QStringLiteral("nossoNumeroImpresso")).toString(), QStringLiteral("0000002-4"));
    // Splits as 756, 9, 2, 6708, 0000005000 and a 25-digit free field: bank, currency, check
    // digit, due-date factor and 50.00 in cents. The factor is the number of days from 1997-10-07
    // to 2016-02-18.
    EXPECT_EQ(first.value(QStringLiteral("codigoBarras")).toString(),
              QStringLiteral("75692670800000050001432701022938500000024001"));
    EXPECT_EQ(first.value(QStringLiteral("linhaImpressa")).toString(),
              QStringLiteral("75691.43279 01022.938508 00000.240010 2 67080000005000"));
    EXPECT_EQ(first.value(QStringLiteral("fator")).toInt(), 6708);
    EXPECT_EQ(run.lines.at(1).value(QStringLiteral("erro")).toString(),
              QStringLiteral("Banco não informado: escolha o banco do cedente."));
    EXPECT_TRUE(
        run.lines.at(2).value(QStringLiteral("erro")).toString().startsWith(QStringLiteral("Linha 4:")));
    EXPECT_EQ(run.lines.at(3), first);
}

// Exit code 1, tested above, means that some line ended in an error; 2 means that no known
// subcommand was given.
TEST(VarneloBoleto, ExitsZeroWhenEveryLineIsAnsweredAndTwoOnWrongArguments) {
    EXPECT_EQ(runTool({QStringLiteral("titulo")}, kSicoob + "\n").exitCode, 0);
    EXPECT_EQ(runTool({QStringLiteral("nada")}, {}).exitCode, 2);
    EXPECT_EQ(runTool({}, {}).exitCode, 2);
    QProcess help;
    help.start(QStringLiteral(BOLETO_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(30000));
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().contains("nossoNumeroImpresso"));
}

TEST(VarneloBoleto, RefusesABadFieldByName) {
    // The first request has the day first in its date, where kSicoob has the year first; the
    // second has an accent in the bank name.
    const ToolRun run =
        runTool({QStringLiteral("titulo")},
                R"({"banco": "cobItau", "cedente": {}, "titulo": {"vencimento": "01/05/2002"}})"
                "\n"
                R"({"banco": "cobItaú"})"
                "\n");
    ASSERT_EQ(run.lines.size(), 2);
    EXPECT_TRUE(
        run.lines.at(0).value(QStringLiteral("erro")).toString().contains(QStringLiteral("vencimento")));
    EXPECT_TRUE(run.lines.at(1).value(QStringLiteral("erro")).toString().contains(QStringLiteral("'banco'")));
}

// A subcommand answering with an array writes one line per element; an error ends only its line.
TEST(BoletoToolFrame, WritesOneLinePerElementOfAnArray) {
    const BoletoTool::Command events{
        QStringLiteral("eventos"), {}, {}, [](const QJsonObject& in) -> QJsonValue {
            const int n = in.value(QStringLiteral("n")).toInt();
            if (n < 0)
                throw BoletoError(QStringLiteral("n negativo"));
            QJsonArray out;
            for (int i = 0; i < n; ++i)
                out.append(QJsonObject{{QStringLiteral("i"), i}});
            return out;
        }};
    const BoletoTool tool({events});
    QBuffer in;
    in.setData("{\"n\": 2}\n{\"n\": -1}\n{\"n\": 1}\n");
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Returns 1 because the second of the three lines failed, although the third was still
    // answered.
    EXPECT_EQ(tool.runLines(events, in, out), 1);
    EXPECT_EQ(out.data(), QByteArray("{\"i\":0}\n{\"i\":1}\n{\"erro\":\"n negativo\"}\n{\"i\":0}\n"));
}

} // namespace
