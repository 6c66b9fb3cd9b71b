// Each bank's worked examples: nosso número with its digit, the bar code and the printed line.
// The figures are the banks' own published examples; the comment on each row names the
// bank's manual it comes from.

#include "platform/boleto/bancodobrasillayout.h"
#include "platform/boleto/banklayout.h"
#include "platform/boleto/barcode.h"
#include "platform/boleto/boletoset.h"
#include "tests/platform/text/qstringprinter.h"

#include <gtest/gtest.h>

using namespace varnelo::boleto;
using varnelo::text::Decimal;

namespace {

struct BankCase {
    const char* name;
    BankKind kind;
    // account
    const char* agencia;
    const char* agenciaDigito;
    const char* conta;
    const char* contaDigito;
    const char* convenio;
    const char* modalidade;
    // title
    const char* carteira;
    const char* nossoNumero;
    QDate due;
    const char* amount;
    // expected
    const char* printedNossoNumero;
    const char* barcode;
    const char* line;
    const char* box;
};

void PrintTo(const BankCase& c, std::ostream* os) {
    *os << c.name;
}

BoletoSet setOf(const BankCase& c) {
    BoletoSet set;
    set.setBankKind(c.kind);
    Beneficiary& b = set.beneficiary();
    b.nome = QStringLiteral("Distribuidora Exemplo Ltda");
    b.cnpjCpf = QStringLiteral("11222333000181");
    b.agencia = QString::fromLatin1(c.agencia);
    b.agenciaDigito = QString::fromLatin1(c.agenciaDigito);
    b.conta = QString::fromLatin1(c.conta);
    b.contaDigito = QString::fromLatin1(c.contaDigito);
    b.convenio = QString::fromLatin1(c.convenio);
    b.modalidade = QString::fromLatin1(c.modalidade);
    return set;
}

Title titleOf(const BankCase& c) {
    Title t;
    t.carteira = QString::fromLatin1(c.carteira);
    t.nossoNumero = QString::fromLatin1(c.nossoNumero);
    t.vencimento = c.due;
    t.valorDocumento = Decimal::parse(QString::fromLatin1(c.amount));
    t.dataDocumento = t.dataProcessamento = c.due.addDays(-30);
    return t;
}

class BankExample : public ::testing::TestWithParam<BankCase> {};

TEST_P(BankExample, GivesTheManualsCodes) {
    const BankCase& c = GetParam();
    const TitleCodes codes = setOf(c).codes(titleOf(c));
    EXPECT_EQ(codes.nossoNumeroPrinted, QString::fromLatin1(c.printedNossoNumero));
    EXPECT_EQ(codes.barcode, QString::fromLatin1(c.barcode));
    EXPECT_EQ(codes.digitableLinePrinted, QString::fromLatin1(c.line));
    EXPECT_EQ(codes.beneficiaryBox, QString::fromUtf8(c.box));
    EXPECT_EQ(codes.freeField, codes.barcode.mid(19));
}

INSTANTIATE_TEST_SUITE_P(
    Manuals, BankExample,
    ::testing::Values(
        // Banco do Brasil, "Especificações Técnicas para Confecção de Boleto de Cobrança", Jan/2016:
        // convênio of 6 digits, carteira 31, factor 3737.
        BankCase{"bb_convenio6", BankKind::cobBancoDoBrasil, "1606", "", "06809350", "", "050094", "", "31",
                 "1448", QDate(2007, 12, 31), "1.00", "05009401448-1",
                 "00193373700000001000500940144816060680935031",
                 "00190.50095 40144.816069 06809.350314 3 37370000000100", "1606-3 / 06809350-0"},
        // Santander, "Código de Barras – Cobrança" v2.9 Jan/2015: carteira 102, factor 2046.
        BankCase{"santander", BankKind::cobSantander, "3857", "", "13000385", "", "0282033", "", "102",
                 "566612457800", QDate(2003, 5, 15), "273.71", "566612457800-2",
                 "03396204600000273719028203356661245780020102",
                 "03399.02827 03356.661243 57800.201022 6 20460000027371", "3857 / 0282033"},
        // CAIXA 67.119, "Especificação do Código de Barras ... SIGCB" v009: registered, issued by the
        // beneficiary, due 23/08/2006 (the manual gives no digit for this number: 438 mod 11 = 9 → 2).
        BankCase{"caixa_sigcb", BankKind::cobCaixaEconomica, "1234", "", "", "", "005507", "", "RG",
                 "222333777777777", QDate(2006, 8, 23), "321.12", "14222333777777777-2",
                 "10494324200000321120055077222133347777777771",
                 "10490.05505 77222.133348 77777.777713 4 32420000032112", "1234 / 005507-7"},
        // CAIXA 67.021, "SICOB Nosso Número 11 posições" v007: cobrança rápida, due 10/10/2000.
        BankCase{"caixa_sicob", BankKind::cobCaixaSicob, "0012", "", "", "", "00000012", "870", "CR",
                 "001200200", QDate(2000, 10, 10), "160.00", "9001200200-9",
                 "10491109900000160009001200200001287000000012",
                 "10499.00127 00200.001287 70000.000128 1 10990000016000", "0012.870.00000012-1"},
        // Bradesco, "Layout Cobrança CNAB 400" (its bar-code annex): carteira 06, due 30/04/2009.
        BankCase{"bradesco", BankKind::cobBradesco, "1172", "", "0403005", "", "", "", "06", "75896452",
                 QDate(2009, 4, 30), "2952.95", "06/00075896452-5",
                 "23795422300002952951172060007589645204030050",
                 "23791.17209 60007.589645 52040.300502 5 42230000295295", "1172-P / 0403005-2"},
        // Itaú, "Cobrança CNAB 400" Feb/2016 (bar-code chapter): carteira 110, due 01/05/2002.
        BankCase{"itau", BankKind::cobItau, "0057", "", "12345", "", "", "", "110", "12345678",
                 QDate(2002, 5, 1), "123.45", "110/12345678-8",
                 "34196166700000123451101234567880057123457000",
                 "34191.10121 34567.880058 71234.570001 6 16670000012345", "0057 / 12345-7"},
        // Banco Mercantil do Brasil: no public manual; the rule and figures are those of the test
        // data published with open boleto implementations. Due 15/11/2012, no discount.
        BankCase{"mercantil", BankKind::cobBancoMercantil, "0165", "", "12345", "", "000025179", "", "",
                 "82475", QDate(2012, 11, 15), "1.00", "0000082475-4",
                 "38991551800000001000165000008247540000251792",
                 "38990.16509 00008.247546 00002.517928 1 55180000000100", "0165 / 000025179"},
        // Sicredi, "Manual do Beneficiário Cobrança CNAB 400" Jun/2014: unregistered, issued in 2007,
        // due 20/12/2007.
        BankCase{"sicredi", BankKind::cobSicred, "0165", "02", "", "", "00623", "", "3", "3",
                 QDate(2007, 12, 20), "150.35", "07/200003-1", "74891372600000150353107200003101650200623101",
                 "74893.10727 00003.101656 02006.231019 1 37260000015035", "0165.02.00623"},
        // Sicoob, "Leiaute Cobrança Sicoob Sistemas de Terceiro" Aug/2017: carteira 1, modalidade 01,
        // due 18/02/2016.
        BankCase{"sicoob", BankKind::cobBancoob, "4327", "", "", "", "229385", "01", "1", "2",
                 QDate(2016, 2, 18), "50.00", "0000002-4", "75692670800000050001432701022938500000024001",
                 "75691.43279 01022.938508 00000.240010 2 67080000005000", "4327 / 0229385"},
        // Banrisul, "Cobrança Eletrônica padrão 400, agência com 4 dígitos" Jul/2015 and "Cálculo dos
        // números de controle": due 04/07/2000.
        BankCase{"banrisul", BankKind::cobBanrisul, "1102", "", "", "", "9000150", "", "1", "22832563",
                 QDate(2000, 7, 4), "550.00", "22832563-51", "04198100100000550002111029000150228325634059",
                 "04192.11107 29000.150226 83256.340593 8 10010000055000", "1102.48 900015.0.46"}),
    [](const auto& row) { return std::string(row.param.name); });

// The nosso número digit alone, for the cases the manuals single out (remainders that map to 0, P
// or X, the carry of Banrisul's second digit).
struct DigitCase {
    const char* name;
    BankKind kind;
    const char* agencia;
    const char* convenio;
    const char* carteira;
    const char* nossoNumero;
    const char* printed;
};

void PrintTo(const DigitCase& c, std::ostream* os) {
    *os << c.name;
}

class NossoNumeroDigit : public ::testing::TestWithParam<DigitCase> {};

TEST_P(NossoNumeroDigit, FollowsTheBanksRule) {
    const DigitCase& c = GetParam();
    Beneficiary b;
    b.agencia = QString::fromLatin1(c.agencia);
    b.conta = QStringLiteral("1");
    b.convenio = QString::fromLatin1(c.convenio);
    b.modalidade = QStringLiteral("870");
    Title t;
    t.carteira = QString::fromLatin1(c.carteira);
    t.nossoNumero = QString::fromLatin1(c.nossoNumero);
    const BankLayout& bank = BankLayout::of(c.kind);
    EXPECT_EQ(bank.nossoNumero(b, t) + u'-' + bank.nossoNumeroDigit(b, t), QString::fromLatin1(c.printed));
}

INSTANTIATE_TEST_SUITE_P(
    Manuals, NossoNumeroDigit,
    ::testing::Values(
        // Banco do Brasil manual: a 7-digit convênio prints no digit; the same modulo 11 gives 4.
        DigitCase{"bb_convenio7", BankKind::cobBancoDoBrasil, "1", "1474166", "17", "328",
                  "14741660000000328-4"},
        // CAIXA 67.119 SIGCB v009, nosso número example.
        DigitCase{"caixa_sigcb_manual", BankKind::cobCaixaEconomica, "1", "005507", "RG", "19",
                  "14000000000000019-7"},
        // CAIXA 67.021 SICOB v007: unregistered number 8201200200.
        DigitCase{"caixa_sicob_sem_registro", BankKind::cobCaixaSicob, "1", "1", "SR", "01200200",
                  "8201200200-8"},
        // Bradesco CNAB 400 manual, carteira 19: remainders 0 and 1 give 0 and P.
        DigitCase{"bradesco_plain", BankKind::cobBradesco, "1", "", "19", "2", "19/00000000002-8"},
        DigitCase{"bradesco_remainder_1_is_p", BankKind::cobBradesco, "1", "", "19", "1", "19/00000000001-P"},
        DigitCase{"bradesco_remainder_0", BankKind::cobBradesco, "1", "", "19", "6", "19/00000000006-0"},
        // Sicoob leiaute Aug/2017: cooperativa 0001, client 1-9, number 21.
        DigitCase{"sicoob_manual", BankKind::cobBancoob, "0001", "19", "1", "21", "0000021-8"},
        // Banrisul "Cálculo dos números de controle": remainder 1 raises the first digit.
        DigitCase{"banrisul_carry", BankKind::cobBanrisul, "1", "1", "1", "702", "00000702-11"}),
    [](const auto& row) { return std::string(row.param.name); });

// Itaú's special carteiras carry the document number and the client code (Itaú CNAB 400
// Feb/2016, bar-code chapter: carteira 198).
TEST(ItauSpecialCarteira, CarriesDocumentAndClientCode) {
    Beneficiary b;
    b.agencia = QStringLiteral("0057");
    b.conta = QStringLiteral("12345");
    b.convenio = QStringLiteral("94786");
    Title t;
    t.carteira = QStringLiteral("198");
    t.nossoNumero = QStringLiteral("12345678");
    t.numeroDocumento = QStringLiteral("1108954");
    EXPECT_EQ(BankLayout::of(BankKind::cobItau).freeField(b, t), QStringLiteral("1981234567811089549478610"));
}

// Itaú carteiras 126, 131, 146, 150 and 168 leave agência and conta out of the DAC, whether the
// carteira is written with three digits or more.
TEST(ItauShortDacCarteira, LeavesTheAccountOut) {
    Beneficiary b;
    b.agencia = QStringLiteral("0057");
    b.conta = QStringLiteral("12345");
    Title t;
    t.nossoNumero = QStringLiteral("12345678");
    const BankLayout& itau = BankLayout::of(BankKind::cobItau);
    for (const char* carteira : {"126", "0126"}) {
        t.carteira = QString::fromLatin1(carteira);
        // mod10 of "12612345678" alone
        EXPECT_EQ(itau.nossoNumeroDigit(b, t), QStringLiteral("5")) << carteira;
    }
    t.carteira = QStringLiteral("110");
    EXPECT_EQ(itau.nossoNumeroDigit(b, t), QStringLiteral("8"));
}

// Banco do Brasil agência and conta digits (same manual): X stands for 10.
TEST(BancoDoBrasilAccountDigit, UsesTheModulo11OfTheBank) {
    EXPECT_EQ(varnelo::boleto::BancoDoBrasilLayout::digitOf(QStringLiteral("4042")), QStringLiteral("8"));
    EXPECT_EQ(varnelo::boleto::BancoDoBrasilLayout::digitOf(QStringLiteral("00061900")), QStringLiteral("0"));
    EXPECT_EQ(varnelo::boleto::BancoDoBrasilLayout::digitOf(QStringLiteral("0719")), QStringLiteral("6"));
    EXPECT_EQ(varnelo::boleto::BancoDoBrasilLayout::digitOf(QStringLiteral("00001448")), QStringLiteral("6"));
}

} // namespace
