// CNAB 240 return files read into title events. The fixtures are built here from the segment T
// and U positions of the manuals — FEBRABAN "Layout Padrão 240" (used by BB, Caixa, Bradesco,
// Sicredi, Sicoob, Banrisul), Santander H7815 and Itaú Cobrança 240, which place T otherwise — and
// damaged files are refused with the line at fault.

#include "platform/boleto/boletoerror.h"
#include "platform/boleto/cnab240reader.h"
#include "tests/platform/text/qstringprinter.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace varnelo::boleto;
using varnelo::text::Decimal;

namespace {

using Placed = std::vector<std::pair<int, QString>>;

// Starts from 240 blanks and overwrites the given fields, so whatever a test does not place stays
// blank. The bank must have three characters and the lote four, or the replacements would change
// the length of the line.
QString record(const QString& bank, const char* lote, char type, const Placed& fields) {
    QString line(240, u' ');
    line.replace(0, 3, bank);
    line.replace(3, 4, QLatin1String(lote));
    line[7] = QLatin1Char(type);
    // Positions are the manuals' 1-based columns, hence the minus one. Replacing as many
    // characters as the value has keeps the width, provided the value ends by column 240; an empty
    // value leaves the blanks alone.
    for (const auto& [at, value] : fields)
        line.replace(at - 1, value.size(), value);
    return line;
}

// Where segment T keeps what the test fills, per the bank's manual.
struct TPlaces {
    // Each member is the 1-based column where that field starts in segment T.
    int nn, documento, vencimento, valor, empresa, nome, tarifa, motivos;
};
constexpr TPlaces kFebraban{38, 59, 74, 82, 106, 149, 199, 214};
constexpr TPlaces kSantander{41, 55, 70, 78, 101, 144, 194, 209};
// Differs from the FEBRABAN places only in the number, which starts at 41 instead of 38.
constexpr TPlaces kItau{41, 59, 74, 82, 106, 149, 199, 214};

// Texts go into the record as written, without padding, so each must already have its field's full
// width. Amounts are in cents: 000000000012346 stands for 123.46. An empty text leaves the field
// blank.
struct Event {
    const char* movimento;
    const char* nossoNumero;
    const char* valor;      // 15 digits
    const char* motivos;    // as many digits as the bank's field holds, or ""
    const char* juros;      // U 18-32
    const char* pago;       // U 78-92
    const char* tarifa;     // T
    const char* ocorrencia; // U 138-145
};

QStringList returnFile(const QString& bank, const TPlaces& t, const std::vector<Event>& events) {
    QStringList lines;
    // The 2 in column 143 marks a return file; the damage test turns it into 1 to get a
    // remittance. Dates are day, month, year.
    lines << record(bank, "0000", '0', {{143, "2"}, {144, "26122026"}});
    lines << record(bank, "0001", '1', {{9, "T"}, {10, "01"}, {14, "030"}});
    // Runs on through T and U alike, so that three events use 00001 to 00006.
    int seq = 0;
    for (const Event& e : events) {
        lines << record(bank, "0001", '3',
                        {{9, QString::number(++seq).rightJustified(5, u'0')},
                         {14, "T"},
                         {16, e.movimento},
                         {t.nn, e.nossoNumero},
                         {t.documento, "1001"},
                         {t.vencimento, "25012027"},
                         {t.valor, e.valor},
                         {t.empresa, "TITULO 1001"},
                         {t.nome, "JOSE CONCEICAO"},
                         {t.tarifa, e.tarifa},
                         {t.motivos, e.motivos}});
        // U repeats the movement of its T. One amount fills both columns 78 and 93, and one date
        // serves as occurrence and credit date, so these tests cannot tell a reader that swaps
        // them.
        lines << record(bank, "0001", '3',
                        {{9, QString::number(++seq).rightJustified(5, u'0')},
                         {14, "U"},
                         {16, e.movimento},
                         {18, e.juros},
                         {33, QString(45, u'0')},
                         {78, e.pago},
                         {93, e.pago},
                         {138, e.ocorrencia},
                         {146, e.ocorrencia}});
    }
    // The batch count includes the batch's own header and trailer: six details give 8.
    lines << record(bank, "0001", '5', {{18, QString::number(seq + 2).rightJustified(6, u'0')}});
    // The size is taken before this line is appended, and the one added counts the trailer itself:
    // 9 + 1 = 10 for three events.
    lines << record(bank, "9999", '9',
                    {{18, "000001"}, {24, QString::number(lines.size() + 1).rightJustified(6, u'0')}});
    return lines;
}

// Latin-1 gives one byte per character, which keeps each record at 240 bytes; an accented letter
// would take two in UTF-8. The line end also follows the last record.
QByteArray bytes(const QStringList& lines, const char* end = "\r\n") {
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + end;
    return out;
}

// A paid, a confirmed and a rejected title, in an order the tests rely on by index. In the paid
// one 123.46 plus 0.50 of juros makes the 123.96 received. The rejected one has no reasons here
// because their field differs by bank.
const std::vector<Event> kEvents = {
    {"06", "050094014481", "000000000012346", "", "000000000000050", "000000000012396", "000000000000250",
     "27012027"},
    {"02", "050094014492", "000000000001000", "", "", "", "", "26122026"},
    {"03", "050094014503", "000000000001000", "", "", "", "", "26122026"},
};

// One bank's layout, together with the values that are expected to differ from bank to bank.
struct BankReturn {
    const char* name;
    const char* bank;
    TPlaces places;
    const char* rejection; // the reason field of the rejected title
    QStringList reasons;
    QString nossoNumero; // of the paid title as read
    QString paidText;    // of movement 06
};

class RetornoPerBank : public testing::TestWithParam<BankReturn> {};

TEST_P(RetornoPerBank, PaidConfirmedAndRejectedTitles) {
    const BankReturn& b = GetParam();
    // A copy, since the shared list must stay unchanged for the other banks and tests.
    std::vector<Event> events = kEvents;
    events[2].motivos = b.rejection;
    const QString bank = QString::fromLatin1(b.bank);
    const QList<ReturnEvent> read = Cnab240Reader::read(bytes(returnFile(bank, b.places, events)));
    // Six detail records, three events: each T and the U after it become one.
    ASSERT_EQ(read.size(), 3);

    const ReturnEvent& paid = read[0];
    EXPECT_EQ(paid.kind, ReturnEvent::Kind::Paid);
    // An event carries the line of its T segment, not of the U that completes it.
    EXPECT_EQ(paid.line, 3);
    EXPECT_EQ(paid.bankNumber, bank);
    EXPECT_EQ(paid.movimento, QStringLiteral("06"));
    EXPECT_EQ(paid.movimentoText, b.paidText);
    EXPECT_EQ(paid.nossoNumero, b.nossoNumero);
    EXPECT_EQ(paid.numeroDocumento, QStringLiteral("1001"));
    EXPECT_EQ(paid.usoEmpresa, QStringLiteral("TITULO 1001"));
    EXPECT_EQ(paid.sacadoNome, QStringLiteral("JOSE CONCEICAO"));
    EXPECT_EQ(paid.vencimento, QDate(2027, 1, 25));
    EXPECT_EQ(paid.valorTitulo, Decimal::parse(u"123.46"));
    EXPECT_EQ(paid.juros, Decimal::parse(u"0.50"));
    EXPECT_EQ(paid.valorPago, Decimal::parse(u"123.96"));
    EXPECT_EQ(paid.tarifa, Decimal::parse(u"2.50"));
    EXPECT_EQ(paid.dataOcorrencia, QDate(2027, 1, 27));
    EXPECT_EQ(paid.dataCredito, QDate(2027, 1, 27));
    EXPECT_TRUE(paid.motivos.isEmpty());

    EXPECT_EQ(read[1].kind, ReturnEvent::Kind::EntryConfirmed);
    EXPECT_EQ(read[1].movimentoText, QStringLiteral("Entrada confirmada"));
    // The paid amount was left blank in this record; blank reads as zero and is not refused as a
    // bad number.
    EXPECT_TRUE(read[1].valorPago.isZero());

    const ReturnEvent& rejected = read[2];
    EXPECT_EQ(rejected.kind, ReturnEvent::Kind::Rejected);
    // The third event's T: 3 + 2 × 2 = 7.
    EXPECT_EQ(rejected.line, 7);
    // Reasons are read as pairs of digits, and filler is dropped: 0848000000 yields 08 and 48 but
    // no 00, and the trailing blanks in the Sicredi field add nothing either.
    EXPECT_EQ(rejected.motivos, QStringList({QStringLiteral("08"), QStringLiteral("48")}));
    EXPECT_EQ(rejected.motivosText, b.reasons);
}

// The width of the reason field varies from 4 to 10 characters. For Itaú the same twelve digits
// are written from column 41, but only the first nine, 050094014, are read back as the number. Its
// reasons are named by code rather than by a FEBRABAN text.
INSTANTIATE_TEST_SUITE_P(Banks, RetornoPerBank,
                         testing::Values(BankReturn{"BancoDoBrasil",
                                                    "001",
                                                    kFebraban,
                                                    "0848000000",
                                                    {"Nosso número inválido", "CEP inválido"},
                                                    "050094014481",
                                                    "Liquidação"},
                                         BankReturn{"CaixaSigcb",
                                                    "104",
                                                    kFebraban,
                                                    "0848",
                                                    {"Nosso número inválido", "CEP inválido"},
                                                    "050094014481",
                                                    "Liquidação"},
                                         BankReturn{"Sicredi",
                                                    "748",
                                                    kFebraban,
                                                    "08480000  ",
                                                    {"Nosso número inválido", "CEP inválido"},
                                                    "050094014481",
                                                    "Liquidação"},
                                         BankReturn{"Santander",
                                                    "033",
                                                    kSantander,
                                                    "0848",
                                                    {"Nosso número inválido", "CEP inválido"},
                                                    "050094014481",
                                                    "Liquidação"},
                                         BankReturn{"Itau",
                                                    "341",
                                                    kItau,
                                                    "0848",
                                                    {"Motivo 08 da tabela de ocorrências do Itaú",
                                                     "Motivo 48 da tabela de ocorrências do Itaú"},
                                                    "050094014",
                                                    "Liquidação normal"}),
                         [](const testing::TestParamInfo<BankReturn>& p) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique, so BankReturn names have no spaces
                             // or accents.
                             return std::string(p.param.name);
                         });

// Itaú numbers the return's movements in its own table; the others follow FEBRABAN's.
TEST(Retorno, MovementsOfEachTable) {
    struct Case {
        const char* bank;
        const char* movimento;
        ReturnEvent::Kind kind;
        const char* text;
    };
    // Codes are paired to show the tables apart: 17 is a payment for 001 but a rejection for 341,
    // and 08 a payment for 341 but not for 033. Code 99 has no text of its own and falls back to
    // its number.
    const std::vector<Case> cases = {
        {"001", "17", ReturnEvent::Kind::Paid,
         "Liquidação após baixa ou liquidação de título não registrado"},
        {"341", "17", ReturnEvent::Kind::Rejected, "Alteração/exclusão de dados rejeitados"},
        {"341", "08", ReturnEvent::Kind::Paid, "Liquidação em cartório"},
        {"033", "08", ReturnEvent::Kind::Other, "Confirmação do recebimento do cancelamento do desconto"},
        {"104", "26", ReturnEvent::Kind::Rejected, "Instrução rejeitada"},
        {"748", "09", ReturnEvent::Kind::Other, "Baixa"},
        {"756", "99", ReturnEvent::Kind::Other, "Movimento 99"},
    };
    for (const Case& c : cases) {
        // The confirmed entry serves as the base; only its movement changes, so kind and text can
        // depend on nothing else but the bank.
        std::vector<Event> events = {kEvents[1]};
        events[0].movimento = c.movimento;
        const QString bank = QString::fromLatin1(c.bank);
        // The fixture must be laid out as the reader expects for that bank, or fields would be
        // read from the wrong columns.
        const TPlaces& places = bank == u"033" ? kSantander : (bank == u"341" ? kItau : kFebraban);
        const QList<ReturnEvent> read = Cnab240Reader::read(bytes(returnFile(bank, places, events)));
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read[0].kind, c.kind) << c.bank << " " << c.movimento;
        EXPECT_EQ(read[0].movimentoText, QString::fromUtf8(c.text)) << c.bank << " " << c.movimento;
    }
}

TEST(Retorno, LineEndsAndTheEndOfFileMark) {
    const QStringList lines = returnFile(QStringLiteral("001"), kFebraban, kEvents);
    EXPECT_EQ(Cnab240Reader::read(bytes(lines, "\n")).size(), 3);
    // The old end-of-file byte follows the last line end, and must not count as an eleventh record
    // of one character.
    EXPECT_EQ(Cnab240Reader::read(bytes(lines) + "\x1a").size(), 3);
    EXPECT_EQ(Cnab240Reader::read(bytes(lines).chopped(2)).size(), 3); // no line end after the last one
}

TEST(Retorno, DamagedFilesNameTheLine) {
    const QStringList good = returnFile(QStringLiteral("001"), kFebraban, kEvents);
    // The function edits the lines in place, and the message is the part of the error text that
    // must appear.
    struct Case {
        const char* name;
        std::function<void(QStringList&)> damage;
        QString message;
    };
    const std::vector<Case> cases = {
        {"short record", [](QStringList& l) { l[3].chop(1); }, "linha 4: o registro tem 239 caracteres"},
        {"no file trailer", [](QStringList& l) { l.removeLast(); }, "termina sem o trailer de arquivo"},
        {"truncated in a batch", [](QStringList& l) { l = l.mid(0, 5); }, "termina sem o trailer de arquivo"},
        {"T without its U", [](QStringList& l) { l.removeAt(3); }, "linha 4: o segmento T da linha 3"},
        {"U without its T", [](QStringList& l) { l.removeAt(2); }, "linha 3: segmento U sem o segmento T"},
        {"bad due date", [](QStringList& l) { l[2].replace(73, 8, "31022027"); },
         "linha 3: vencimento '31022027'"},
        {"letters in an amount", [](QStringList& l) { l[3].replace(77, 2, "1X"); }, "linha 4: valor pago"},
        {"remittance, not return", [](QStringList& l) { l[0][142] = u'1'; },
         "linha 1: é um arquivo de remessa"},
        {"another bank's record", [](QStringList& l) { l[4].replace(0, 3, "237"); }, "linha 5: banco 237"},
        {"batch count", [](QStringList& l) { l[8].replace(17, 6, "000009"); },
         "linha 9: o trailer de lote conta 9"},
        {"file count", [](QStringList& l) { l[9].replace(23, 6, "000011"); },
         "linha 10: o trailer de arquivo conta 11"},
        {"record after the trailer", [](QStringList& l) { l << l.last(); },
         "linha 11: registro depois do trailer"},
        {"unknown record type", [](QStringList& l) { l[2][7] = u'7'; }, "linha 3: tipo de registro '7'"},
        {"no file header", [](QStringList& l) { l.removeFirst(); }, "linha 1: o arquivo não começa"},
        {"detail outside a batch", [](QStringList& l) { l.removeAt(1); },
         "linha 2: registro de detalhe fora"},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so faults do not pile up.
        QStringList lines = good;
        c.damage(lines);
        try {
            Cnab240Reader::read(bytes(lines));
            // Reached only when the damaged file was accepted without an exception.
            ADD_FAILURE() << c.name << ": read";
        } catch (const BoletoError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << c.name << ": " << e.message().toStdString();
        }
    }
    // No bytes at all, and next only blank lines: both are refused instead of giving an empty list
    // of events.
    EXPECT_THROW(Cnab240Reader::read(QByteArray()), BoletoError);
    EXPECT_THROW(Cnab240Reader::read(QByteArray("\r\n\r\n")), BoletoError);
}

} // namespace
