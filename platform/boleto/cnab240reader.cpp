/*
 * Turns the raw bytes of a return file into a list of events, or throws at the first broken rule
 * so that no partial list gets out. The bytes are split into lines, each wrapped in a Line that
 * gives access by 1-based column and puts the line number into errors. The main loop is a small
 * state machine: a T record starts a pending event, the U record right after it completes that
 * event, and only then is it appended. The bank code from the first record selects the T columns
 * and the code tables for the rest of the file.
 */
#include "platform/boleto/cnab240reader.h"

#include "platform/boleto/boletoerror.h"

#include <QHash>
#include <optional>

namespace varnelo::boleto {

// Other leaves the switch and shares the last return with any value outside the enumerators, so
// every input gets a name. Without a default label, a compiler can warn when a new Kind is left
// out here.
QString ReturnEvent::kindName(Kind kind) {
    switch (kind) {
    case Kind::Paid:
        return QStringLiteral("pago");
    case Kind::EntryConfirmed:
        return QStringLiteral("entrada_confirmada");
    case Kind::Rejected:
        return QStringLiteral("rejeitado");
    case Kind::Other:
        break;
    }
    return QStringLiteral("outro");
}

namespace {

using text::Decimal;

// Compared with the byte count once the CR is gone. Latin-1 decoding gives one character per byte,
// so a record that passes can be read at any column from 1 to 240.
constexpr int kRecord = 240;

// Where segment T keeps its fields; the FEBRABAN places unless a bank's manual moves them.
struct TLayout {
    // Each pair holds the first and last column, 1-based and both included. The tables below are
    // filled by position, so a new member has to go into the same place in all three of them.
    int nn[2], carteira[2], documento[2], vencimento[2], valor[2], empresa[2], inscricao[2], nome[2],
        tarifa[2], motivos[2];
};

// As an example of the pairs, valor {82, 96} is 15 digits with two implied decimals, and motivos
// {214, 223} is ten columns, that is five reason codes of two characters.
constexpr TLayout kFebraban{{38, 57},   {58, 58},   {59, 73},   {74, 81},   {82, 96},
                            {106, 130}, {134, 148}, {149, 188}, {199, 213}, {214, 223}};
// Against the table above, carteira to valor sit four columns earlier and empresa to motivos five,
// so no single offset can replace this table.
constexpr TLayout kSantander{{41, 53},   {54, 54},   {55, 69},   {70, 77},   {78, 92},
                             {101, 125}, {129, 143}, {144, 183}, {194, 208}, {209, 218}};
// Itaú: carteira 38-40, nosso número 41-48 with its DAC at 49, four reason codes in 214-221.
constexpr TLayout kItau{{41, 49},   {38, 40},   {59, 68},   {74, 81},   {82, 96},
                        {106, 130}, {134, 148}, {149, 178}, {199, 213}, {214, 221}};

// Expects the three-digit text of columns 1 to 3, zeros included: "033", not "33". A bank without
// its own table gets the FEBRABAN one. The reference stays valid because the tables have static
// storage.
const TLayout& layoutOf(const QString& bank) {
    if (bank == u"033")
        return kSantander;
    if (bank == u"341")
        return kItau;
    return kFebraban;
}

// One record with its line number. The constructor takes text of any length, so the caller must
// check the size before it asks for columns.
class Line {
public:
    Line(const QString& text, int number) : m_text(text), m_number(number) {}

    // Since this does not return, callers use it as a guard: the code after the call can rely on
    // the tested condition, and a switch case ending in it cannot fall through.
    [[noreturn]] void fail(const QString& why) const {
        throw BoletoError(QStringLiteral("Retorno CNAB 240, linha %1: %2").arg(m_number).arg(why));
    }
    // Converts inclusive 1-based columns into the offset and length that mid wants: raw(16, 17) is
    // mid(15, 2). On a short line mid would return fewer characters instead of failing.
    QString raw(int from, int to) const { return m_text.mid(from - 1, to - from + 1); }
    // Trims only the ends. Blanks inside the field stay.
    QString field(const int (&at)[2]) const { return raw(at[0], at[1]).trimmed(); }
    // Accepts ASCII digits alone, so a blank fails too: "06" passes and " 6" is refused. The
    // result stays text because the leading zeros matter when codes are compared.
    QString digits(int from, int to, const QString& what) const {
        const QString s = raw(from, to);
        for (QChar c : s) {
            if (c < u'0' || c > u'9')
                fail(QStringLiteral("%1 (posições %2 a %3) não é numérico: '%4'.")
                         .arg(what)
                         .arg(from)
                         .arg(to)
                         .arg(s));
        }
        return s;
    }
    // The digit check has to come first: toInt gives 0 for bad text, which would look like a real
    // count. The callers read six columns, well within an int.
    int integer(int from, int to, const QString& what) const { return digits(from, to, what).toInt(); }
    // Blanks count as zero: some banks leave unused value fields blank.
    Decimal amount(const int (&at)[2], const QString& what) const { return amount(at[0], at[1], what); }
    // The digits 000000000012345 are passed on as 12345 with scale 2, meaning 123.45. Fifteen
    // digits fit a 64-bit integer. Only a wholly blank field counts as zero; one that is partly
    // blank goes on to the digit check and is refused.
    Decimal amount(int from, int to, const QString& what) const {
        if (raw(from, to).trimmed().isEmpty())
            return Decimal::fromScaled(0, 2);
        return Decimal::fromScaled(digits(from, to, what).toLongLong(), 2);
    }
    QDate date(const int (&at)[2], const QString& what) const { return date(at[0], at[1], what); }
    // Returns a null QDate for blanks or eight zeros, which stand for a date not given. Otherwise
    // 05032024 is cut into day 05, month 03 and year 2024. A value such as 31022024 passes the
    // digit check but is no calendar date, so it is refused by the isValid test.
    QDate date(int from, int to, const QString& what) const {
        const QString s = raw(from, to);
        if (s.trimmed().isEmpty() || s == u"00000000")
            return {};
        digits(from, to, what);
        const QDate d(s.mid(4, 4).toInt(), s.mid(2, 2).toInt(), s.left(2).toInt());
        if (!d.isValid())
            fail(QStringLiteral("%1 '%2' não é uma data DDMMAAAA.").arg(what, s));
        return d;
    }
    // QString::at needs an index inside the text, which is one more reason why the record length
    // is checked before any column is looked at.
    QChar at(int position) const { return m_text.at(position - 1); }
    int number() const { return m_number; }

private:
    QString m_text;
    int m_number;
};

// The bank has to be tested first because the same number differs between tables: 17 is Rejected
// for 341 and Paid for the others. An unlisted code gives Other rather than an error, so the event
// still reaches the caller with its code and text.
ReturnEvent::Kind kindOf(const QString& bank, const QString& code) {
    if (bank == u"341") {
        // Itaú numbers its movements in a table of its own: 08 is a payment at the notary's, 15 to
        // 17 and 24 are refusals, and 17 is no payment there.
        if (code == u"06" || code == u"08")
            return ReturnEvent::Kind::Paid;
        if (code == u"02")
            return ReturnEvent::Kind::EntryConfirmed;
        if (code == u"03" || code == u"15" || code == u"16" || code == u"17" || code == u"24")
            return ReturnEvent::Kind::Rejected;
        return ReturnEvent::Kind::Other;
    }
    if (code == u"06" || code == u"17")
        return ReturnEvent::Kind::Paid;
    if (code == u"02")
        return ReturnEvent::Kind::EntryConfirmed;
    if (code == u"03" || code == u"26" || code == u"30")
        return ReturnEvent::Kind::Rejected;
    return ReturnEvent::Kind::Other;
}

// Fills the half of the event that segment T carries and leaves interest, paid amounts and
// occurrence dates to readU. The event must be a fresh one, since the reason lists are appended to
// and not cleared.
void readT(const Line& l, const QString& bank, ReturnEvent& e) {
    const TLayout& t = layoutOf(bank);
    e.line = l.number();
    e.bankNumber = bank;
    e.movimento = l.digits(16, 17, QStringLiteral("código de movimento"));
    e.movimentoText = Cnab240Reader::movementText(bank, e.movimento);
    e.kind = kindOf(bank, e.movimento);
    // Blanks between the digits are removed as well, so "123 4" becomes "1234".
    e.nossoNumero = l.field(t.nn).remove(u' ');
    e.carteira = l.field(t.carteira);
    e.numeroDocumento = l.field(t.documento);
    e.vencimento = l.date(t.vencimento, QStringLiteral("vencimento"));
    e.valorTitulo = l.amount(t.valor, QStringLiteral("valor do título"));
    e.usoEmpresa = l.field(t.empresa);
    e.sacadoDocumento = l.field(t.inscricao);
    e.sacadoNome = l.field(t.nome);
    e.tarifa = l.amount(t.tarifa, QStringLiteral("tarifa"));
    // Taken raw because the codes are found by position. Trimming " 103" would turn the pairs " 1"
    // and "03" into "10" and a stray "3".
    const QString reasons = l.raw(t.motivos[0], t.motivos[1]);
    // Steps through pairs at 0, 2, 4 and so on; the bound i + 1 keeps a lone last character from
    // being read as a code. Ten columns give up to five codes, Itaú's eight up to four.
    for (int i = 0; i + 1 < reasons.size(); i += 2) {
        const QString code = reasons.mid(i, 2).trimmed();
        if (code.isEmpty() || code == u"00")
            continue;
        // Both lists grow together, so the same index gives a code and its text.
        e.motivos << code;
        e.motivosText << Cnab240Reader::reasonText(bank, code);
    }
}

// These columns are the same for every bank. No title number is read from U, so the link to the
// right title rests wholly on U following its T directly, which the main loop enforces.
void readU(const Line& l, ReturnEvent& e) {
    e.juros = l.amount(18, 32, QStringLiteral("juros, multa e encargos"));
    e.desconto = l.amount(33, 47, QStringLiteral("desconto"));
    e.abatimento = l.amount(48, 62, QStringLiteral("abatimento"));
    e.valorPago = l.amount(78, 92, QStringLiteral("valor pago"));
    e.valorLiquido = l.amount(93, 107, QStringLiteral("valor líquido"));
    e.dataOcorrencia = l.date(138, 145, QStringLiteral("data da ocorrência"));
    e.dataCredito = l.date(146, 153, QStringLiteral("data do crédito"));
}

} // namespace

QList<ReturnEvent> Cnab240Reader::read(const QByteArray& content) {
    // Splitting on LF leaves any CR at the end of its piece and an empty piece after a final line
    // end.
    QList<QByteArray> raw = content.split('\n');
    // The last record's line end, and a DOS end-of-file mark, leave an empty piece behind.
    while (!raw.isEmpty() && (raw.last().isEmpty() || raw.last() == "\r" || raw.last() == "\x1a"))
        raw.removeLast();
    // Only pieces at the end were dropped. An empty line in the middle is kept, so line numbers
    // stay true and it fails the length check below.
    if (raw.isEmpty())
        throw BoletoError(QStringLiteral("Retorno CNAB 240: o arquivo está vazio."));

    QList<ReturnEvent> events;
    // Set once from the file header. Every later record must carry the same code.
    QString bank;
    std::optional<ReturnEvent> pending; // a T waiting for its U
    int batchRecords = 0;
    bool inBatch = false;
    // Set by the file trailer. It serves two checks: nothing may follow the trailer, and a file
    // without one is refused after the loop.
    bool ended = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QByteArray bytes = raw[i];
        // Done before the size is measured, so files with CR LF and with LF alone both come to
        // 240.
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // Counts from 1 for the messages, and doubles as the number of records so far when the
        // file trailer is checked.
        const int number = int(i + 1);
        // Latin-1 maps each byte to one character, which keeps columns equal to byte positions. A
        // multi-byte decoding could merge bytes and shift every field after an accented letter.
        const Line l(QString::fromLatin1(bytes), number);
        if (bytes.size() != kRecord)
            l.fail(QStringLiteral("o registro tem %1 caracteres; um registro CNAB 240 tem 240.")
                       .arg(bytes.size()));
        if (ended)
            l.fail(QStringLiteral("registro depois do trailer de arquivo."));
        const QString code = l.digits(1, 3, QStringLiteral("código do banco"));
        const QChar type = l.at(8);
        // The first record sets the bank and skips the rest of the loop body, because the
        // comparison below has nothing to compare with until then.
        if (number == 1) {
            if (type != u'0')
                l.fail(QStringLiteral("o arquivo não começa pelo header de arquivo (registro 0)."));
            // A 1 here is what Cnab240Writer puts into its own file header. It is tested apart
            // from other wrong values so that picking the outgoing file by mistake gets a clear
            // message.
            if (l.at(143) == u'1')
                l.fail(QStringLiteral("é um arquivo de remessa, não de retorno."));
            if (l.at(143) != u'2')
                l.fail(QStringLiteral("código remessa/retorno '%1' na posição 143; o retorno tem 2.")
                           .arg(l.at(143)));
            bank = code;
            continue;
        }
        if (code != bank)
            l.fail(QStringLiteral("banco %1 num arquivo do banco %2.").arg(code, bank));
        // Placed before the switch so that it covers every record type: another T, a Y or a
        // trailer after a T is refused here. The trailer cases can therefore rely on no event
        // being half read.
        if (pending && !(type == u'3' && l.at(14) == u'U')) {
            l.fail(QStringLiteral("o segmento T da linha %1 não é seguido do seu segmento U.")
                       .arg(pending->line));
        }
        switch (type.unicode()) {
        case u'0':
            l.fail(QStringLiteral("segundo header de arquivo."));
        case u'1':
            if (inBatch)
                l.fail(QStringLiteral("header de lote antes do trailer do lote anterior."));
            if (l.raw(10, 11) != u"01")
                l.fail(
                    QStringLiteral("lote do serviço '%1'; o retorno de cobrança tem 01.").arg(l.raw(10, 11)));
            inBatch = true;
            // The count starts at 1 for the header itself and restarts with each batch, so a file
            // may hold several. Header, T, U and trailer make 4.
            batchRecords = 1;
            break;
        case u'3': {
            if (!inBatch)
                l.fail(QStringLiteral("registro de detalhe fora de um lote."));
            // Counted before the segment is looked at, because skipped segments are part of the
            // trailer's total too.
            ++batchRecords;
            const QChar segment = l.at(14);
            if (segment == u'T') {
                // Builds a new event in place, so no reasons or amounts of the previous title can
                // carry over.
                pending.emplace();
                readT(l, bank, *pending);
            } else if (segment == u'U') {
                if (!pending)
                    l.fail(QStringLiteral("segmento U sem o segmento T antes dele."));
                readU(l, *pending);
                events.append(*pending);
                // Clearing it lets the next T start afresh and makes a second U in a row fail the
                // test above.
                pending.reset();
            }
            // Other segments (Y and the like) carry nothing the events need.
            break;
        }
        case u'5': {
            if (!inBatch)
                l.fail(QStringLiteral("trailer de lote sem header de lote."));
            ++batchRecords;
            const int declared = l.integer(18, 23, QStringLiteral("quantidade de registros do lote"));
            if (declared != batchRecords) {
                l.fail(QStringLiteral("o trailer de lote conta %1 registros, o lote tem %2.")
                           .arg(declared)
                           .arg(batchRecords));
            }
            inBatch = false;
            break;
        }
        case u'9': {
            if (inBatch)
                l.fail(QStringLiteral("trailer de arquivo antes do trailer de lote."));
            const int declared = l.integer(24, 29, QStringLiteral("quantidade de registros do arquivo"));
            // The trailer counts itself, and its line number is exactly that total because every
            // line before it was a full record.
            if (declared != number) {
                l.fail(QStringLiteral("o trailer de arquivo conta %1 registros, o arquivo tem %2.")
                           .arg(declared)
                           .arg(number));
            }
            ended = true;
            break;
        }
        default:
            l.fail(QStringLiteral("tipo de registro '%1' desconhecido na posição 8.").arg(type));
        }
    }
    // Catches a file cut cleanly after a batch trailer, or right after a T, since neither case
    // breaks a rule inside the loop.
    if (!ended) {
        throw BoletoError(QStringLiteral("Retorno CNAB 240, linha %1: o arquivo termina sem o trailer de "
                                         "arquivo (registro 9); está incompleto.")
                              .arg(raw.size()));
    }
    return events;
}

// The tables are static locals, built on first use and then only read; the language makes that
// first build safe across threads. An unlisted code such as 99 gives "Movimento 99".
QString Cnab240Reader::movementText(const QString& bankNumber, const QString& code) {
    static const QHash<QString, QString> itau = {
        {"02", "Entrada confirmada"},
        {"03", "Entrada rejeitada"},
        {"04", "Alteração de dados: nova entrada"},
        {"05", "Alteração de dados: baixa"},
        {"06", "Liquidação normal"},
        {"08", "Liquidação em cartório"},
        {"09", "Baixa simples"},
        {"10", "Baixa por ter sido liquidado"},
        {"11", "Em ser"},
        {"12", "Abatimento concedido"},
        {"13", "Abatimento cancelado"},
        {"14", "Vencimento alterado"},
        {"15", "Baixas rejeitadas"},
        {"16", "Instruções rejeitadas"},
        {"17", "Alteração/exclusão de dados rejeitados"},
        {"18", "Cobrança contratual"},
        {"19", "Confirmação do recebimento da instrução de protesto"},
        {"20", "Confirmação do recebimento da instrução de sustação de protesto"},
        {"23", "Título enviado a cartório"},
        {"24", "Instrução de protesto rejeitada"},
    };
    if (bankNumber == u"341")
        return itau.value(code, QStringLiteral("Movimento %1").arg(code));
    // Used for every bank but 341. The numbers must not be mixed with the table above: 08 is a
    // payment there and the cancelling of a discount here.
    static const QHash<QString, QString> texts = {
        {"02", "Entrada confirmada"},
        {"03", "Entrada rejeitada"},
        {"04", "Transferência de carteira/entrada"},
        {"05", "Transferência de carteira/baixa"},
        {"06", "Liquidação"},
        {"07", "Confirmação do recebimento da instrução de desconto"},
        {"08", "Confirmação do recebimento do cancelamento do desconto"},
        {"09", "Baixa"},
        {"11", "Títulos em carteira (em ser)"},
        {"12", "Confirmação do recebimento da instrução de abatimento"},
        {"13", "Confirmação do recebimento da instrução de cancelamento de abatimento"},
        {"14", "Confirmação do recebimento da instrução de alteração de vencimento"},
        {"15", "Franco de pagamento"},
        {"17", "Liquidação após baixa ou liquidação de título não registrado"},
        {"19", "Confirmação do recebimento da instrução de protesto"},
        {"20", "Confirmação do recebimento da instrução de sustação/cancelamento de protesto"},
        {"23", "Remessa a cartório"},
        {"24", "Retirada de cartório e manutenção em carteira"},
        {"25", "Protestado e baixado"},
        {"26", "Instrução rejeitada"},
        {"27", "Confirmação do pedido de alteração de outros dados"},
        {"28", "Débito de tarifas/custas"},
        {"29", "Ocorrências do pagador"},
        {"30", "Alteração de dados rejeitada"},
    };
    return texts.value(code, QStringLiteral("Movimento %1").arg(code));
}

// The caller has already dropped blank and "00" entries, so neither has a text here.
QString Cnab240Reader::reasonText(const QString& bankNumber, const QString& code) {
    if (bankNumber == u"341") {
        // Itaú returns reasons of its own table, which the FEBRABAN one would misname.
        return QStringLiteral("Motivo %1 da tabela de ocorrências do Itaú").arg(code);
    }
    static const QHash<QString, QString> texts = {
        {"01", "Código do banco inválido"},
        {"02", "Código do registro detalhe inválido"},
        {"03", "Código do segmento inválido"},
        {"04", "Código de movimento não permitido para a carteira"},
        {"05", "Código de movimento inválido"},
        {"06", "Tipo/número de inscrição do beneficiário inválidos"},
        {"07", "Agência/conta/DV inválido"},
        {"08", "Nosso número inválido"},
        {"09", "Nosso número duplicado"},
        {"10", "Carteira inválida"},
        {"11", "Forma de cadastramento do título inválida"},
        {"12", "Tipo de documento inválido"},
        {"13", "Identificação da emissão do boleto inválida"},
        {"14", "Identificação da distribuição do boleto inválida"},
        {"15", "Características da cobrança incompatíveis"},
        {"16", "Data de vencimento inválida"},
        {"17", "Data de vencimento anterior à data de emissão"},
        {"18", "Vencimento fora do prazo de operação"},
        {"19", "Título a cargo de bancos correspondentes com vencimento inferior a XX dias"},
        {"20", "Valor do título inválido"},
        {"21", "Espécie do título inválida"},
        {"22", "Espécie do título não permitida para a carteira"},
        {"23", "Aceite inválido"},
        {"24", "Data da emissão inválida"},
        {"25", "Data da emissão posterior à data de entrada"},
        {"26", "Código de juros de mora inválido"},
        {"27", "Valor/taxa de juros de mora inválido"},
        {"28", "Código do desconto inválido"},
        {"29", "Valor do desconto maior ou igual ao valor do título"},
        {"30", "Desconto a conceder não confere"},
        {"31", "Concessão de desconto: já existe desconto anterior"},
        {"32", "Valor do IOF inválido"},
        {"33", "Valor do abatimento inválido"},
        {"34", "Valor do abatimento maior ou igual ao valor do título"},
        {"35", "Valor do abatimento a conceder não confere"},
        {"36", "Concessão de abatimento: já existe abatimento anterior"},
        {"37", "Código para protesto inválido"},
        {"38", "Prazo para protesto inválido"},
        {"39", "Pedido de protesto não permitido para o título"},
        {"40", "Título com ordem de protesto emitida"},
        {"41", "Pedido de cancelamento/sustação para título sem instrução de protesto"},
        {"42", "Código para baixa/devolução inválido"},
        {"43", "Prazo para baixa/devolução inválido"},
        {"44", "Código da moeda inválido"},
        {"45", "Nome do pagador não informado"},
        {"46", "Tipo/número de inscrição do pagador inválidos"},
        {"47", "Endereço do pagador não informado"},
        {"48", "CEP inválido"},
        {"49", "CEP sem praça de cobrança"},
        {"50", "CEP referente a um banco correspondente"},
        {"51", "CEP incompatível com a unidade da federação"},
        {"52", "Unidade da federação inválida"},
        {"53", "Tipo/número de inscrição do sacador/avalista inválidos"},
        {"54", "Sacador/avalista não informado"},
        {"55", "Nosso número no banco correspondente não informado"},
        {"56", "Código do banco correspondente não informado"},
        {"57", "Código da multa inválido"},
        {"58", "Data da multa inválida"},
        {"59", "Valor/percentual da multa inválido"},
        {"60", "Movimento para título não cadastrado"},
        {"61", "Alteração da agência cobradora/DV inválida"},
        {"62", "Tipo de impressão inválido"},
        {"63", "Entrada para título já cadastrado"},
    };
    // Reason codes are not checked for digits when read, so letters such as "A1" can arrive too;
    // they come back in this sentence with the code kept visible.
    return texts.value(code, QStringLiteral("Motivo %1 sem descrição na tabela FEBRABAN").arg(code));
}

} // namespace varnelo::boleto
