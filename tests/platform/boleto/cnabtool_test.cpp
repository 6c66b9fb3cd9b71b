// varnelo-boleto remessa and retorno run as the program, as an office script would.

#include "tests/platform/text/qstringprinter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the program once with `command` as its only argument, sends all requests on standard input
// and returns one object for each line it prints. Output is read after the program ends, with a
// limit of 30 seconds.
QList<QJsonObject> run(const QString& command, const QByteArray& input, int* exitCode) {
    QProcess p;
    p.start(QStringLiteral(BOLETO_PROGRAM), {command});
    EXPECT_TRUE(p.waitForStarted());
    p.write(input);
    // Tells the program that no more requests follow; one that reads to the end of its input would
    // otherwise wait until the time limit.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    *exitCode = p.exitCode();
    QList<QJsonObject> out;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        // split leaves an empty piece after the final line break, which is no answer.
        if (!line.isEmpty())
            out.append(QJsonDocument::fromJson(line).object());
    }
    return out;
}

// One complete request for an Itaú title. Only the folder varies, so two calls with the same
// folder give identical requests.
QByteArray remessaLine(const QString& folder) {
    QJsonObject in = QJsonDocument::fromJson(R"({"banco": "cobItau",
        "cedente": {"nome": "Distribuidora Ação", "cnpjCpf": "11222333000181", "agencia": "0057",
                    "conta": "12345", "contaDigito": "7"},
        "titulos": [{"vencimento": "2027-01-25", "dataDocumento": "2026-12-24", "numeroDocumento": "1001",
                     "carteira": "110", "nossoNumero": "12345678", "valorDocumento": "123.4500",
                     "sacado": {"nomeSacado": "José", "cnpjCpf": "12345678909", "cep": "01001000"}}],
        "numero": 12, "geradoEm": "2026-12-25T06:30:15"})")
                         .object();
    in.insert(QStringLiteral("pasta"), folder);
    // Compact, because each request has to stay on one line.
    return QJsonDocument(in).toJson(QJsonDocument::Compact) + "\n";
}

TEST(VarneloBoletoCnab, RemessaWritesTheFileAndNeverOverwrites) {
    QTemporaryDir dir;
    int exitCode = -1;
    // Two identical requests and one with neither cedente nor titles, in a single run.
    const QList<QJsonObject> out = run(QStringLiteral("remessa"),
                                       remessaLine(dir.path()) + remessaLine(dir.path()) +
                                           R"({"banco": "cobItau", "titulos": []})"
                                           "\n",
                                       &exitCode);
    // One refused request is enough for exit code 1, though the other two wrote their files.
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(out.size(), 3);
    // 25 and 12 are the day and month of geradoEm, followed by a counter. The second request finds
    // 01 taken and gets 02.
    EXPECT_EQ(out[0].value(QStringLiteral("arquivo")).toString(), QDir(dir.path()).filePath("cb251201.rem"));
    EXPECT_EQ(out[0].value(QStringLiteral("registros")).toInt(), 6); // 0, 1, P, Q, 5, 9
    EXPECT_EQ(out[0].value(QStringLiteral("versaoArquivo")).toString(), QStringLiteral("040"));
    EXPECT_EQ(out[1].value(QStringLiteral("arquivo")).toString(), QDir(dir.path()).filePath("cb251202.rem"));
    EXPECT_FALSE(out[2].value(QStringLiteral("erro")).toString().isEmpty());

    QFile file(out[0].value(QStringLiteral("arquivo")).toString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Six records and the empty piece after the last line break.
    ASSERT_EQ(lines.size(), 7);
    // mid counts from 0, so this is column 158; numero 12 is padded to six digits.
    EXPECT_EQ(lines[0].mid(157, 6), QByteArray("000012")); // NSA
    // The name goes out in capitals without accents: "Ação" becomes "ACAO".
    EXPECT_EQ(lines[0].mid(72, 18), QByteArray("DISTRIBUIDORA ACAO"));
    EXPECT_EQ(lines[2].mid(37, 12), QByteArray("110123456788")); // carteira, nosso número, DAC
    EXPECT_EQ(lines[5].mid(0, 8), QByteArray("34199999"));
}

// Builds one 240-column record: blanks, `start` from column 1, then each value at its column,
// counted from 1 as in the bank layouts. A value must end by column 240, or the record grows
// longer. The line break comes on top of the 240.
QByteArray returnRecord(const char* start, std::initializer_list<std::pair<int, const char*>> fields) {
    QByteArray r(240, ' ');
    r.replace(0, qstrlen(start), start);
    for (const auto& [at, value] : fields)
        r.replace(at - 1, qstrlen(value), value);
    return r + "\r\n";
}

TEST(VarneloBoletoCnab, RetornoListsTheEventsOfAFile) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("retorno.ret")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(returnRecord("10400000", {{143, "2"}}));
    file.write(returnRecord("10400011T01", {}));
    file.write(returnRecord(
        "1040001300001T 06",
        {{38, "00000000000000000019"}, {59, "1001"}, {82, "000000000012345"}, {199, "000000000000150"}}));
    // Completes the T record before it; together they make one event. Amounts are in centavos:
    // 12345 for the title plus 100 of interest gives 12445, or 124.45, and the fee of 150 in the T
    // record is 1.50. The last value holds two dates, occurrence on 27/01/2027 and credit on
    // 28/01/2027.
    file.write(returnRecord("1040001300002U 06",
                            {{18, "000000000000100"}, {78, "000000000012445"}, {138, "2701202728012027"}}));
    // Reasons stand side by side in two digits each, so "0948" is 09 and 48.
    file.write(returnRecord("1040001300003T 03", {{38, "00000000000000000020"}, {214, "0948"}}));
    file.write(returnRecord("1040001300004U 03", {}));
    file.write(returnRecord("10400015", {{18, "000006"}}));
    file.write(returnRecord("10499999", {{18, "000001000008"}}));
    file.close();

    QFile damaged(dir.filePath(QStringLiteral("curto.ret")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Cut to 200 columns, which removes the line break as well.
    damaged.write(returnRecord("10400000", {{143, "2"}}).left(200));
    damaged.close();

    int exitCode = -1;
    const QList<QJsonObject> out = run(
        QStringLiteral("retorno"),
        QJsonDocument(QJsonObject{{"arquivo", file.fileName()}}).toJson(QJsonDocument::Compact) + "\n" +
            QJsonDocument(QJsonObject{{"arquivo", damaged.fileName()}}).toJson(QJsonDocument::Compact) + "\n",
        &exitCode);
    EXPECT_EQ(exitCode, 1);
    // Two events from the first file and one error for the damaged one: answers count events, not
    // requests.
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0].value(QStringLiteral("evento")).toString(), QStringLiteral("pago"));
    EXPECT_EQ(out[0].value(QStringLiteral("numeroDocumento")).toString(), QStringLiteral("1001"));
    EXPECT_EQ(out[0].value(QStringLiteral("valorPago")).toString(), QStringLiteral("124.45"));
    EXPECT_EQ(out[0].value(QStringLiteral("juros")).toString(), QStringLiteral("1.00"));
    EXPECT_EQ(out[0].value(QStringLiteral("tarifa")).toString(), QStringLiteral("1.50"));
    EXPECT_EQ(out[0].value(QStringLiteral("dataOcorrencia")).toString(), QStringLiteral("2027-01-27"));
    EXPECT_EQ(out[0].value(QStringLiteral("dataCredito")).toString(), QStringLiteral("2027-01-28"));
    EXPECT_EQ(out[1].value(QStringLiteral("evento")).toString(), QStringLiteral("rejeitado"));
    const QJsonArray reasons = out[1].value(QStringLiteral("motivos")).toArray();
    ASSERT_EQ(reasons.size(), 2);
    EXPECT_EQ(reasons[0].toObject().value(QStringLiteral("texto")).toString(),
              QStringLiteral("Nosso número duplicado"));
    EXPECT_EQ(reasons[1].toObject().value(QStringLiteral("codigo")).toString(), QStringLiteral("48"));
    // The error names the line of the file that is too short.
    EXPECT_TRUE(out[2].value(QStringLiteral("erro")).toString().contains(QStringLiteral("linha 1")));
}

} // namespace
