// The datasets a boleto template binds, and the Interleaved 2 of 5 modules of the bar code.

#include "platform/boleto/boletoerror.h"
#include "platform/boleto/boletoreportdata.h"
#include "platform/boleto/interleaved2of5.h"
#include "tests/platform/text/qstringprinter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnelo::boleto;
using varnelo::dataset::TClientDataSet;
using varnelo::text::Decimal;

namespace {

// Reads modules back into digits, by the element widths alone.
QString decodeItf(const QString& modules) {
    // The index is the digit and each pattern has exactly two wide elements out of five, so 3 is
    // WWNNN. Changing an entry makes the round trip fail even when the bars are right.
    static const char* kPatterns[10] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                        "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};
    // Start is four narrow elements, stop is wide bar, narrow space, narrow bar. A mismatch comes
    // back as text so that the failing comparison prints it.
    if (!modules.startsWith(QStringLiteral("1010")) || !modules.endsWith(QStringLiteral("11101")))
        return QStringLiteral("bad start or stop");
    // Four start and five stop modules come off, which is the 9; of 405 modules 396 remain.
    const QString body = modules.mid(4, modules.size() - 9);
    QString widths;
    // Each pass measures one run of equal modules: 111010 gives runs of 3, 1, 1 and 1, so WNNN. A
    // run of another length becomes '?', which matches no pattern.
    for (qsizetype i = 0; i < body.size();) {
        qsizetype j = i;
        while (j < body.size() && body.at(j) == body.at(i))
            ++j;
        widths.append(j - i == 1 ? u'N' : (j - i == 3 ? u'W' : u'?'));
        i = j;
    }
    QString digits;
    // Ten elements carry two digits. An incomplete last group is dropped, so it shows up as digits
    // missing from the result.
    for (qsizetype p = 0; p + 10 <= widths.size(); p += 10) {
        QString bars, spaces;
        // The two digits of a pair are interleaved: the five bars hold the first, the five spaces
        // the second.
        for (int e = 0; e < 10; ++e)
            (e % 2 == 0 ? bars : spaces).append(widths.at(p + e));
        for (const QString& d : {bars, spaces}) {
            int found = -1;
            for (int k = 0; k < 10; ++k)
                found = d == QLatin1String(kPatterns[k]) ? k : found;
            digits.append(found < 0 ? u'?' : QChar(u'0' + found));
        }
    }
    return digits;
}

TEST(Interleaved2of5, DrawsTheBarcodeIn405Modules) {
    // A digit takes three narrow and two wide elements, 3 + 2 × 3 = 9 modules. The 44 digits make
    // 396, and start and stop add 9, hence 405.
    const QString code = QStringLiteral("34196166700000123451101234567880057123457000");
    const QString modules = interleaved2of5Modules(code);
    EXPECT_EQ(modules.size(), 405);
    EXPECT_EQ(decodeItf(modules), code);
    // Three digits cannot be paired. The next call has an even length, so there it is the letter
    // that causes the refusal.
    EXPECT_THROW(interleaved2of5Modules(QStringLiteral("123")), BoletoError);
    EXPECT_THROW(interleaved2of5Modules(QStringLiteral("12a4")), BoletoError);
}

BoletoSet itauSet() {
    BoletoSet set;
    set.setBankKind(BankKind::cobItau);
    Beneficiary& b = set.beneficiary();
    b.nome = QStringLiteral("Distribuidora Exemplo Ltda");
    b.cnpjCpf = QStringLiteral("11222333000181");
    b.agencia = QStringLiteral("0057");
    b.conta = QStringLiteral("12345");
    b.contaDigito = QStringLiteral("7");
    // Two titles that differ only in their numbers let the tests check record order and moving to
    // the next record.
    for (const char* number : {"12345678", "12345679"}) {
        Title& t = set.addTitle();
        t.carteira = QStringLiteral("110");
        t.nossoNumero = QString::fromLatin1(number);
        t.numeroDocumento = QString::fromLatin1(number);
        t.vencimento = QDate(2002, 5, 1);
        t.dataDocumento = t.dataProcessamento = QDate(2002, 4, 1);
        t.dataDesconto = QDate(1899, 12, 30); // the host's empty date
        t.valorDocumento = Decimal::parse(u"123.4500");
        // Four decimals on purpose: 0.0450 lies halfway between two cents and is expected as 0.05,
        // which rounding half to even would not give.
        t.valorMoraJuros = Decimal::parse(u"0.0450");
        t.mensagem = {QStringLiteral("TÍTULO SUJEITO A PROTESTO"),
                      QStringLiteral("Não receber após 30 dias")};
        t.sacado.nomeSacado = QStringLiteral("Cliente");
    }
    return set;
}

TEST(BoletoReportData, FillsBancoCedenteAndTitulo) {
    QTemporaryDir logos;
    ASSERT_TRUE(logos.isValid());
    QFile logo(logos.filePath(QStringLiteral("341.bmp")));
    // Opening for writing creates the file; it stays empty, as only its path is compared below.
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.close();

    BoletoReportData data(itauSet(), logos.path());
    for (const QString& name : BoletoReportData::names())
        EXPECT_NE(data.byName(name), nullptr) << name.toStdString();
    EXPECT_EQ(data.byName(QStringLiteral("Outro")), nullptr);

    TClientDataSet& banco = data.banco();
    ASSERT_EQ(banco.recordCount(), 1);
    EXPECT_EQ(banco.fieldByName(QStringLiteral("NumeroComDigito"))->asString(), QStringLiteral("341-7"));
    EXPECT_EQ(banco.fieldByName(QStringLiteral("Logo"))->asString(),
              logos.filePath(QStringLiteral("341.bmp")));

    TClientDataSet& cedente = data.cedente();
    ASSERT_EQ(cedente.recordCount(), 1);
    EXPECT_EQ(cedente.fieldByName(QStringLiteral("AgenciaCodigo"))->asString(),
              QStringLiteral("0057 / 12345-7"));

    TClientDataSet& titulo = data.titulo();
    ASSERT_EQ(titulo.recordCount(), 2);
    titulo.first();
    // The shape is carteira, number, then a check digit that the fixture does not supply.
    EXPECT_EQ(titulo.fieldByName(QStringLiteral("NossoNumero"))->asString(),
              QStringLiteral("110/12345678-8"));
    // Itaú manual example (see layout_test.cpp).
    EXPECT_EQ(titulo.fieldByName(QStringLiteral("CodigoBarras"))->asString(),
              QStringLiteral("34196166700000123451101234567880057123457000"));
    EXPECT_EQ(decodeItf(titulo.fieldByName(QStringLiteral("CodigoBarrasITF"))->asString()),
              titulo.fieldByName(QStringLiteral("CodigoBarras"))->asString());
    // The same 44 digits rearranged: 3419 and 11012 form the first field, whose modulo 10 sum is
    // 29, so its check digit is 1. The bar code's own digit 6 stands alone before due factor 1667
    // and the amount.
    EXPECT_EQ(titulo.fieldByName(QStringLiteral("LinhaDigitavel"))->asString(),
              QStringLiteral("34191.10121 34567.880058 71234.570001 6 16670000012345"));
    EXPECT_EQ(titulo.fieldByName(QStringLiteral("ValorDocumento"))->asString(), QStringLiteral("123.45"));
    EXPECT_EQ(titulo.fieldByName(QStringLiteral("ValorMoraJuros"))->asString(), QStringLiteral("0.05"));
    EXPECT_EQ(titulo.fieldByName(QStringLiteral("Vencimento"))->asDate(), QDate(2002, 5, 1));
    // One date was set to the host's empty value and the other never assigned; both must end up
    // null, not as a printed date.
    EXPECT_TRUE(titulo.fieldByName(QStringLiteral("DataDesconto"))->isNull());
    EXPECT_TRUE(titulo.fieldByName(QStringLiteral("DataProtesto"))->isNull());
    EXPECT_EQ(titulo.fieldByName(QStringLiteral("Mensagem"))->asString(),
              QStringLiteral("TÍTULO SUJEITO A PROTESTO\nNão receber após 30 dias"));
    EXPECT_EQ(titulo.fieldByName(QStringLiteral("LocalPagamento"))->asString(),
              QStringLiteral("Pagável em qualquer banco até o vencimento. Após, atualize o boleto no site "
                             "www.itau.com.br"));
    titulo.next();
    // Thirteen characters reach up to the hyphen, so the second title's check digit is left out of
    // the comparison.
    EXPECT_EQ(titulo.fieldByName(QStringLiteral("NossoNumero"))->asString().left(13),
              QStringLiteral("110/12345679-"));
}

TEST(BoletoReportData, WithoutALogoLeavesThePathEmpty) {
    QTemporaryDir empty;
    // The directory exists but holds no 341.bmp; that is no error, the field is just empty.
    BoletoReportData data(itauSet(), empty.path());
    EXPECT_TRUE(data.banco().fieldByName(QStringLiteral("Logo"))->asString().isEmpty());
}

TEST(BoletoReportData, RefusesBeforeFillingAnything) {
    BoletoSet set = itauSet();
    set.clearTitles();
    EXPECT_THROW(BoletoReportData(set, QString()), BoletoError);
    BoletoSet tooLong = itauSet();
    Title bad = tooLong.titles().first();
    // Nine digits where the other titles have eight. The two good titles ahead of it do not save
    // the set: construction fails as a whole.
    bad.nossoNumero = QStringLiteral("123456789");
    tooLong.addTitle(bad);
    EXPECT_THROW(BoletoReportData(tooLong, QString()), BoletoError);
}

} // namespace
