/*
 * Builds an outgoing file with a single batch: file header, batch header, segments P, Q and
 * sometimes R for each title, then the two trailers. Each builder starts from a blank record,
 * writes the columns the banks share and then lets the bank's own switch overwrite some of them,
 * so the order of calls within a builder decides what the file holds. A Context carries the bank,
 * the beneficiary and the run's number and time to all of them. One sequence counter runs through
 * the segments of all titles and also yields the batch trailer's record count.
 */
#include "platform/boleto/cnab240writer.h"

#include "platform/boleto/boletoerror.h"
#include "platform/boleto/cnab240record.h"

#include <QHash>

namespace varnelo::boleto {

namespace {

using K = BankKind;
using text::Decimal;

// Needed where the digits are compared, split or measured; Cnab240Record::number drops other
// characters by itself.
QString digitsOf(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out += c;
    }
    return out;
}

// For check digits, which have one column and may be a letter. An empty value stays empty and is
// written as a blank.
QString firstChar(const QString& text) {
    return text.trimmed().left(1);
}

// Every kind other than pFisica is written as 2.
QString inscricao(PersonKind kind) {
    return kind == PersonKind::pFisica ? QStringLiteral("1") : QStringLiteral("2");
}

// A kind without a case gives an empty name, which leaves columns 103 to 132 of the file header
// blank.
QString bankNameInFile(K kind) {
    switch (kind) {
    case K::cobBancoDoBrasil:
        return QStringLiteral("BANCO DO BRASIL S.A.");
    case K::cobSantander:
        return QStringLiteral("BANCO SANTANDER");
    case K::cobCaixaEconomica:
        return QStringLiteral("CAIXA ECONOMICA FEDERAL");
    case K::cobBradesco:
        return QStringLiteral("BRADESCO");
    case K::cobItau:
        return QStringLiteral("BANCO ITAU SA");
    case K::cobBancoMercantil:
        return QStringLiteral("BANCO MERCANTIL DO BRASIL");
    case K::cobSicred:
        return QStringLiteral("SICREDI");
    case K::cobBancoob:
        return QStringLiteral("SICOOB");
    case K::cobBanrisul:
        return QStringLiteral("BANRISUL");
    default:
        return {};
    }
}

// Espécie do título: the FEBRABAN table, and the banks whose manuals number it otherwise.
QString especieCode(K kind, const QString& especie) {
    // The same key differs by table: "DM" is 02 here and for Santander, but 01 for Itaú.
    static const QHash<QString, QString> febraban = {
        {"CH", "01"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"},  {"DSI", "05"}, {"DR", "06"},
        {"LC", "07"},  {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"}, {"NCR", "11"}, {"NP", "12"},
        {"NPR", "13"}, {"TM", "14"},  {"TS", "15"},  {"NS", "16"},  {"RC", "17"},  {"FAT", "18"},
        {"ND", "19"},  {"AP", "20"},  {"ME", "21"},  {"PC", "22"},  {"NF", "23"},  {"DD", "24"}};
    static const QHash<QString, QString> santander = {{"DM", "02"}, {"DS", "04"}, {"LC", "07"},
                                                      {"NP", "12"}, {"NR", "13"}, {"RC", "17"},
                                                      {"AP", "20"}, {"CH", "97"}, {"ND", "98"}};
    static const QHash<QString, QString> itau = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"},
                                                 {"ME", "04"}, {"RC", "05"}, {"DS", "08"},
                                                 {"LC", "09"}, {"ND", "13"}, {"DD", "15"}};
    const QHash<QString, QString>& table =
        kind == K::cobSantander ? santander : (kind == K::cobItau ? itau : febraban);
    // Trimmed and upper-cased, so " dm " finds "DM".
    const QString key = especie.trimmed().toUpper();
    const auto found = table.constFind(key);
    // There is no fallback to another table. "DMI" has a code in the FEBRABAN table but none in
    // Santander's or Itaú's, so for those two it is refused instead of being sent under a wrong
    // number.
    if (found == table.constEnd()) {
        throw BoletoError(QStringLiteral("Espécie de documento '%1' sem código na remessa do %2.")
                              .arg(especie.trimmed(), bankNameInFile(kind)));
    }
    return *found;
}

// Código da carteira (P 58) of the Banco do Brasil and Santander carteiras.
QString carteiraCode(K kind, const QString& carteira) {
    // Compared by digits alone, so blanks around the number do not matter. A carteira not listed
    // for its bank gives 1. For Itaú the result has no effect, since its case in segment P later
    // puts zeros over column 58.
    const QString c = digitsOf(carteira);
    if (kind == K::cobBancoDoBrasil) {
        if (c == u"17")
            return QStringLiteral("7");
        if (c == u"31")
            return QStringLiteral("3");
        if (c == u"51")
            return QStringLiteral("4");
        return QStringLiteral("1");
    }
    if (kind == K::cobSantander) {
        if (c == u"101")
            return QStringLiteral("5"); // rápida com registro
        if (c == u"201")
            return QStringLiteral("6"); // caucionada rápida
        return QStringLiteral("1");
    }
    if (kind == K::cobBancoob && c == u"3")
        return QStringLiteral("3");
    return QStringLiteral("1");
}

// Lives for one run of records(). The bank and b members are references, so the objects behind
// them must outlive it. The time comes from the caller and no clock is read, so every record of a
// file carries the same moment.
struct Context {
    K kind;
    const BankLayout& bank;
    const Beneficiary& b;
    QString carteira; // of the first title: the batch header of Banco do Brasil carries one
    int remessa;
    QDateTime at;
};

// Banco do Brasil's convênio field: convênio 9, "0014" cobrança cedente, carteira 2, variação 3.
void bbConvenio(Cnab240Record& r, int from, const Context& c) {
    // Covers 20 columns from the given start: from 33 that is convênio 33 to 41, "0014" 42 to 45,
    // carteira 46 and 47, variação 48 to 50 and two blanks. The empty field name is fine for the
    // fixed "0014", which cannot overflow.
    r.number(from, from + 8, c.b.convenio, QStringLiteral("convênio"));
    r.number(from + 9, from + 12, QStringLiteral("0014"), {});
    r.number(from + 13, from + 14, c.carteira, QStringLiteral("carteira"));
    r.number(from + 15, from + 17, c.b.modalidade, QStringLiteral("variação da carteira (modalidade)"));
    r.text(from + 18, from + 19, {});
}

// The FEBRABAN account block of 20 positions: agência 5, DV, conta 12, DV, DV agência/conta.
void account(Cnab240Record& r, int from, const Context& c, bool fileHeader) {
    // Copies, so that a bank's changes below do not touch the beneficiary.
    QString conta = c.b.conta;
    QString contaDv = c.b.contaDigito;
    QString agenciaDv = firstChar(c.b.agenciaDigito);
    QString pairDv;
    switch (c.kind) {
    case K::cobSicred:
        conta = c.b.convenio; // código do beneficiário
        agenciaDv.clear();
        break;
    case K::cobBancoob:
        if (fileHeader)
            pairDv = QStringLiteral("0");
        break;
    case K::cobBanrisul:
        agenciaDv.clear(); // the agência's two-digit NC has no place here
        break;
    default:
        break;
    }
    // Started at column 18, as in segment P, this fills agência 18 to 22, its digit 23, conta 24
    // to 35, its digit 36 and the last digit 37, right up to the nosso número at 38. The last one
    // is blank except in Bancoob's file header.
    r.number(from, from + 4, c.b.agencia, QStringLiteral("agência"));
    r.text(from + 5, from + 5, agenciaDv);
    r.number(from + 6, from + 17, conta, QStringLiteral("conta"));
    r.text(from + 18, from + 18, firstChar(contaDv));
    r.text(from + 19, from + 19, pairDv);
}

// A code given by the user wins. Otherwise agência 123 and convênio 456789 make 0123 and
// 00000456789, 15 digits for a field of 15 columns.
QString santanderTransmissao(const Beneficiary& b) {
    const QString given = digitsOf(b.codigoTransmissao);
    if (!given.isEmpty())
        return given;
    // Without the code the bank hands out, the one it is made of: agência 4 and the convênio.
    return digitsOf(b.agencia).right(4).rightJustified(4, u'0') +
           digitsOf(b.convenio).rightJustified(11, u'0');
}

// Writes the fields shared by all banks first. Santander, Caixa and Itaú place the account area
// differently and return from the first switch; the others go on to the common account block.
QString fileHeader(const Context& c) {
    Cnab240Record r;
    r.number(1, 3, c.bank.bankNumber(), QStringLiteral("banco"));
    r.zeros(4, 7);
    r.number(8, 8, 0, {});
    const QString doc = c.b.cnpjCpf;
    const QString tipo = inscricao(c.b.tipoInscricao);
    r.text(73, 102, c.b.nome);
    r.text(103, 132, bankNameInFile(c.kind));
    // Marks the file as outgoing. The reader in this folder wants a 2 in this column and refuses a
    // 1.
    r.number(143, 143, 1, {});
    r.date(144, 151, c.at.date());
    r.number(152, 157, c.at.time().toString(QStringLiteral("HHmmss")), {});
    r.number(158, 163, c.remessa, QStringLiteral("número da remessa"));
    r.number(164, 166, Cnab240Writer::fileVersion(c.kind), {});
    switch (c.kind) {
    case K::cobSantander:
        // Santander's type sits in column 17, one before the others, and its CNPJ/CPF takes 15
        // columns instead of 14.
        r.text(17, 17, tipo);
        r.number(18, 32, doc, QStringLiteral("CNPJ/CPF do cedente"));
        r.number(33, 47, santanderTransmissao(c.b), QStringLiteral("código de transmissão"));
        // Blanks the time written above, so it has to stay after the common part.
        r.text(152, 157, {}); // no time
        return r.line();
    case K::cobCaixaEconomica:
        r.text(18, 18, tipo);
        r.number(19, 32, doc, QStringLiteral("CNPJ/CPF do cedente"));
        r.zeros(33, 52);
        r.number(53, 57, c.b.agencia, QStringLiteral("agência"));
        r.text(58, 58, firstChar(c.b.agenciaDigito));
        // Six columns: a convênio with more significant digits is refused, not shortened.
        r.number(59, 64, c.b.convenio, QStringLiteral("código do beneficiário (convênio)"));
        r.zeros(65, 72);
        r.zeros(167, 171);
        r.text(192, 211, QStringLiteral("REMESSA-PRODUCAO"));
        return r.line();
    case K::cobItau:
        r.text(18, 18, tipo);
        r.number(19, 32, doc, QStringLiteral("CNPJ/CPF do cedente"));
        r.zeros(53, 53);
        r.number(54, 57, c.b.agencia, QStringLiteral("agência"));
        r.zeros(59, 65);
        // Itaú's conta has five columns and its digit stands apart at 72; column 71 stays blank.
        r.number(66, 70, c.b.conta, QStringLiteral("conta"));
        r.text(72, 72, firstChar(c.b.contaDigito));
        r.zeros(167, 171);
        r.zeros(226, 228);
        return r.line();
    default:
        break;
    }
    r.text(18, 18, tipo);
    r.number(19, 32, doc, QStringLiteral("CNPJ/CPF do cedente"));
    switch (c.kind) {
    case K::cobBancoDoBrasil:
        bbConvenio(r, 33, c);
        break;
    case K::cobBradesco:
        r.number(33, 52, c.b.convenio, QStringLiteral("código da empresa (convênio)"));
        break;
    case K::cobSicred:
    case K::cobBancoob:
        break; // blanks
    default:
        // Written as text for the remaining banks: left-aligned, letters kept, and cut at 20
        // columns where a number would be refused.
        r.text(33, 52, c.b.convenio);
        break;
    }
    account(r, 53, c, true);
    switch (c.kind) {
    case K::cobBradesco:
        r.number(167, 171, QStringLiteral("06250"), {});
        break;
    case K::cobSicred:
        r.number(167, 171, QStringLiteral("01600"), {});
        break;
    default:
        r.zeros(167, 171);
        break;
    }
    return r.line();
}

// The CNPJ/CPF takes 15 columns here against 14 in the common file header, so what follows sits
// one column further right: the convênio starts at 34 instead of 33 and the account block at 54
// instead of 53.
QString batchHeader(const Context& c) {
    Cnab240Record r;
    r.number(1, 3, c.bank.bankNumber(), QStringLiteral("banco"));
    // The file has one batch, so this 1 is repeated in every segment and in the batch trailer.
    r.number(4, 7, 1, {});
    r.number(8, 8, 1, {});
    r.text(9, 9, QStringLiteral("R"));
    // Gives "01", the same service code the reader demands of a return batch.
    r.number(10, 11, 1, {});
    r.number(14, 16, Cnab240Writer::batchVersion(c.kind), {});
    r.text(18, 18, inscricao(c.b.tipoInscricao));
    r.number(19, 33, c.b.cnpjCpf, QStringLiteral("CNPJ/CPF do cedente"));
    r.text(74, 103, c.b.nome);
    r.number(184, 191, c.remessa, QStringLiteral("número da remessa"));
    r.date(192, 199, c.at.date());
    r.zeros(200, 207);
    switch (c.kind) {
    case K::cobSantander:
        r.number(54, 68, santanderTransmissao(c.b), QStringLiteral("código de transmissão"));
        // Santander wants blanks where the common part has just put zeros.
        r.text(200, 207, {});
        return r.line();
    case K::cobCaixaEconomica:
        r.zeros(12, 13);
        r.number(34, 39, c.b.convenio, QStringLiteral("código do beneficiário (convênio)"));
        r.zeros(40, 53);
        r.number(54, 58, c.b.agencia, QStringLiteral("agência"));
        r.text(59, 59, firstChar(c.b.agenciaDigito));
        // Caixa gets the convênio twice, at 34 and again here, each time in six columns.
        r.number(60, 65, c.b.convenio, QStringLiteral("código do beneficiário (convênio)"));
        r.zeros(66, 73);
        return r.line();
    case K::cobItau:
        r.zeros(12, 13);
        r.zeros(54, 54);
        r.number(55, 58, c.b.agencia, QStringLiteral("agência"));
        r.zeros(60, 66);
        r.number(67, 71, c.b.conta, QStringLiteral("conta"));
        r.text(73, 73, firstChar(c.b.contaDigito));
        return r.line();
    case K::cobBancoDoBrasil:
        bbConvenio(r, 34, c);
        break;
    case K::cobBradesco:
        r.number(34, 53, c.b.convenio, QStringLiteral("código da empresa (convênio)"));
        break;
    case K::cobBanrisul:
        r.zeros(12, 13);
        r.text(34, 53, c.b.convenio);
        break;
    case K::cobSicred:
    case K::cobBancoob:
        break;
    default:
        r.text(34, 53, c.b.convenio);
        break;
    }
    account(r, 54, c, false);
    return r.line();
}

// Fills the first 17 columns shared by segments P, Q and R; column 15 stays blank. The sequence is
// zero-filled to five columns, 12 becoming 00012, and number() throws once it passes 99999.
void control(Cnab240Record& r, const Context& c, int sequence, QChar segment, int movimento) {
    r.number(1, 3, c.bank.bankNumber(), QStringLiteral("banco"));
    r.number(4, 7, 1, {});
    r.number(8, 8, 3, {});
    r.number(9, 13, sequence, QStringLiteral("sequencial do lote"));
    r.text(14, 14, QString(segment));
    r.number(16, 17, movimento, QStringLiteral("código de movimento"));
}

// Carries the title itself: account, nosso número, dates, amounts, interest, discount and protest.
// It throws for an espécie without a code, for a protest date out of range and for numbers that do
// not fit their columns.
QString segmentP(const Context& c, const Title& t, const TitleCodes& codes, int sequence) {
    Cnab240Record r;
    control(r, c, sequence, u'P', t.ocorrencia);
    // Decides who issues and who delivers the slip, columns 61 and 62. Some banks overwrite one or
    // both further down.
    const bool clientPrints = c.b.responEmissao == IssuingResponsibility::tbCliEmite;
    const QString nn = digitsOf(codes.nossoNumero);
    const QString dv = codes.nossoNumeroDigit;

    // The common layout first; each bank then rewrites what its manual places otherwise.
    account(r, 18, c, false);
    r.text(38, 57, nn + dv);
    r.text(58, 58, carteiraCode(c.kind, t.carteira));
    r.number(59, 59, 1, {});
    r.text(60, 60, QStringLiteral("1"));
    r.text(61, 61, clientPrints ? QStringLiteral("2") : QStringLiteral("1"));
    r.text(62, 62, clientPrints ? QStringLiteral("2") : QStringLiteral("1"));
    r.text(63, 77, t.numeroDocumento);
    r.date(78, 85, t.vencimento);
    r.amount(86, 100, t.valorDocumento, QStringLiteral("valor do título"));
    r.zeros(101, 105);
    r.number(107, 108, especieCode(c.kind, t.especieDoc), {});
    r.text(109, 109, t.aceite ? QStringLiteral("A") : QStringLiteral("N"));
    r.date(110, 117, t.dataDocumento);

    const bool juros = t.valorMoraJuros.signum() > 0;
    // Interest starts on the given date or else the day after the due date: due on 10 March, it
    // runs from 11 March. Bancoob gets the due date itself even when another date was given.
    const QDate jurosFrom = c.kind == K::cobBancoob      ? t.vencimento
                            : dateIsSet(t.dataMoraJuros) ? t.dataMoraJuros
                                                         : t.vencimento.addDays(1);
    // Code, date and amount have to agree: without interest the code is 3, or 0 for Bancoob, and
    // the null QDate and default Decimal below fill their fields with zeros.
    r.number(118, 118, juros ? 1 : (c.kind == K::cobBancoob ? 0 : 3), {});
    r.date(119, 126, juros ? jurosFrom : QDate());
    r.amount(127, 141, juros ? t.valorMoraJuros : Decimal(), QStringLiteral("juros de mora"));

    const bool desconto = t.valorDesconto.signum() > 0;
    r.number(142, 142, desconto ? 1 : 0, {});
    // A discount without its own date is valid up to the due date.
    r.date(143, 150, desconto ? (dateIsSet(t.dataDesconto) ? t.dataDesconto : t.vencimento) : QDate());
    r.amount(151, 165, desconto ? t.valorDesconto : Decimal(), QStringLiteral("desconto"));
    r.zeros(166, 180);
    r.amount(181, 195, t.valorAbatimento, QStringLiteral("abatimento"));
    r.text(196, 220, t.numeroDocumento);

    int protestDays = 0;
    if (dateIsSet(t.dataProtesto)) {
        // Counted from the due date: due on the 10th and protested on the 15th gives 5. An earlier
        // date gives a negative count. The upper limit of 99 matches the two columns of the field.
        protestDays = int(t.vencimento.daysTo(t.dataProtesto));
        if (protestDays < 1 || protestDays > 99) {
            throw BoletoError(
                QStringLiteral("Data de protesto %1 do título %2 deve cair de 1 a 99 dias após o vencimento.")
                    .arg(t.dataProtesto.toString(QStringLiteral("dd/MM/yyyy")), t.numeroDocumento));
        }
    }
    // Code 1 goes with a number of days, code 3 with 00.
    r.number(221, 221, protestDays > 0 ? 1 : 3, {});
    r.number(222, 223, protestDays, {});
    r.number(224, 224, 2, {}); // não baixar / não devolver
    r.text(225, 227, QStringLiteral("000"));
    r.number(228, 229, 9, {});
    r.zeros(230, 239);

    // From here on each case overwrites columns already filled above. Moving a common write below
    // this switch would undo the bank's version.
    switch (c.kind) {
    case K::cobBancoDoBrasil:
        // A 7-digit convênio numbers in 17 digits without a check digit.
        r.text(38, 57, nn.size() == 17 ? nn : nn + dv);
        r.text(106, 106, {});
        // Covers the 2 and the "000" of the common part.
        r.zeros(224, 227); // not processed
        break;
    // Between them these calls rewrite every column from 18 to 57, so nothing of the common
    // account block or of the left-aligned nosso número is left. The conta is written twice, in
    // nine columns each time.
    case K::cobSantander:
        r.number(18, 21, c.b.agencia, QStringLiteral("agência"));
        r.text(22, 22, firstChar(c.b.agenciaDigito));
        r.number(23, 31, c.b.conta, QStringLiteral("conta"));
        r.text(32, 32, firstChar(c.b.contaDigito));
        r.number(33, 41, c.b.conta, QStringLiteral("conta cobrança"));
        r.text(42, 42, firstChar(c.b.contaDigito));
        r.text(43, 44, {});
        // Thirteen columns for number and check digit together, right-aligned with zeros, unlike
        // the common text form.
        r.number(45, 57, nn + dv, QStringLiteral("nosso número"));
        r.text(61, 62, {});
        r.zeros(101, 105);
        r.number(221, 221, protestDays > 0 ? 1 : 0, {});
        r.number(224, 224, 2, {});
        r.zeros(225, 227);
        r.zeros(228, 229);
        // Blanks the zeros written at 230 to 239 above.
        r.text(230, 240, {});
        break;
    case K::cobCaixaEconomica:
        r.number(18, 22, c.b.agencia, QStringLiteral("agência"));
        r.text(23, 23, firstChar(c.b.agenciaDigito));
        r.number(24, 29, c.b.convenio, QStringLiteral("código do beneficiário (convênio)"));
        r.zeros(30, 40);
        // The first two digits of the nosso número are the modalidade and the rest goes into 15
        // columns: a 17-digit number splits into 2 and 15. The check digit from the common layout
        // is overwritten and not sent.
        r.number(41, 42, nn.left(2), QStringLiteral("modalidade do nosso número"));
        r.number(43, 57, nn.mid(2), QStringLiteral("nosso número"));
        r.text(60, 60, QStringLiteral("2"));
        // Entrega: 0 the beneficiary mails the slips.
        r.text(62, 62, clientPrints ? QStringLiteral("0") : QStringLiteral("1"));
        // Shortened to 11 columns. The next call is needed because the common layout may have left
        // characters of a longer number in 74 to 77.
        r.text(63, 73, t.numeroDocumento);
        r.text(74, 77, {});
        r.text(106, 106, QStringLiteral("0"));
        break;
    case K::cobBradesco:
        r.number(38, 40, t.carteira, QStringLiteral("carteira"));
        r.zeros(41, 45);
        // Takes the last 11 digits. The check digit follows as text, because it need not be a
        // numeral.
        r.number(46, 56, nn.right(11), QStringLiteral("nosso número"));
        r.text(57, 57, dv);
        break;
    case K::cobItau:
        r.zeros(18, 18);
        r.number(19, 22, c.b.agencia, QStringLiteral("agência"));
        r.text(23, 23, {});
        r.zeros(24, 30);
        r.number(31, 35, c.b.conta, QStringLiteral("conta"));
        r.text(36, 36, {});
        r.text(37, 37, firstChar(c.b.contaDigito));
        r.number(38, 40, t.carteira, QStringLiteral("carteira"));
        // The last eight digits with the check digit at 49, and the carteira at 38 to 40: the same
        // columns the reader's Itaú layout reads back.
        r.number(41, 48, nn.right(8), QStringLiteral("nosso número"));
        r.text(49, 49, dv);
        r.text(50, 57, {});
        r.zeros(58, 62);
        r.text(63, 72, t.numeroDocumento);
        r.text(73, 77, {});
        r.zeros(106, 106);
        r.zeros(118, 118); // the interest is the amount per day alone
        r.zeros(142, 142);
        // Together with the next call this clears the codes and days the common part put from 224
        // on.
        r.zeros(224, 226);
        r.zeros(227, 239);
        break;
    case K::cobSicred:
        r.text(106, 106, {});
        break;
    case K::cobBancoob: {
        const QString modalidade =
            digitsOf(c.b.modalidade).isEmpty() ? QStringLiteral("01") : digitsOf(c.b.modalidade);
        // A scratch record, used so that number() zero-fills and checks each part. With nosso
        // número 123, digit 4 and modalidade 01 it gives 0000001234, 01 and 01; the "4" after them
        // makes 15 characters, and text() pads the rest of the field.
        Cnab240Record part;
        part.number(1, 10, nn + dv, QStringLiteral("nosso número"));
        part.number(11, 12, 1, {}); // parcela
        part.number(13, 14, modalidade, QStringLiteral("modalidade"));
        r.text(38, 57, part.line().left(14) + QStringLiteral("4")); // A4 sem envelopamento
        r.number(59, 59, 0, {});
        r.text(60, 60, {});
        r.text(106, 106, {});
        r.zeros(224, 224);
        r.text(225, 227, {});
        break;
    }
    case K::cobBanrisul:
        // Number and check digit share ten columns; the next call removes what the common layout
        // left behind them.
        r.number(38, 47, nn + dv, QStringLiteral("nosso número"));
        r.text(48, 57, {});
        break;
    default:
        break;
    }
    return r.line();
}

// Joins the parts as "Rua A, 10 sala 2". Empty parts leave no stray comma or blank. The caller's
// field cuts the result at 40 columns.
QString address(const Payer& p) {
    QString out = p.logradouro.trimmed();
    if (!p.numero.trimmed().isEmpty())
        out += QStringLiteral(", ") + p.numero.trimmed();
    if (!p.complemento.trimmed().isEmpty())
        out += u' ' + p.complemento.trimmed();
    return out;
}

QString segmentQ(const Context& c, const Title& t, int sequence) {
    Cnab240Record r;
    control(r, c, sequence, u'Q', t.ocorrencia);
    const Payer& p = t.sacado;
    const QString doc = digitsOf(p.cnpjCpf);
    // Checked first because the record would accept both: an empty name becomes blanks and an
    // empty document zeros. A document made only of punctuation counts as empty.
    if (doc.isEmpty() || p.nomeSacado.trimmed().isEmpty()) {
        throw BoletoError(
            QStringLiteral("Título %1 sem nome ou CPF/CNPJ do sacado: a remessa precisa dos dois.")
                .arg(t.numeroDocumento));
    }
    r.number(18, 18, inscricao(p.pessoa()), {});
    r.number(19, 33, doc, QStringLiteral("CPF/CNPJ do sacado"));
    r.text(34, 73, p.nomeSacado);
    r.text(74, 113, address(p));
    r.text(114, 128, p.bairro);
    // Punctuation drops out, so 12345-678 fits the eight columns.
    r.number(129, 136, p.cep, QStringLiteral("CEP do sacado"));
    r.text(137, 151, p.cidade);
    r.text(152, 153, p.uf);
    r.zeros(154, 169);
    r.zeros(210, 212);
    switch (c.kind) {
    case K::cobBancoDoBrasil:
        r.text(71, 73, {}); // the bank reads 37 positions of the name and 12 of the district
        r.text(126, 128, {});
        break;
    case K::cobSantander:
        r.zeros(210, 221); // carnê: identificador, parcela, total, plano
        break;
    case K::cobItau:
        // Cuts the name to the 30 columns 34 to 63.
        r.text(64, 73, {});
        break;
    default:
        break;
    }
    return r.line();
}

// Must agree with what segmentR writes: a fine or at least one message that is not blank. A new
// field there needs its condition here, or titles that have only that field would lose it.
bool needsSegmentR(const Title& t) {
    if (t.percentualMulta.signum() > 0)
        return true;
    for (const QString& line : t.mensagem) {
        if (!line.trimmed().isEmpty())
            return true;
    }
    return false;
}

QString segmentR(const Context& c, const Title& t, int sequence) {
    Cnab240Record r;
    control(r, c, sequence, u'R', t.ocorrencia);
    QStringList lines;
    // Blank messages are skipped before places are given out: for "", "A", "B" the record carries
    // A at 100 and B at 140.
    for (const QString& line : t.mensagem) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    r.zeros(18, 65);
    const bool multa = t.percentualMulta.signum() > 0;
    // Code 2 goes with a percentage, written below with two implied decimals: 2% becomes 200 with
    // zeros in front. Without a fine the code, date and value are all zeros.
    r.number(66, 66, multa ? 2 : 0, {});
    const QDate multaFrom = c.kind == K::cobBancoob      ? t.vencimento
                            : dateIsSet(t.dataMoraJuros) ? t.dataMoraJuros
                                                         : t.vencimento.addDays(1);
    r.date(67, 74, multa ? multaFrom : QDate());
    r.amount(75, 89, multa ? t.percentualMulta : Decimal(), QStringLiteral("percentual de multa"));
    // QStringList::value gives an empty string past the end, so missing lines come out as blanks.
    r.text(100, 139, lines.value(0));
    r.text(140, 179, lines.value(1));
    r.zeros(200, 215);
    r.zeros(217, 228);
    r.zeros(231, 231);
    switch (c.kind) {
    case K::cobSantander:
        // Turns part of the zeros written at 18 to 65 into blanks.
        r.text(42, 65, {});
        r.text(180, 240, {});
        break;
    case K::cobCaixaEconomica:
        r.text(180, 240, {});
        break;
    case K::cobItau:
        // Removes the second message, which the common part wrote at 140.
        r.text(140, 199, {}); // one line of information to the payer
        break;
    default:
        break;
    }
    return r.line();
}

// The records count includes the batch header and this trailer, in columns 18 to 23, where the
// reader checks a return batch's count as well. Santander's trailer ends there, without title
// count or total.
QString batchTrailer(const Context& c, int records, int titles, const Decimal& total) {
    Cnab240Record r;
    r.number(1, 3, c.bank.bankNumber(), QStringLiteral("banco"));
    r.number(4, 7, 1, {});
    r.number(8, 8, 5, {});
    r.number(18, 23, records, QStringLiteral("registros do lote"));
    if (c.kind == K::cobSantander)
        return r.line();
    r.number(24, 29, titles, QStringLiteral("quantidade de títulos"));
    r.amount(30, 46, total, QStringLiteral("valor total dos títulos"));
    r.zeros(47, 115);
    if (c.kind == K::cobCaixaEconomica)
        r.text(93, 115, {});
    return r.line();
}

// Closes the file with batch number 9999 and a batch count of 1. The records count covers the
// whole file, this line included.
QString fileTrailer(const Context& c, int records) {
    Cnab240Record r;
    r.number(1, 3, c.bank.bankNumber(), QStringLiteral("banco"));
    r.number(4, 7, 9999, {});
    r.number(8, 8, 9, {});
    r.number(18, 23, 1, {});
    r.number(24, 29, records, QStringLiteral("registros do arquivo"));
    if (c.kind != K::cobSantander && c.kind != K::cobCaixaEconomica)
        r.zeros(30, 35);
    return r.line();
}

} // namespace

// Goes into columns 164 to 166 of the file header. It is independent of the batch version: Itaú
// has 040 for the file and 030 for the batch.
QString Cnab240Writer::fileVersion(BankKind kind) {
    switch (kind) {
    case K::cobBancoDoBrasil:
        return QStringLiteral("083");
    case K::cobCaixaEconomica:
        return QStringLiteral("101");
    case K::cobBradesco:
        return QStringLiteral("084");
    case K::cobSicred:
    case K::cobBancoob:
        return QStringLiteral("081");
    case K::cobSantander:
    case K::cobItau:
    case K::cobBanrisul:
        return QStringLiteral("040");
    default:
        return QStringLiteral("103"); // FEBRABAN 10.x
    }
}

// Goes into columns 14 to 16 of the batch header. A new bank kind needs a look at both functions,
// since each has its own default.
QString Cnab240Writer::batchVersion(BankKind kind) {
    switch (kind) {
    case K::cobBancoDoBrasil:
    case K::cobBradesco:
        return QStringLiteral("042");
    case K::cobCaixaEconomica:
        return QStringLiteral("060");
    case K::cobSicred:
    case K::cobBancoob:
        return QStringLiteral("040");
    case K::cobSantander:
    case K::cobItau:
        return QStringLiteral("030");
    case K::cobBanrisul:
        return QStringLiteral("020");
    default:
        return QStringLiteral("060");
    }
}

// Returns the complete file as lines without line ends, or throws before anything is returned.
QStringList Cnab240Writer::records(int remessaNumber, const QDateTime& generatedAt) const {
    if (m_set.bankKind() == K::cobCaixaSicob) {
        throw BoletoError(QStringLiteral(
            "Remessa CNAB 240 não disponível para a Caixa SICOB: a carteira SICOB foi substituída "
            "pelo SIGCB; cadastre o cedente como Caixa Econômica (SIGCB)."));
    }
    m_set.checkReady();
    if (remessaNumber < 1) {
        throw BoletoError(
            QStringLiteral("Número da remessa deve ser maior que zero (%1).").arg(remessaNumber));
    }
    // The set must hold at least one title, since the batch header's carteira is taken from the
    // first.
    const Context c{m_set.bankKind(), m_set.layout(), m_set.beneficiary(), m_set.titles().first().carteira,
                    remessaNumber,    generatedAt};
    QStringList out;
    out << fileHeader(c) << batchHeader(c);
    // Raised before each use, so the first P is 1. It does not restart per title: if the first
    // title has P, Q and R, the second begins at 4.
    int sequence = 0;
    Decimal total;
    for (const Title& t : m_set.titles()) {
        const TitleCodes codes = m_set.codes(t);
        out << segmentP(c, t, codes, ++sequence);
        out << segmentQ(c, t, ++sequence);
        if (needsSegmentR(t))
            out << segmentR(c, t, ++sequence);
        // Each value is rounded before it is added, the same way segment P rounds it, so the total
        // matches the amounts in the file: two titles of 10.005 give 20.02, not 20.01.
        total += t.valorDocumento.rescaled(2, text::Rounding::HalfUp);
    }
    // Adds the batch header and trailer to the segments: one title without R gives 2 + 2 = 4.
    out << batchTrailer(c, sequence + 2, int(m_set.titles().size()), total);
    // The list holds everything but the trailer at this point, hence the 1: for that same title 5
    // + 1 = 6.
    out << fileTrailer(c, int(out.size()) + 1);
    return out;
}

QByteArray Cnab240Writer::content(int remessaNumber, const QDateTime& generatedAt) const {
    QByteArray out;
    for (const QString& line : records(remessaNumber, generatedAt)) {
        // Texts were already reduced to ASCII in the record, so each character is one byte and a
        // record takes 242 bytes with its CR LF. The last one gets a line end too.
        out += line.toLatin1();
        out += "\r\n";
    }
    return out;
}

} // namespace varnelo::boleto
