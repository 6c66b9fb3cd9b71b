/*
 * Turns a bank, an account and a list of titles into three tables for a slip template. The
 * constructor does the work in one pass: it asks the set whether it can print, computes the codes
 * of the titles, then fills the bank row, the account row and the title rows in that order. For a
 * table the fields come first, then createDataSet, then append, the values and post. byName later
 * finds a finished table by its template name.
 */
#include "platform/boleto/boletoreportdata.h"

#include "platform/boleto/interleaved2of5.h"

#include <QDir>
#include <QFileInfo>

namespace varnelo::boleto {

using dataset::TClientDataSet;

namespace {

void addText(TClientDataSet& ds, const char* name, int size) {
    ds.addField(QString::fromLatin1(name), dataset::ftWideString, size);
}

void addMoney(TClientDataSet& ds, const char* name) {
    ds.addBcdField(QString::fromLatin1(name), 18, 2);
}

void setText(TClientDataSet& ds, const char* name, const QString& value) {
    ds.fieldByName(QString::fromLatin1(name))->setAsString(value);
}

// Rounds to the two decimals that addMoney declares, so 10.005 is stored as 10.01 and the rounding
// rule is fixed here.
void setMoney(TClientDataSet& ds, const char* name, const text::Decimal& value) {
    ds.fieldByName(QString::fromLatin1(name))
        ->setAsString(value.rescaled(2, text::Rounding::HalfUp).toString());
}

// An unset date leaves the field of the new row untouched, so optional dates such as DataDesconto
// need no test at the call.
void setDate(TClientDataSet& ds, const char* name, const QDate& value) {
    if (dateIsSet(value))
        ds.fieldByName(QString::fromLatin1(name))->setAsDate(value);
}

QString logoPath(const QString& folder, const QString& bankNumber) {
    // QDir takes an empty path as the working directory, so without this return a stray 237.png
    // there would become the logo.
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    // The order decides when several formats exist: 237.png wins over 237.bmp, and that over
    // 237.jpg.
    for (const char* ext : {".png", ".bmp", ".jpg"}) {
        const QFileInfo file(dir.filePath(bankNumber + QString::fromLatin1(ext)));
        if (file.isFile())
            return file.filePath();
    }
    return {};
}

} // namespace

BoletoReportData::BoletoReportData(const BoletoSet& set, const QString& logoFolder)
    : m_banco(std::make_unique<TClientDataSet>()), m_cedente(std::make_unique<TClientDataSet>()),
      m_titulo(std::make_unique<TClientDataSet>()) {
    // Must come first: it refuses an empty list, which codes.first() below relies on.
    set.checkReady();
    // Runs parallel to set.titles(): the entry at index i belongs to the title at index i, and the
    // row loop depends on that.
    QList<TitleCodes> codes;
    for (const Title& title : set.titles())
        codes.append(set.codes(title)); // every refusal before a row is written

    const BankLayout& bank = set.layout();
    TClientDataSet& b = *m_banco;
    for (const char* name : {"Numero", "Digito", "NumeroComDigito", "Nome", "Site", "Logo"})
        addText(b, name, 260);
    b.createDataSet();
    b.append();
    const QString withDigit = bank.bankNumberWithDigit();
    setText(b, "Numero", bank.bankNumber());
    // Takes what follows the dash: in "237-2" the dash is at index 3, so mid(4) gives "2". Without
    // a dash indexOf returns -1 and the whole text would be stored.
    setText(b, "Digito", withDigit.mid(withDigit.indexOf(u'-') + 1));
    setText(b, "NumeroComDigito", withDigit);
    setText(b, "Nome", bank.bankName());
    setText(b, "Site", bank.webSite());
    setText(b, "Logo", logoPath(logoFolder, bank.bankNumber()));
    b.post();

    const Beneficiary& ben = set.beneficiary();
    TClientDataSet& c = *m_cedente;
    for (const char* name :
         {"Nome", "CNPJCPF", "TipoInscricao", "Logradouro", "NumeroRes", "Complemento", "Bairro", "Cidade",
          "UF", "CEP", "Agencia", "AgenciaDigito", "Conta", "ContaDigito", "CodigoCedente", "Convenio",
          "Modalidade", "CodigoTransmissao", "AgenciaCodigo"})
        addText(c, name, 200);
    c.createDataSet();
    c.append();
    setText(c, "Nome", ben.nome);
    setText(c, "CNPJCPF", ben.cnpjCpf);
    setText(c, "TipoInscricao",
            ben.tipoInscricao == PersonKind::pFisica ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    setText(c, "Logradouro", ben.logradouro);
    setText(c, "NumeroRes", ben.numeroRes);
    setText(c, "Complemento", ben.complemento);
    setText(c, "Bairro", ben.bairro);
    setText(c, "Cidade", ben.cidade);
    setText(c, "UF", ben.uf);
    setText(c, "CEP", ben.cep);
    setText(c, "Agencia", ben.agencia);
    setText(c, "AgenciaDigito", ben.agenciaDigito);
    setText(c, "Conta", ben.conta);
    setText(c, "ContaDigito", ben.contaDigito);
    setText(c, "CodigoCedente", ben.codigoCedente);
    setText(c, "Convenio", ben.convenio);
    setText(c, "Modalidade", ben.modalidade);
    setText(c, "CodigoTransmissao", ben.codigoTransmissao);
    // The box is built from the beneficiary alone, so the first title's copy holds for the whole
    // set.
    setText(c, "AgenciaCodigo", codes.first().beneficiaryBox);
    c.post();

    TClientDataSet& t = *m_titulo;
    for (const char* name : {"NossoNumero", "NumeroDocumento", "EspecieDoc", "Aceite", "Carteira",
                             "EspecieMod", "Instrucao1", "Instrucao2", "SacadoNome", "SacadoCNPJCPF",
                             "SacadoLogradouro", "SacadoNumero", "SacadoComplemento", "SacadoBairro",
                             "SacadoCidade", "SacadoUF", "SacadoCEP", "CodigoBarras", "LinhaDigitavel"})
        addText(t, name, 100);
    // Wider than the other texts because of the default below: its fixed part has 76 characters,
    // so a 19-character site already makes 95.
    addText(t, "LocalPagamento", 250);
    // Interleaved 2 of 5 draws a digit with five bars or spaces, so 44 digits need 220 elements
    // before the start and stop patterns, far beyond 100.
    addText(t, "CodigoBarrasITF", 500);
    // A memo, since the message is a list of lines of no fixed number, joined with line breaks.
    t.addField(QStringLiteral("Mensagem"), dataset::ftWideMemo);
    for (const char* name : {"Vencimento", "DataDocumento", "DataProcessamento", "DataMoraJuros",
                             "DataDesconto", "DataAbatimento", "DataProtesto"})
        t.addField(QString::fromLatin1(name), dataset::ftDate);
    // PercentualMulta is a percentage, but it shares the two-decimal field type of the amounts and
    // is rounded like them.
    for (const char* name :
         {"ValorDocumento", "ValorMoraJuros", "PercentualMulta", "ValorDesconto", "ValorAbatimento"})
        addMoney(t, name);
    t.createDataSet();
    const QString defaultPlace =
        QStringLiteral("Pagável em qualquer banco até o vencimento. Após, atualize o boleto no site ") +
        bank.webSite();
    // Nothing is computed about the bank's rules here; the codes were worked out above, so a title
    // the bank refuses has already stopped the constructor.
    for (qsizetype i = 0; i < set.titles().size(); ++i) {
        const Title& title = set.titles().at(i);
        const TitleCodes& code = codes.at(i);
        t.append();
        setText(t, "NossoNumero", code.nossoNumeroSlip);
        setText(t, "NumeroDocumento", title.numeroDocumento);
        setText(t, "EspecieDoc", title.especieDoc);
        setText(t, "Aceite", title.aceite ? QStringLiteral("S") : QStringLiteral("N"));
        setText(t, "Carteira", title.carteira);
        setText(t, "EspecieMod", title.especieMod);
        setText(t, "Instrucao1", title.instrucao1);
        setText(t, "Instrucao2", title.instrucao2);
        setText(t, "SacadoNome", title.sacado.nomeSacado);
        setText(t, "SacadoCNPJCPF", title.sacado.cnpjCpf);
        setText(t, "SacadoLogradouro", title.sacado.logradouro);
        setText(t, "SacadoNumero", title.sacado.numero);
        setText(t, "SacadoComplemento", title.sacado.complemento);
        setText(t, "SacadoBairro", title.sacado.bairro);
        setText(t, "SacadoCidade", title.sacado.cidade);
        setText(t, "SacadoUF", title.sacado.uf);
        setText(t, "SacadoCEP", title.sacado.cep);
        setText(t, "CodigoBarras", code.barcode);
        // Built from the same 44 digits as CodigoBarras, so the drawn bars and the digits cannot
        // differ.
        setText(t, "CodigoBarrasITF", interleaved2of5Modules(code.barcode));
        setText(t, "LinhaDigitavel", code.digitableLinePrinted);
        // Only an empty place falls back to the default; one made of blanks is kept as it stands.
        setText(t, "LocalPagamento", title.localPagamento.isEmpty() ? defaultPlace : title.localPagamento);
        setText(t, "Mensagem", title.mensagem.join(u'\n'));
        // The due date is set by now, because codes() passes it to dueDateFactor, which refuses an
        // unset one. The other dates may be missing.
        setDate(t, "Vencimento", title.vencimento);
        setDate(t, "DataDocumento", title.dataDocumento);
        setDate(t, "DataProcessamento", title.dataProcessamento);
        setDate(t, "DataMoraJuros", title.dataMoraJuros);
        setDate(t, "DataDesconto", title.dataDesconto);
        setDate(t, "DataAbatimento", title.dataAbatimento);
        setDate(t, "DataProtesto", title.dataProtesto);
        setMoney(t, "ValorDocumento", title.valorDocumento);
        setMoney(t, "ValorMoraJuros", title.valorMoraJuros);
        setMoney(t, "PercentualMulta", title.percentualMulta);
        setMoney(t, "ValorDesconto", title.valorDesconto);
        setMoney(t, "ValorAbatimento", title.valorAbatimento);
        t.post();
    }
    // The cursor stands on the last title after the loop; this takes it back so that a reader
    // starts with the first.
    t.first();
}

BoletoReportData::~BoletoReportData() = default;

// Ignores case, so "titulo" finds "Titulo". The pointer stays owned by this object: the caller
// must not delete it or use it after the object is gone.
dataset::TClientDataSet* BoletoReportData::byName(const QString& name) {
    if (name.compare(QStringLiteral("Banco"), Qt::CaseInsensitive) == 0)
        return m_banco.get();
    if (name.compare(QStringLiteral("Cedente"), Qt::CaseInsensitive) == 0)
        return m_cedente.get();
    if (name.compare(QStringLiteral("Titulo"), Qt::CaseInsensitive) == 0)
        return m_titulo.get();
    return nullptr;
}

} // namespace varnelo::boleto
