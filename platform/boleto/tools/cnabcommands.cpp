/*
 * Implements the two CNAB 240 commands as functions from one JSON object to one JSON value.
 * remessa() fills a BoletoSet from the input, has RemessaFile write it and answers with facts
 * about the resulting file. retorno() goes the other way: it loads a return file, lets
 * Cnab240Reader split it into events and turns each event into an object. Neither keeps state
 * between calls, and input problems are raised as exceptions for the caller to report.
 */
#include "platform/boleto/tools/cnabcommands.h"

#include "platform/boleto/boletoerror.h"
#include "platform/boleto/boletoset.h"
#include "platform/boleto/cnab240reader.h"
#include "platform/boleto/cnab240writer.h"
#include "platform/boleto/remessafile.h"
#include "platform/boleto/tools/boletojson.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>

namespace varnelo::boleto::cnabcommands {

namespace {

// An invalid date gives an empty string, so the key stays in the answer with "" rather than
// vanishing.
QString isoDate(const QDate& d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// The amount is brought to two decimal places and sent as text; a JSON number would pass through a
// double, which cannot hold most decimal fractions exactly.
QJsonValue money(const text::Decimal& d) {
    return d.rescaled(2).toString();
}

} // namespace

// The whole input is checked before RemessaFile::write() is called, so a refusal by one of the
// checks here comes before that call creates a file.
QJsonValue remessa(const QJsonObject& input) {
    BoletoSet set;
    set.setBankKind(json::bankKind(input.value(QStringLiteral("banco"))));
    set.setBeneficiary(json::beneficiary(input.value(QStringLiteral("cedente")).toObject()));
    const QJsonValue titles = input.value(QStringLiteral("titulos"));
    // A missing key passes and becomes an empty list in toArray(), so the loop below adds no
    // titles; a null or a single object is present but not an array, and is refused.
    if (!titles.isUndefined() && !titles.isArray())
        throw BoletoError(QStringLiteral("Campo 'titulos': esperada uma lista de títulos."));
    for (const QJsonValue& t : titles.toArray()) {
        if (!t.isObject())
            throw BoletoError(QStringLiteral("Campo 'titulos': cada título é um objeto."));
        set.addTitle(json::title(t.toObject()));
    }
    const QString folder = input.value(QStringLiteral("pasta")).toString();
    // toString() gives an empty string for a missing key and for a value that is not a string, so
    // both end in this refusal.
    if (folder.isEmpty())
        throw BoletoError(QStringLiteral("Campo 'pasta': informe a pasta da remessa."));
    const QJsonValue number = input.value(QStringLiteral("numero"));
    if (!number.isUndefined() && !number.isDouble())
        throw BoletoError(QStringLiteral("Campo 'numero': esperado um número inteiro."));
    // Only a missing number defaults to 1. toInt(0) yields its fallback for a number that is not
    // integral, so 2.5 is passed on as 0, not as 2.
    const int remessaNumber = number.isUndefined() ? 1 : number.toInt(0);
    // The current time stands unless "geradoEm" holds non-empty text; text that does not parse as
    // an ISO date and time is refused rather than replaced by the current time.
    QDateTime at = QDateTime::currentDateTime();
    const QString given = input.value(QStringLiteral("geradoEm")).toString();
    if (!given.isEmpty()) {
        at = QDateTime::fromString(given, Qt::ISODate);
        if (!at.isValid())
            throw BoletoError(
                QStringLiteral("Campo 'geradoEm': '%1' inválido (use aaaa-mm-ddThh:mm:ss).").arg(given));
    }
    const QString path = RemessaFile::write(set, folder, remessaNumber, at);
    QJsonObject out;
    out.insert(QStringLiteral("arquivo"), path);
    out.insert(QStringLiteral("titulos"), int(set.titles().size()));
    QFile written(path);
    // Records are counted by reading the file back and counting line feeds, so the figure reflects
    // what is on disk. If the file cannot be reopened the answer merely lacks "registros"; the
    // remittance has already been written.
    if (written.open(QIODevice::ReadOnly))
        out.insert(QStringLiteral("registros"), int(written.readAll().count('\n')));
    out.insert(QStringLiteral("versaoArquivo"), Cnab240Writer::fileVersion(set.bankKind()));
    out.insert(QStringLiteral("versaoLote"), Cnab240Writer::batchVersion(set.bankKind()));
    return out;
}

QJsonValue retorno(const QJsonObject& input) {
    const QString path = input.value(QStringLiteral("arquivo")).toString();
    if (path.isEmpty())
        throw BoletoError(QStringLiteral("Campo 'arquivo': informe o arquivo de retorno."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BoletoError(QStringLiteral("Arquivo de retorno '%1': %2").arg(path, file.errorString()));
    QJsonArray out;
    // The reader gets the whole file and finishes before the first object is built, so an
    // exception from it leaves no partial list of events.
    for (const ReturnEvent& e : Cnab240Reader::read(file.readAll())) {
        QJsonObject o;
        o.insert(QStringLiteral("linha"), e.line);
        o.insert(QStringLiteral("banco"), e.bankNumber);
        o.insert(QStringLiteral("evento"), ReturnEvent::kindName(e.kind));
        o.insert(QStringLiteral("movimento"), e.movimento);
        o.insert(QStringLiteral("movimentoTexto"), e.movimentoText);
        o.insert(QStringLiteral("nossoNumero"), e.nossoNumero);
        o.insert(QStringLiteral("carteira"), e.carteira);
        o.insert(QStringLiteral("numeroDocumento"), e.numeroDocumento);
        o.insert(QStringLiteral("usoEmpresa"), e.usoEmpresa);
        o.insert(QStringLiteral("vencimento"), isoDate(e.vencimento));
        o.insert(QStringLiteral("valorTitulo"), money(e.valorTitulo));
        o.insert(QStringLiteral("valorPago"), money(e.valorPago));
        o.insert(QStringLiteral("juros"), money(e.juros));
        o.insert(QStringLiteral("desconto"), money(e.desconto));
        o.insert(QStringLiteral("abatimento"), money(e.abatimento));
        o.insert(QStringLiteral("tarifa"), money(e.tarifa));
        o.insert(QStringLiteral("valorLiquido"), money(e.valorLiquido));
        o.insert(QStringLiteral("dataOcorrencia"), isoDate(e.dataOcorrencia));
        o.insert(QStringLiteral("dataCredito"), isoDate(e.dataCredito));
        o.insert(QStringLiteral("sacadoNome"), e.sacadoNome);
        o.insert(QStringLiteral("sacadoDocumento"), e.sacadoDocumento);
        QJsonArray reasons;
        for (qsizetype i = 0; i < e.motivos.size(); ++i) {
            // Codes and texts are paired by index. value(i) returns an empty text when the second
            // list is shorter, where at(i) would require the index to exist.
            reasons.append(QJsonObject{{QStringLiteral("codigo"), e.motivos.at(i)},
                                       {QStringLiteral("texto"), e.motivosText.value(i)}});
        }
        o.insert(QStringLiteral("motivos"), reasons);
        out.append(o);
    }
    return out;
}

// A const at namespace scope has internal linkage by default; the extern declaration in the
// included header is what lets the program's main file use this text.
const char* const kRemessaHelp =
    "  in:  {\"banco\", \"cedente\": {as in titulo}, \"titulos\": [{as \"titulo\" in titulo}, ...],\n"
    "        \"pasta\": \"folder\", \"numero\": 1 (remittance number, default 1),\n"
    "        \"geradoEm\": \"aaaa-mm-ddThh:mm:ss\" (default now)}\n"
    "  out: {\"arquivo\": path written, \"titulos\", \"registros\", \"versaoArquivo\", \"versaoLote\"}\n"
    "       The CNAB 240 file gets the bank's default name in the folder (cbDDMMss.rem; Bradesco\n"
    "       CBDDMMss.REM; Banrisul cbDDMMss.240; Sicredi CCCCCMDD.CRM, then .RM2 .. .RM0); an\n"
    "       existing file is never overwritten: the next free name is taken, and when none is\n"
    "       left the line is refused.\n";

// The key list is kept by hand, so a key added to or renamed in retorno() has to be changed here
// too.
const char* const kRetornoHelp =
    "  in:  {\"arquivo\": path of a CNAB 240 return file}\n"
    "  out: one line per title event (segment T with its U), in file order:\n"
    "       {\"linha\", \"banco\", \"evento\": \"pago\"|\"entrada_confirmada\"|\"rejeitado\"|\"outro\",\n"
    "        \"movimento\", \"movimentoTexto\", \"nossoNumero\", \"carteira\", \"numeroDocumento\",\n"
    "        \"usoEmpresa\", \"vencimento\", \"valorTitulo\", \"valorPago\", \"juros\", \"desconto\",\n"
    "        \"abatimento\", \"tarifa\", \"valorLiquido\", \"dataOcorrencia\", \"dataCredito\",\n"
    "        \"sacadoNome\", \"sacadoDocumento\", \"motivos\": [{\"codigo\", \"texto\"}]}\n"
    "       A damaged file gives one {\"erro\"} line naming the line at fault and no events.\n";

} // namespace varnelo::boleto::cnabcommands
