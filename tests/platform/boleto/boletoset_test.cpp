// What the boleto window relies on: the refusals and their messages, the stored key of a title,
// and, for every bank, a current title whose digitable line re-assembles into its bar code.

#include "platform/boleto/bankkind.h"
#include "platform/boleto/barcode.h"
#include "platform/boleto/boletoerror.h"
#include "platform/boleto/boletoset.h"
#include "platform/boleto/issuingresponsibility.h"
#include "platform/boleto/personkind.h"
#include "tests/platform/text/qstringprinter.h"

#include <functional>
#include <gtest/gtest.h>

using namespace varnelo::boleto;
using varnelo::text::Decimal;

namespace {

// An account each bank takes, and a title due on `due`.
struct Account {
    // Names the generated test too, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    BankKind kind;
    const char* agencia;
    // For Sicredi this carries the posto: clearing it is refused below with "falta posto".
    const char* agenciaDigito;
    const char* conta;
    // The code the bank assigned. For Banco do Brasil its length selects the layout, hence
    // separate rows for 4, 6 and 7 digits; Bradesco and Itaú leave it empty.
    const char* convenio;
    // The operation for SICOB. For Banco do Brasil with a six-digit convênio, 21 raises the limit
    // from 5 to 17 digits.
    const char* modalidade;
    // Goes into the title, not into the beneficiary: titleFor copies it, setFor leaves it out.
    const char* carteira;
    // Counts the digits a caller may supply, not the length of the finished number: with convênio
    // 1474166 the bank's 17 digits are those 7 plus 10 supplied ones.
    int maxNossoNumero;
};

void PrintTo(const Account& a, std::ostream* os) {
    *os << a.name;
}

// Tests below pick rows by index, such as 10 for Itaú and 12 for Sicredi, so a new row belongs at
// the end.
const Account kAccounts[] = {
    {"bb_convenio4", BankKind::cobBancoDoBrasil, "1606", "", "06809350", "1234", "", "17", 7},
    {"bb_convenio6", BankKind::cobBancoDoBrasil, "1606", "", "06809350", "050094", "", "31", 5},
    {"bb_convenio6_free", BankKind::cobBancoDoBrasil, "1606", "", "06809350", "050094", "21", "16", 17},
    {"bb_convenio7", BankKind::cobBancoDoBrasil, "1606", "", "06809350", "1474166", "", "17", 10},
    {"santander", BankKind::cobSantander, "3857", "", "13000385", "0282033", "", "101", 12},
    {"caixa_sigcb", BankKind::cobCaixaEconomica, "1234", "", "1", "005507", "", "SR", 15},
    {"caixa_sigcb_code7", BankKind::cobCaixaEconomica, "1234", "", "1", "1100050", "", "RG", 15},
    {"caixa_sicob_sr", BankKind::cobCaixaSicob, "0012", "", "1", "00000012", "870", "SR", 8},
    {"caixa_sicob_cr", BankKind::cobCaixaSicob, "0012", "", "1", "00000012", "870", "CR", 9},
    {"bradesco", BankKind::cobBradesco, "1172", "", "0403005", "", "", "09", 11},
    {"itau", BankKind::cobItau, "0057", "", "12345", "", "", "109", 8},
    {"mercantil", BankKind::cobBancoMercantil, "0165", "", "1", "000025179", "", "", 10},
    {"sicredi", BankKind::cobSicred, "0165", "02", "1", "00623", "", "1", 5},
    {"sicoob", BankKind::cobBancoob, "4327", "", "1", "229385", "01", "1", 7},
    {"banrisul", BankKind::cobBanrisul, "1102", "", "1", "9000150", "", "1", 8},
};

// Builds a complete beneficiary with an empty title list, so a test can spoil one thing and know
// what caused the refusal.
BoletoSet setFor(const Account& a) {
    BoletoSet set;
    set.setBankKind(a.kind);
    Beneficiary& b = set.beneficiary();
    b.nome = QStringLiteral("Distribuidora Exemplo Ltda");
    b.cnpjCpf = QStringLiteral("11222333000181");
    b.agencia = QString::fromLatin1(a.agencia);
    b.agenciaDigito = QString::fromLatin1(a.agenciaDigito);
    b.conta = QString::fromLatin1(a.conta);
    b.contaDigito = QStringLiteral("1");
    b.convenio = QString::fromLatin1(a.convenio);
    b.modalidade = QString::fromLatin1(a.modalidade);
    return set;
}

// The document and processing dates are fixed, so the codes depend on the arguments alone and not
// on the day the test runs.
Title titleFor(const Account& a, const QString& nossoNumero, const QDate& due) {
    Title t;
    t.carteira = QString::fromLatin1(a.carteira);
    t.nossoNumero = nossoNumero;
    // right(7) keeps a shorter number whole: "321" stays as it is, while seventeen sevens become
    // seven.
    t.numeroDocumento = nossoNumero.right(7);
    t.vencimento = due;
    t.dataDocumento = t.dataProcessamento = QDate(2026, 12, 24);
    // With four decimals, as the window hands it; the bar code should carry 0000123456.
    t.valorDocumento = Decimal::parse(u"1234.5600");
    return t;
}

// Returns the refusal's text, or a marker that matches no expected message when nothing is thrown,
// so a missing refusal shows up readably in the failed comparison. Other exception types pass
// through and fail the test.
QString messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const BoletoError& e) {
        return e.message();
    }
    return QStringLiteral("(no refusal)");
}

// Each TEST_P on this fixture runs once for every row of kAccounts.
class EveryBank : public ::testing::TestWithParam<Account> {};

// The payer's bank reads the line back as digits 1–4, 33, 34–47, 5–9, 11–20 and 22–31; the factor
// and the amount stand in positions 6–19 of the bar code.
TEST_P(EveryBank, LineReassemblesIntoTheBarcode) {
    const Account& a = GetParam();
    const BoletoSet set = setFor(a);
    // The last day of the first factor cycle (9999), the restart day (1000) and a day well inside
    // the second cycle (1701).
    for (const QDate& due : {QDate(2025, 2, 21), QDate(2025, 2, 22), QDate(2027, 1, 24)}) {
        const TitleCodes codes = set.codes(titleFor(a, QStringLiteral("321"), due));
        const QString& l = codes.digitableLine;
        // The slices below count on this length, so a line of another size stops the test here.
        ASSERT_EQ(l.size(), 47);
        // mid counts from 0, so mid(32, 1) is digit 33. Digits 10, 21 and 32 are the field digits
        // and are left out; the slices add up to 4 + 1 + 14 + 5 + 10 + 10 = 44.
        const QString reassembled =
            l.mid(0, 4) + l.mid(32, 1) + l.mid(33, 14) + l.mid(4, 5) + l.mid(10, 10) + l.mid(21, 10);
        EXPECT_EQ(reassembled, codes.barcode) << due.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(codes.barcode.mid(5, 4), QString::number(dueDateFactor(due)));
        EXPECT_EQ(codes.barcode.mid(9, 10), QStringLiteral("0000123456"));
        EXPECT_EQ(codes.barcode.left(3), codes.bankCodeWithDigit.left(3));
        EXPECT_EQ(QString(codes.digitableLinePrinted).remove(u'.').remove(u' '), l);
        EXPECT_EQ(codes.nossoNumeroPrinted, codes.nossoNumero + u'-' + codes.nossoNumeroDigit);
    }
    EXPECT_EQ(set.codes(titleFor(a, QStringLiteral("321"), QDate(2025, 2, 22))).factor, 1000);
}

TEST_P(EveryBank, RefusesANossoNumeroLongerThanTheBankAllows) {
    const Account& a = GetParam();
    const BoletoSet set = setFor(a);
    const QDate due(2027, 1, 24);
    // Sevens, because leading zeros would not count. For Itaú eight of them pass and nine are
    // refused, and the message must name the 8.
    EXPECT_NO_THROW(set.codes(titleFor(a, QString(a.maxNossoNumero, u'7'), due)));
    // Leading zeros are not digits of the number.
    EXPECT_NO_THROW(set.codes(titleFor(a, u'0' + QString(a.maxNossoNumero, u'7'), due)));
    const QString message =
        messageOf([&] { set.codes(titleFor(a, QString(a.maxNossoNumero + 1, u'7'), due)); });
    EXPECT_TRUE(message.contains(QStringLiteral("Tamanho máximo do nosso número")) &&
                message.contains(QString::number(a.maxNossoNumero)))
        << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Accounts, EveryBank, ::testing::ValuesIn(kAccounts),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(BoletoSetRefusal, NoBank) {
    BoletoSet set = setFor(kAccounts[0]);
    set.setBankKind(BankKind::cobNenhum);
    // With a title in the list, the missing bank is the only reason left for a refusal.
    set.addTitle(titleFor(kAccounts[0], QStringLiteral("1"), QDate(2027, 1, 1)));
    EXPECT_EQ(messageOf([&] { set.checkReady(); }),
              QStringLiteral("Banco não informado: escolha o banco do cedente."));
    // codes refuses by itself, so a caller that skips checkReady gets the same message.
    EXPECT_EQ(messageOf([&] { set.codes(set.titles().first()); }),
              QStringLiteral("Banco não informado: escolha o banco do cedente."));
}

TEST(BoletoSetRefusal, EmptyList) {
    BoletoSet set = setFor(kAccounts[0]);
    EXPECT_EQ(messageOf([&] { set.checkReady(); }), QStringLiteral("Nenhum título na lista de boletos."));
    // Only checkReady looks at the list; codes takes a title that was never added, as the tests
    // above do.
    set.addTitle(titleFor(kAccounts[0], QStringLiteral("1"), QDate(2027, 1, 1)));
    EXPECT_NO_THROW(set.checkReady());
    set.clearTitles();
    EXPECT_THROW(set.checkReady(), BoletoError);
}

// Missing account data names what is missing; a bank-assigned code the layout needs counts too.
TEST(BoletoSetRefusal, IncompleteBeneficiary) {
    struct Case {
        const char* name;
        // Index of the row in kAccounts that is complete before `spoil` changes it.
        int account;
        std::function<void(Beneficiary&)> spoil;
        const char* expected;
    };
    // The second row clears two items to show that one message names both. In the last row the
    // seven digits are not the trouble, since 1100050 is accepted among the accounts above; it is
    // the value 1050000 that falls between the ranges.
    const Case cases[] = {
        {"no_name", 0, [](Beneficiary& b) { b.nome.clear(); }, "falta nome"},
        {"no_document_nor_agency", 4, [](Beneficiary& b) { b.cnpjCpf = b.agencia = QString(); },
         "falta CNPJ/CPF, agência"},
        {"bb_no_convenio", 0, [](Beneficiary& b) { b.convenio.clear(); }, "falta o convênio"},
        {"bb_convenio5", 0, [](Beneficiary& b) { b.convenio = QStringLiteral("12345"); },
         "4, 6, 7 ou 8 dígitos"},
        {"santander_no_code", 4, [](Beneficiary& b) { b.convenio.clear(); }, "falta código do beneficiário"},
        {"sicob_no_operation", 7, [](Beneficiary& b) { b.modalidade.clear(); }, "falta operação"},
        {"sicredi_no_posto", 12, [](Beneficiary& b) { b.agenciaDigito.clear(); }, "falta posto"},
        {"itau_long_account", 10, [](Beneficiary& b) { b.conta = QStringLiteral("123456"); },
         "Conta '123456' tem mais de 5 dígitos"},
        {"caixa_code_gap", 5, [](Beneficiary& b) { b.convenio = QStringLiteral("1050000"); },
         "fora das faixas da Caixa"},
    };
    for (const Case& c : cases) {
        BoletoSet set = setFor(kAccounts[c.account]);
        c.spoil(set.beneficiary());
        set.addTitle(titleFor(kAccounts[c.account], QStringLiteral("1"), QDate(2027, 1, 1)));
        const QString ready = messageOf([&] { set.checkReady(); });
        EXPECT_TRUE(ready.contains(QString::fromUtf8(c.expected))) << c.name << ": " << ready.toStdString();
        // The same gap must stop codes too, so that no bar code is built from incomplete account
        // data.
        EXPECT_THROW(set.codes(set.titles().first()), BoletoError) << c.name;
    }
}

TEST(BoletoSetRefusal, TitleTheBarcodeCannotHold) {
    const Account& a = kAccounts[10];
    const BoletoSet set = setFor(a);
    // One centavo above the largest amount that fits, so it would need eleven digits.
    Title big = titleFor(a, QStringLiteral("1"), QDate(2027, 1, 1));
    big.valorDocumento = Decimal::parse(u"100000000.00");
    EXPECT_TRUE(messageOf([&] { set.codes(big); }).contains(QStringLiteral("não cabe no código de barras")));
    // Due before 03/07/2000, the first day that has a factor.
    const Title old = titleFor(a, QStringLiteral("1"), QDate(2000, 1, 1));
    EXPECT_TRUE(messageOf([&] { set.codes(old); }).contains(QStringLiteral("fator de vencimento")));
    const Title letters = titleFor(a, QStringLiteral("12A"), QDate(2027, 1, 1));
    EXPECT_EQ(messageOf([&] { set.codes(letters); }),
              QStringLiteral("Nosso número '12A' inválido: informe só dígitos."));
    // Same account and number as the accepted titles; only the carteira changes, from 109 to 999.
    Title carteira = titleFor(a, QStringLiteral("1"), QDate(2027, 1, 1));
    carteira.carteira = QStringLiteral("999");
    EXPECT_TRUE(
        messageOf([&] { set.codes(carteira); }).startsWith(QStringLiteral("Carteira '999' não suportada")));
}

// Banco do Brasil prints its 17-digit numbers without a digit; the stored key keeps one.
TEST(NossoNumeroOnTheSlip, LeavesOutTheDigitOnlyWhereTheBankDoes) {
    // Convênio 1474166 followed by 328 padded to ten places gives the 17 digits; the digit 4
    // appears only in the stored key.
    const TitleCodes seventeen =
        setFor(kAccounts[3]).codes(titleFor(kAccounts[3], QStringLiteral("328"), QDate(2027, 1, 1)));
    EXPECT_EQ(seventeen.nossoNumeroSlip, QStringLiteral("14741660000000328"));
    EXPECT_EQ(seventeen.nossoNumeroPrinted, QStringLiteral("14741660000000328-4"));
    // Convênio 050094 and 01448 make eleven digits, and at this length the slip keeps the digit.
    const TitleCodes eleven =
        setFor(kAccounts[1]).codes(titleFor(kAccounts[1], QStringLiteral("1448"), QDate(2027, 1, 1)));
    EXPECT_EQ(eleven.nossoNumeroSlip, QStringLiteral("05009401448-1"));
}

// Sicredi numbers titles by the year they are issued in, not the year they fall due.
TEST(Sicredi, TakesTheYearOfProcessing) {
    const Account& a = kAccounts[12];
    const BoletoSet set = setFor(a);
    Title t = titleFor(a, QStringLiteral("5"), QDate(2027, 1, 10));
    // Processed in December 2026 and due in January 2027: the number must start with 26, so taking
    // the due date's year would show at once.
    t.dataProcessamento = QDate(2026, 12, 20);
    EXPECT_TRUE(set.codes(t).nossoNumero.startsWith(QStringLiteral("26/2")));
    // Both dates are emptied, so neither offers a usable year and the title is refused instead of
    // being numbered for 1899.
    t.dataProcessamento = t.dataDocumento = QDate(1899, 12, 30); // the host's empty date
    EXPECT_TRUE(messageOf([&] { set.codes(t); }).contains(QStringLiteral("Data de processamento")));
}

TEST(StoredCodes, MapToTheirKinds) {
    EXPECT_EQ(bankKindFromCode(0), BankKind::cobNenhum);
    EXPECT_EQ(bankKindFromCode(6), BankKind::cobItau);
    EXPECT_EQ(bankKindFromCode(10), BankKind::cobBanrisul);
    EXPECT_EQ(bankKindFromCode(11), BankKind::cobBancoDoBrasil);
    // A negative code is not refused: it gives Banco do Brasil, as 11 does, while 0 stands for no
    // bank. In the same way 7 gives tbCliEmite and 5 gives pJuridica below.
    EXPECT_EQ(bankKindFromCode(-1), BankKind::cobBancoDoBrasil);
    EXPECT_EQ(issuingResponsibilityFromCode(0), IssuingResponsibility::tbBancoEmite);
    EXPECT_EQ(issuingResponsibilityFromCode(1), IssuingResponsibility::tbBancoNaoReemite);
    EXPECT_EQ(issuingResponsibilityFromCode(2), IssuingResponsibility::tbBancoReemite);
    EXPECT_EQ(issuingResponsibilityFromCode(3), IssuingResponsibility::tbCliEmite);
    EXPECT_EQ(issuingResponsibilityFromCode(7), IssuingResponsibility::tbCliEmite);
    EXPECT_EQ(personKindFromCode(0), PersonKind::pFisica);
    EXPECT_EQ(personKindFromCode(1), PersonKind::pJuridica);
    EXPECT_EQ(personKindFromCode(5), PersonKind::pJuridica);
    BankKind kind{};
    // The result tells whether the name is known and `kind` receives the value, so it is read only
    // after this check.
    ASSERT_TRUE(bankKindFromName(QStringLiteral("cobSicred"), kind));
    EXPECT_EQ(kind, BankKind::cobSicred);
    // Unlike a stored code, an unknown name has no default and is reported as false.
    EXPECT_FALSE(bankKindFromName(QStringLiteral("cobOutro"), kind));
}

} // namespace
