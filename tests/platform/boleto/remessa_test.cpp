// CNAB 240 remittance files per bank, read back by a reader of positions of their own (not the
// writer's code) and checked field by field against the positions of each bank's manual: the
// "Layout Padrão FEBRABAN 240" and the particularities of BB (Aug 2017), Santander H7815, Caixa
// SIGCB MO 67118, Bradesco 4008-524-0339, Itaú Cobrança 240, Sicredi (Aug 2019), Sicoob and
// Banrisul. The nosso número of each case is the worked example of that bank's manual.

#include "platform/boleto/boletoerror.h"
#include "platform/boleto/boletoset.h"
#include "platform/boleto/cnab240writer.h"
#include "platform/boleto/remessafile.h"
#include "tests/platform/text/qstringprinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace varnelo::boleto;
using varnelo::text::Decimal;

namespace {

// Records of the file named by index: 0 file header, 1 batch header, 2-4 P Q R of the first
// title, 5-6 P Q of the second, 7 batch trailer, 8 file trailer.
enum Rec { FH = 0, BH = 1, P1 = 2, Q1 = 3, R1 = 4, P2 = 5, Q2 = 6, BT = 7, FT = 8 };

// One expected slice of a record. `record` is a Rec index into the nine records of the two-title
// file; `from` and `to` are positions as the manuals count them, starting at 1 with both ends
// included. `expected` must therefore hold exactly to - from + 1 characters, padding included:
// {P1, 221, 223, "110"} has three.
struct Field {
    int record;
    int from;
    int to;
    QString expected;
};

// One bank's input and what its file must contain. `fields` lists what is particular to the bank;
// commonFields() supplies the rest, and both lists are checked against the same file, so a
// position named in both has to satisfy both.
struct BankCase {
    const char* name;
    BankKind kind;
    Beneficiary beneficiary;
    QString carteira;
    QString nossoNumero; // the beneficiary's sequence of the first title
    // Left null except for Sicredi, whose nosso número takes its two year digits from this date.
    QDate processing;
    QString fileName;
    std::vector<Field> fields;
};

// Turns the manuals' positions into an offset and a length: 221 to 223 becomes mid(220, 3). A
// record that is too short would give a shorter string, so the comparison fails without reading
// outside the record.
QString pos(const QString& record, int from, int to) {
    return record.mid(from - 1, to - from + 1);
}

QString blanks(int n) {
    return QString(n, u' ');
}

// Builds the beneficiary the bank cases share, varying only the account data. The accents in the
// name and the punctuation in the CNPJ are deliberate input: the file must come out in plain
// ASCII, and Santander's header expects the document as 011222333000181, digits only and padded to
// 15.
Beneficiary account(const char* agencia, const char* agenciaDv, const char* conta, const char* contaDv,
                    const char* convenio, const char* modalidade = "") {
    Beneficiary b;
    b.nome = QStringLiteral("Distribuidora Ação Ltda");
    b.cnpjCpf = QStringLiteral("11.222.333/0001-81");
    b.tipoInscricao = PersonKind::pJuridica;
    b.agencia = QString::fromLatin1(agencia);
    b.agenciaDigito = QString::fromLatin1(agenciaDv);
    b.conta = QString::fromLatin1(conta);
    b.contaDigito = QString::fromLatin1(contaDv);
    b.convenio = QString::fromLatin1(convenio);
    b.modalidade = QString::fromLatin1(modalidade);
    return b;
}

// Builds the two titles of the test file. With the flag set, the title has the bank's own nosso
// número, interest, fine, protest and message, which calls for an R record; without it, the number
// is 3, the amount 10.00 and there are only P and Q. The Rec indexes and the expected totals
// depend on this difference.
Title title(const BankCase& c, const QString& number, bool withFineAndMessage) {
    Title t;
    t.vencimento = QDate(2027, 1, 25);
    t.dataDocumento = QDate(2026, 12, 24);
    t.dataProcessamento = c.processing;
    t.numeroDocumento = number;
    t.especieDoc = QStringLiteral("DM");
    t.carteira = c.carteira;
    t.nossoNumero = withFineAndMessage ? c.nossoNumero : QStringLiteral("3");
    // Four decimals are given so that the reduction to cents is tested too: 123.4550 must be
    // written as 12346 cents and 10.0000 as 1000. Together they make the 13346 that Caixa and Itaú
    // expect in the batch trailer.
    t.valorDocumento = Decimal::parse(withFineAndMessage ? u"123.4550" : u"10.0000");
    t.sacado.nomeSacado = QStringLiteral("José Conceição");
    t.sacado.cnpjCpf = QStringLiteral("12345678909");
    t.sacado.logradouro = QStringLiteral("Rua das Acácias");
    t.sacado.numero = QStringLiteral("10");
    t.sacado.bairro = QStringLiteral("Centro");
    t.sacado.cidade = QStringLiteral("São Paulo");
    t.sacado.uf = QStringLiteral("SP");
    t.sacado.cep = QStringLiteral("01001-000");
    if (withFineAndMessage) {
        t.valorMoraJuros = Decimal::parse(u"0.1200");
        // One day after the due date. Most banks expect this date in the P record, but the Sicoob
        // case expects the due date itself, 25012027, so the two dates have to stay different for
        // the check to tell them apart.
        t.dataMoraJuros = QDate(2027, 1, 26);
        t.percentualMulta = Decimal::parse(u"2.0000");
        // The file carries a number of days, not this date: 25 January to 4 February is 10 days,
        // expected as code 1 followed by 10, "110" at positions 221-223.
        t.dataProtesto = QDate(2027, 2, 4); // 10 days after the due date
        t.mensagem = QStringList{QStringLiteral("Título sujeito a protesto"),
                                 QStringLiteral("Não receber após 30 dias")};
    }
    return t;
}

// A fixed clock for the writer. It sets the day in the file names (2512 in cb251201.rem, D25 in
// 00623D25.CRM) and the generation date 25122026 in the file header, so changing it means changing
// those expectations.
const QDateTime kAt(QDate(2026, 12, 25), QTime(6, 30, 15));

// Builds the bank cases afresh on each call. Banco do Brasil must stay first: readySet() takes the
// front element, and the overwrite test depends on the cb2512NN.rem names which that case
// produces.
std::vector<BankCase> cases() {
    std::vector<BankCase> out;
    // The 20 characters of the agreement are the convênio in nine digits (000050094), 0014,
    // carteira 17, modalidade 019 and two blanks. The account block is agência 01606, digit 5,
    // conta 000006809350, digit 0 and a blank. It starts at 53 in the file header, 54 in the batch
    // header and 18 in segment P.
    out.push_back({"BancoDoBrasil",
                   BankKind::cobBancoDoBrasil,
                   account("1606", "5", "06809350", "0", "050094", "019"),
                   "17",
                   "01448", // 05009401448-1, manual example
                   {},
                   "cb251201.rem",
                   {{FH, 164, 166, "083"},
                    {BH, 14, 16, "042"},
                    {FH, 33, 52, "000050094001417019  "},
                    {BH, 34, 53, "000050094001417019  "},
                    {FH, 53, 72,
                     "016065000006809350"
                     "0 "},
                    {BH, 54, 73,
                     "016065000006809350"
                     "0 "},
                    {FH, 103, 132, "BANCO DO BRASIL S.A.          "},
                    {P1, 18, 37,
                     "016065000006809350"
                     "0 "},
                    {P1, 38, 57, "050094014481        "},
                    {P1, 58, 58, "7"},
                    {P1, 224, 227, "0000"},
                    {Q1, 34, 73, "JOSE CONCEICAO" + blanks(26)}}});
    // Departs furthest from the common layout: the transmission code identifies the client in both
    // headers, the account is written twice in segment P, and the batch trailer is blank from 24
    // on, with no totals. The nosso número is 12 digits plus its check digit, 566612457800 and 2,
    // in positions 45-57.
    out.push_back({"Santander",
                   BankKind::cobSantander,
                   [] {
                       // account() has no parameter for the transmission code, so a lambda run on
                       // the spot fills it in while the case stays a single expression.
                       Beneficiary b = account("3333", "1", "13000123", "4", "0282033");
                       b.codigoTransmissao = QStringLiteral("333300000282033");
                       return b;
                   }(),
                   "101",
                   "566612457800", // DV 2, manual example
                   {},
                   "cb251201.rem",
                   {{FH, 9, 16, blanks(8)},
                    {FH, 17, 17, "2"},
                    {FH, 18, 32, "011222333000181"},
                    {FH, 33, 47, "333300000282033"},
                    {FH, 48, 72, blanks(25)},
                    {FH, 152, 157, blanks(6)},
                    {FH, 164, 166, "040"},
                    {FH, 167, 240, blanks(74)},
                    {BH, 14, 16, "030"},
                    {BH, 34, 53, blanks(20)},
                    {BH, 54, 68, "333300000282033"},
                    {BH, 200, 240, blanks(41)},
                    {P1, 18, 21, "3333"},
                    {P1, 22, 22, "1"},
                    {P1, 23, 31, "013000123"},
                    {P1, 32, 32, "4"},
                    {P1, 33, 41, "013000123"},
                    {P1, 42, 42, "4"},
                    {P1, 43, 44, "  "},
                    {P1, 45, 57, "5666124578002"},
                    {P1, 58, 58, "5"},
                    {P1, 61, 62, "  "},
                    {P1, 221, 223, "110"},
                    {P2, 221, 223, "000"},
                    {P1, 225, 225, "0"},
                    {P1, 228, 229, "00"},
                    {P1, 230, 240, blanks(11)},
                    {Q1, 210, 221, "000000000000"},
                    {R1, 42, 65, blanks(24)},
                    {R1, 180, 240, blanks(61)},
                    {BT, 24, 240, blanks(217)},
                    {FT, 30, 240, blanks(211)}}});
    // The convênio 005507 stands where other banks put the account, and the conta 5678 appears in
    // none of the checked fields. The nosso número is split into its prefix 14 and 15 digits. The
    // batch trailer carries the count of titles, 2, and their sum in cents, 13346.
    out.push_back({"CaixaSigcb",
                   BankKind::cobCaixaEconomica,
                   account("1234", "0", "5678", "9", "005507"),
                   "RG",
                   "19", // 14000000000000019, DV 7 in the manual
                   {},
                   "cb251201.rem",
                   {{FH, 33, 52, QString(20, u'0')},
                    {FH, 53, 57, "01234"},
                    {FH, 58, 58, "0"},
                    {FH, 59, 64, "005507"},
                    {FH, 65, 72, "00000000"},
                    {FH, 164, 166, "101"},
                    {FH, 167, 171, "00000"},
                    {FH, 192, 211, "REMESSA-PRODUCAO    "},
                    {BH, 12, 13, "00"},
                    {BH, 14, 16, "060"},
                    {BH, 34, 39, "005507"},
                    {BH, 40, 53, QString(14, u'0')},
                    {BH, 54, 58, "01234"},
                    {BH, 60, 65, "005507"},
                    {BH, 66, 73, "00000000"},
                    {BH, 184, 191, "00000001"},
                    {P1, 18, 22, "01234"},
                    {P1, 24, 29, "005507"},
                    {P1, 30, 40, QString(11, u'0')},
                    {P1, 41, 42, "14"},
                    {P1, 43, 57, "000000000000019"},
                    {P1, 60, 60, "2"},
                    {P1, 61, 62, "20"},
                    {P1, 63, 73, "1001       "},
                    {P1, 74, 77, blanks(4)},
                    {P1, 106, 106, "0"},
                    {R1, 180, 240, blanks(61)},
                    {BT, 24, 29, "000002"},
                    {BT, 30, 46, "00000000000013346"},
                    {BT, 93, 123, blanks(31)},
                    {FT, 30, 35, blanks(6)}}});
    // The convênio is padded on the left with zeros to 20 positions, where Banrisul and Mercantil
    // pad on the right with blanks. The 20 positions of the nosso número are carteira 006, five
    // zeros, the number in 11 digits and the digit 5. The file name is in capitals.
    out.push_back({"Bradesco",
                   BankKind::cobBradesco,
                   account("1172", "0", "0403005", "2", "4321"),
                   "06",
                   "75896452", // 06/00075896452-5, manual example
                   {},
                   "CB251201.REM",
                   {{FH, 33, 52, "00000000000000004321"},
                    {FH, 164, 166, "084"},
                    {FH, 167, 171, "06250"},
                    {BH, 14, 16, "042"},
                    {BH, 34, 53, "00000000000000004321"},
                    {P1, 38, 40, "006"},
                    {P1, 41, 45, "00000"},
                    {P1, 46, 56, "00075896452"},
                    {P1, 57, 57, "5"}}});
    // The account block is cut differently: a zero, agência 0057, a blank, seven zeros, conta
    // 12345, a blank and the digit 7, making the same 20 positions. The document number has 10
    // positions instead of 15, and the second message is not printed in segment R, whose positions
    // 140-199 must be blank.
    out.push_back({"Itau",
                   BankKind::cobItau,
                   account("0057", "", "12345", "7", ""),
                   "110",
                   "12345678", // 110/12345678-8, manual example
                   {},
                   "cb251201.rem",
                   {{FH, 33, 52, blanks(20)},
                    {FH, 53, 53, "0"},
                    {FH, 54, 57, "0057"},
                    {FH, 58, 58, " "},
                    {FH, 59, 65, "0000000"},
                    {FH, 66, 70, "12345"},
                    {FH, 71, 71, " "},
                    {FH, 72, 72, "7"},
                    {FH, 164, 166, "040"},
                    {FH, 167, 171, "00000"},
                    {FH, 226, 228, "000"},
                    {BH, 12, 13, "00"},
                    {BH, 14, 16, "030"},
                    {BH, 54, 54, "0"},
                    {BH, 55, 58, "0057"},
                    {BH, 60, 66, "0000000"},
                    {BH, 67, 71, "12345"},
                    {BH, 73, 73, "7"},
                    {P1, 18, 18, "0"},
                    {P1, 19, 22, "0057"},
                    {P1, 24, 30, "0000000"},
                    {P1, 31, 35, "12345"},
                    {P1, 37, 37, "7"},
                    {P1, 38, 40, "110"},
                    {P1, 41, 48, "12345678"},
                    {P1, 49, 49, "8"},
                    {P1, 50, 57, blanks(8)},
                    {P1, 58, 62, "00000"},
                    {P1, 63, 72, "1001      "},
                    {P1, 107, 108, "01"},
                    {P1, 118, 118, "0"},
                    {P1, 142, 142, "0"},
                    {P1, 224, 239, QString(16, u'0')},
                    {Q1, 34, 73, "JOSE CONCEICAO" + blanks(26)},
                    {R1, 140, 199, blanks(60)},
                    {BT, 24, 29, "000002"},
                    {BT, 30, 46, "00000000000013346"}}});
    // The carteira is empty, so the nosso número field holds only the sequence in ten digits and
    // its check digit: 82475 becomes 0000082475 and 4, then nine blanks.
    out.push_back({"Mercantil",
                   BankKind::cobBancoMercantil,
                   account("0165", "3", "1234567", "8", "000025179"),
                   "",
                   "82475", // 0000082475-4
                   {},
                   "cb251201.rem",
                   {{FH, 33, 52, "000025179           "},
                    {FH, 53, 72,
                     "001653000001234567"
                     "8 "},
                    {FH, 164, 166, "103"},
                    {BH, 14, 16, "060"},
                    {P1, 38, 57, "00000824754         "},
                    {P1, 58, 58, "1"}}});
    // Positions 59-70 of the header hold the convênio 00623 padded to 12 digits, not the conta
    // 12345, and position 58 is blank although the beneficiary has "02" as agência digit. The
    // nosso número 072000031 reads as year 07, then 2, the sequence 00003 and the check digit 1;
    // the 07 is why this case sets a processing date.
    out.push_back({"Sicredi",
                   BankKind::cobSicred,
                   account("0165", "02", "12345", "6", "00623"),
                   "1",
                   "00003", // 07/200003-1, manual example
                   QDate(2007, 12, 20),
                   "00623D25.CRM",
                   {{FH, 33, 52, blanks(20)},
                    {FH, 53, 57, "00165"},
                    {FH, 58, 58, " "},
                    {FH, 59, 70, "000000000623"},
                    {FH, 71, 71, "6"},
                    {FH, 164, 166, "081"},
                    {FH, 167, 171, "01600"},
                    {BH, 14, 16, "040"},
                    {BH, 34, 53, blanks(20)},
                    {P1, 38, 57, "072000031           "},
                    {P1, 58, 58, "1"},
                    {P1, 106, 106, " "}}});
    // The nosso número field starts with the number and its check digit in ten positions,
    // 0000000024 for number 2 and digit 4. Interest and fine both carry the due date, 25012027,
    // and a title without interest has zeros for code and date. Position 72 of the file header is
    // 0, while its counterpart in the batch header, 73, is blank.
    out.push_back({"Sicoob",
                   BankKind::cobBancoob,
                   account("4327", "1", "123456", "0", "229385", "01"),
                   "1",
                   "2", // 0000002-4, manual example
                   {},
                   "cb251201.rem",
                   {{FH, 33, 52, blanks(20)},    {FH, 53, 57, "04327"},
                    {FH, 58, 58, "1"},           {FH, 59, 70, "000000123456"},
                    {FH, 71, 72, "00"},          {FH, 103, 132, "SICOOB" + blanks(24)},
                    {FH, 164, 166, "081"},       {FH, 167, 171, "00000"},
                    {BH, 14, 16, "040"},         {BH, 73, 73, " "},
                    {P1, 38, 47, "0000000024"},  {P1, 48, 49, "01"},
                    {P1, 50, 51, "01"},          {P1, 52, 52, "4"},
                    {P1, 53, 57, blanks(5)},     {P1, 59, 60, "0 "},
                    {P1, 118, 126, "125012027"}, {P2, 118, 126, "000000000"},
                    {P1, 224, 227, "0   "},      {R1, 66, 74, "225012027"}}});
    // The nosso número has two check digits, so 22832563 is followed by 51 and ten blanks. The
    // agência has no digit, which leaves a blank between 01102 and the conta instead of closing
    // the gap.
    out.push_back({"Banrisul",
                   BankKind::cobBanrisul,
                   account("1102", "", "9000150", "3", "9000150"),
                   "1",
                   "22832563", // 22832563-51, manual example
                   {},
                   "cb251201.240",
                   {{FH, 164, 166, "040"},
                    {FH, 167, 171, "00000"},
                    {BH, 12, 13, "00"},
                    {BH, 14, 16, "020"},
                    {BH, 34, 53, "9000150             "},
                    {FH, 53, 72,
                     "01102 000009000150"
                     "3 "},
                    {P1, 38, 57, "2283256351          "},
                    {P1, 58, 58, "1"}}});
    return out;
}

// Fields every bank keeps where the common layout puts them.
std::vector<Field> commonFields(const BankCase& c) {
    // These values follow from title(), kAt and the two-title file, so they change together. The
    // batch trailer counts 7 records: five details, the batch header and itself. The file trailer
    // counts all 9. Amounts are in cents without a separator: 0.12 of interest is 12, and the 2%
    // fine is 200.
    std::vector<Field> f = {
        {FH, 4, 8, "00000"},
        {BH, 4, 8, "00011"},
        {BT, 4, 8, "00015"},
        {FT, 4, 8, "99999"},
        {BH, 9, 11, "R01"},
        {FT, 18, 23, "000001"},
        {FT, 24, 29, "000009"},
        {BT, 18, 23, "000007"},
        {FH, 143, 151, "125122026"},
        {FH, 158, 163, "000001"},
        {P1, 16, 17, "01"},
        {P1, 78, 85, "25012027"},
        {P1, 86, 100, "000000000012346"},
        {P2, 86, 100, "000000000001000"},
        {P1, 109, 117, "N24122026"},
        {P1, 127, 141, "000000000000012"},
        {Q1, 18, 33, "1000012345678909"},
        {Q1, 74, 113, "RUA DAS ACACIAS, 10" + blanks(21)},
        {Q1, 129, 136, "01001000"},
        {Q1, 137, 153, "SAO PAULO      SP"},
        {R1, 66, 66, "2"},
        {R1, 75, 89, "000000000000200"},
        {R1, 100, 139, "TITULO SUJEITO A PROTESTO" + blanks(15)},
    };
    // Where the banks disagree, the expectation is chosen by kind or left to the bank's own list.
    // A new bank falls into the general branch of each condition below until it is excluded.
    if (c.kind == BankKind::cobItau) {
        f.push_back({P1, 118, 118, "0"}); // Itaú has no interest code
    } else {
        // One digit of code and eight of date: code 1 with the day after the due date, or with the
        // due date itself for Sicoob.
        f.push_back({P1, 118, 126, c.kind == BankKind::cobBancoob ? "125012027" : "126012027"});
        // The second title has no interest, which Sicoob writes as code 0 and the others here as
        // 3.
        f.push_back({P2, 118, 118, c.kind == BankKind::cobBancoob ? "0" : "3"});
    }
    if (c.kind != BankKind::cobSantander && c.kind != BankKind::cobItau)
        f.push_back({P1, 228, 229, "09"});
    // Santander is left out because it writes 000 for a title without protest, where the others
    // write 300; its own list checks both titles.
    if (c.kind != BankKind::cobSantander) {
        f.push_back({P1, 221, 223, "110"});
        f.push_back({P2, 221, 223, "300"});
    }
    // Itaú and Caixa divide these 15 positions differently, so their lists check the pieces.
    if (c.kind != BankKind::cobItau && c.kind != BankKind::cobCaixaEconomica)
        f.push_back({P1, 63, 77, "1001" + blanks(11)});
    // The species DM is coded 02 by these banks; the Itaú case expects 01.
    if (c.kind != BankKind::cobItau && c.kind != BankKind::cobSantander)
        f.push_back({P1, 107, 108, "02"});
    // The second message line is expected here, except for Itaú, which must leave the positions
    // blank even though the title has that line. Santander and Caixa get no check at 140-179.
    if (c.kind != BankKind::cobSantander && c.kind != BankKind::cobCaixaEconomica) {
        f.push_back({R1, 140, 179,
                     c.kind == BankKind::cobItau ? blanks(40) : "NAO RECEBER APOS 30 DIAS" + blanks(16)});
    }
    return f;
}

// Holds no state: each bank is one parameter, so a failure is reported under that bank's name.
class RemessaPerBank : public testing::TestWithParam<BankCase> {};

// Writes a remittance of two titles to a temporary folder, reads the raw bytes back and checks in
// three stages: the framing of the lines, the numbering and type of the records, then the single
// fields. The first stage uses ASSERT because the later ones index the nine records directly.
TEST_P(RemessaPerBank, FieldsSitWhereTheManualPutsThem) {
    const BankCase& c = GetParam();
    BoletoSet set;
    set.setBankKind(c.kind);
    set.setBeneficiary(c.beneficiary);
    // The order matters: the title with an R record has to come first for P1, Q1, R1, P2 and Q2 to
    // name the right records.
    set.addTitle(title(c, QStringLiteral("1001"), true));
    set.addTitle(title(c, QStringLiteral("1002"), false));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = RemessaFile::write(set, dir.path(), 1, kAt);
    EXPECT_EQ(QFileInfo(path).fileName(), c.fileName);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // The file ends with a line break, so the split leaves an empty last piece. It is checked and
    // removed before counting; otherwise nine records would count as ten.
    QList<QByteArray> lines = bytes.split('\n');
    ASSERT_TRUE(lines.last().isEmpty());
    lines.removeLast();
    ASSERT_EQ(lines.size(), 9);
    QStringList records;
    for (const QByteArray& l : lines) {
        ASSERT_TRUE(l.endsWith('\r'));
        // 240 characters plus the carriage return, which the split on the line feed leaves in
        // place.
        ASSERT_EQ(l.size(), 241);
        // Accented input has to arrive folded, as in JOSE CONCEICAO. A UTF-8 or Latin-1 accent
        // would give bytes outside this range, and UTF-8 would also shift the positions after it.
        for (char ch : l.left(240))
            ASSERT_TRUE(ch >= 0x20 && ch < 0x7f) << "not plain ASCII: " << l.constData();
        records << QString::fromLatin1(l.left(240));
    }
    const QString bank = set.layout().bankNumber();
    // One character for each record, in Rec order: the record type at position 8 and, for the five
    // details, the segment letter at position 14. The blanks in `segments` stand for headers and
    // trailers and are not compared.
    const char* types = "013333359";
    const char* segments = "  PQRPQ  ";
    for (int i = 0; i < records.size(); ++i) {
        EXPECT_EQ(pos(records[i], 1, 3), bank) << "record " << i;
        EXPECT_EQ(records[i].at(7), QLatin1Char(types[i])) << "record " << i;
        if (types[i] == '3') {
            // Details are numbered from 1 within the batch, and the first one is record 2, hence i
            // - 1: record 2 is 00001 and record 6 is 00005.
            EXPECT_EQ(pos(records[i], 9, 13), QString::number(i - 1).rightJustified(5, u'0'))
                << "record " << i;
            EXPECT_EQ(records[i].at(13), QLatin1Char(segments[i])) << "record " << i;
        }
    }
    std::vector<Field> fields = commonFields(c);
    fields.insert(fields.end(), c.fields.begin(), c.fields.end());
    // EXPECT lets the loop go on, so one run lists every wrong field of the bank with its
    // positions.
    for (const Field& f : fields) {
        EXPECT_EQ(pos(records[f.record], f.from, f.to), f.expected)
            << "record " << f.record << " positions " << f.from << "-" << f.to;
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores, as Google Test requires.
INSTANTIATE_TEST_SUITE_P(Banks, RemessaPerBank, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<BankCase>& p) { return std::string(p.param.name); });

// A set that can be written as it stands: Banco do Brasil with one complete title. The tests below
// start from it and alter one thing, so that a refusal can be put down to that change.
BoletoSet readySet() {
    const BankCase c = cases().front();
    BoletoSet set;
    set.setBankKind(c.kind);
    set.setBeneficiary(c.beneficiary);
    set.addTitle(title(c, QStringLiteral("1001"), true));
    return set;
}

// Each case spoils one thing in a valid set. The write must throw BoletoError with a message
// containing the given text, and must leave the folder empty.
TEST(Remessa, Refusals) {
    struct Case {
        const char* name;
        std::function<void(BoletoSet&)> change;
        QString message;
    };
    // Caixa SICOB is in the list because it has a layout for bar codes but no remittance file.
    const std::vector<Case> refusals = {
        {"no bank", [](BoletoSet& s) { s.setBankKind(BankKind::cobNenhum); }, "Banco não informado"},
        {"empty list", [](BoletoSet& s) { s.clearTitles(); }, "Nenhum título"},
        {"no beneficiary name", [](BoletoSet& s) { s.beneficiary().nome.clear(); },
         "Dados do cedente incompletos"},
        {"Caixa SICOB", [](BoletoSet& s) { s.setBankKind(BankKind::cobCaixaSicob); }, "Caixa SICOB"},
        {"payer postal code too long",
         [](BoletoSet& s) {
             // The title is copied out, changed and added again. The copy has to be made before
             // clearTitles(), which empties the list it comes from.
             Title t = s.titles().first();
             t.sacado.cep = QStringLiteral("123456789");
             s.clearTitles();
             s.addTitle(t);
         },
         "CEP do sacado '123456789' não cabe em 8 posições"},
        {"protest before the due date",
         [](BoletoSet& s) {
             Title t = s.titles().first();
             // Protest on the due date itself is 0 days, just below the accepted range of 1 to 99.
             t.dataProtesto = t.vencimento;
             s.clearTitles();
             s.addTitle(t);
         },
         "de 1 a 99 dias após o vencimento"},
        {"species without a code",
         [](BoletoSet& s) {
             Title t = s.titles().first();
             t.especieDoc = QStringLiteral("XX");
             s.clearTitles();
             s.addTitle(t);
         },
         "Espécie de documento 'XX'"},
        {"no payer document",
         [](BoletoSet& s) {
             Title t = s.titles().first();
             t.sacado.cnpjCpf.clear();
             s.clearTitles();
             s.addTitle(t);
         },
         "sem nome ou CPF/CNPJ do sacado"},
    };
    for (const Case& r : refusals) {
        // A fresh set for each case, so that one change does not carry over into the next and hide
        // its error.
        BoletoSet set = readySet();
        r.change(set);
        QTemporaryDir dir;
        try {
            RemessaFile::write(set, dir.path(), 1, kAt);
            // Reached only when the write did not throw. It records the failure without ending the
            // loop, so the other cases still run.
            ADD_FAILURE() << r.name << ": written";
        } catch (const BoletoError& e) {
            EXPECT_TRUE(e.message().contains(r.message)) << r.name << ": " << e.message().toStdString();
        }
        // Checked after both outcomes: a refusal must not leave an empty or half-written file
        // behind.
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << r.name << ": a refused remittance left a file";
    }
}

// Occupies the first name of the day and writes twice. The first write must move on to 02; the
// second, asked for with sequence 2, finds 02 taken by the first and must move on to 03.
TEST(Remessa, AnExistingFileIsNeverOverwritten) {
    QTemporaryDir dir;
    const BoletoSet set = readySet();
    QFile first(dir.filePath(QStringLiteral("cb251201.rem")));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    first.write("an earlier remittance\r\n");
    // Closing flushes the text to disk before the writer looks at the folder, and lets the same
    // QFile be reopened for reading at the end.
    first.close();

    EXPECT_EQ(QFileInfo(RemessaFile::write(set, dir.path(), 1, kAt)).fileName(),
              QStringLiteral("cb251202.rem"));
    EXPECT_EQ(QFileInfo(RemessaFile::write(set, dir.path(), 2, kAt)).fileName(),
              QStringLiteral("cb251203.rem"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("an earlier remittance\r\n"));
}

// Sicredi's names have room for only ten files a day: CRM, then RM2 to RM9, then RM0. Each write
// takes the next free name, so the loop fills them in this order and the eleventh write has to be
// refused.
TEST(Remessa, RefusedWhenEveryNameOfTheDayIsTaken) {
    BankCase sicredi;
    for (const BankCase& c : cases()) {
        // Found by kind, so the test does not depend on where Sicredi stands in cases().
        if (c.kind == BankKind::cobSicred)
            sicredi = c;
    }
    BoletoSet set;
    set.setBankKind(sicredi.kind);
    set.setBeneficiary(sicredi.beneficiary);
    set.addTitle(title(sicredi, QStringLiteral("1"), false));
    QTemporaryDir dir;
    const QStringList expected = {"00623D25.CRM", "00623D25.RM2", "00623D25.RM3", "00623D25.RM4",
                                  "00623D25.RM5", "00623D25.RM6", "00623D25.RM7", "00623D25.RM8",
                                  "00623D25.RM9", "00623D25.RM0"};
    for (const QString& name : expected)
        EXPECT_EQ(QFileInfo(RemessaFile::write(set, dir.path(), 1, kAt)).fileName(), name);
    EXPECT_THROW(RemessaFile::write(set, dir.path(), 1, kAt), BoletoError);
    // The refused write neither added a file nor removed one of the ten.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 10);
}

// The target folder must already exist; a path that does not is refused with the same exception
// type as invalid data.
TEST(Remessa, MissingFolderIsRefused) {
    QTemporaryDir dir;
    EXPECT_THROW(RemessaFile::write(readySet(), dir.filePath(QStringLiteral("absent")), 1, kAt), BoletoError);
}

// Checks that the counts come from the records actually written, using a mix of titles with and
// without R. It calls the writer directly, with no file involved, and relies on the same nosso
// número being accepted more than once.
TEST(Remessa, TrailersCountEveryRecordOfManyTitles) {
    BoletoSet set = readySet();
    const Title withR = set.titles().first();
    Title withoutR = withR;
    // Message and fine are both removed because R carries the two of them. The interest and
    // protest that remain belong to segment P.
    withoutR.mensagem.clear();
    withoutR.percentualMulta = Decimal();
    for (int i = 0; i < 40; ++i)
        set.addTitle(i % 3 ? withoutR : withR);
    const QStringList records = Cnab240Writer(set).records(7, kAt);
    int details = 0;
    for (const QString& r : records)
        details += r.at(7) == u'3';
    // 41 titles: P and Q each, R for the first and every third one after it.
    EXPECT_EQ(details, 41 * 2 + 1 + 14);
    // The batch trailer is the record before the last and counts the details plus the two batch
    // records: 97 + 2 = 99. The file trailer below counts everything, 101.
    EXPECT_EQ(pos(records.at(records.size() - 2), 18, 23).toInt(), details + 2);
    EXPECT_EQ(pos(records.last(), 24, 29).toInt(), records.size());
    // The sequence passed to records() appears twice with different widths: six digits in the file
    // header and eight in the batch header.
    EXPECT_EQ(pos(records.first(), 158, 163), QStringLiteral("000007"));
    EXPECT_EQ(pos(records.at(1), 184, 191), QStringLiteral("00000007"));
}

} // namespace
