// varnelo-boleto: boletos from the command line, JSON lines in and out (--help for the keys). A
// new subcommand is one function from an input object to its answer, listed in kCommands.

#include "platform/boleto/boletoset.h"
#include "platform/boleto/tools/boletojson.h"
#include "platform/boleto/tools/boletotool.h"
#include "platform/boleto/tools/cnabcommands.h"

#include <QCoreApplication>

using namespace varnelo::boleto;

namespace {

// Beneficiary + bank kind + title in; the nosso número, bar code and digitable line out.
QJsonValue titulo(const QJsonObject& input) {
    // The set lives for this one call, so nothing carries over from one input line to the next.
    BoletoSet set;
    set.setBankKind(json::bankKind(input.value(QStringLiteral("banco"))));
    // A missing or non-object "cedente" reaches json::beneficiary() as an empty object; "titulo"
    // is treated alike below, so this function itself refuses nothing.
    set.setBeneficiary(json::beneficiary(input.value(QStringLiteral("cedente")).toObject()));
    return json::codes(set.codes(json::title(input.value(QStringLiteral("titulo")).toObject())));
}

// Shown by --help under the command's name. The text holds non-ASCII-capable UTF-8 bytes and is
// converted with fromUtf8() in main(), so this source has to stay in UTF-8.
const char* const kTituloHelp =
    "  in:  {\"banco\": \"cobItau\" | 0..10,\n"
    "        \"cedente\": {\"nome\", \"cnpjCpf\", \"tipoInscricao\": \"pFisica\"|\"pJuridica\", "
    "\"agencia\",\n"
    "                    \"agenciaDigito\", \"conta\", \"contaDigito\", \"convenio\", \"modalidade\",\n"
    "                    \"codigoCedente\", \"codigoTransmissao\", \"responEmissao\": \"tbCliEmite\"|...,\n"
    "                    \"logradouro\", \"numeroRes\", \"complemento\", \"bairro\", \"cidade\", \"uf\", "
    "\"cep\"},\n"
    "        \"titulo\": {\"vencimento\": \"aaaa-mm-dd\", \"dataDocumento\", \"dataProcessamento\",\n"
    "                   \"numeroDocumento\", \"especieDoc\", \"aceite\", \"carteira\", \"nossoNumero\",\n"
    "                   \"valorDocumento\": \"1234.56\", \"valorMoraJuros\", \"dataMoraJuros\",\n"
    "                   \"percentualMulta\", \"valorDesconto\", \"dataDesconto\", \"valorAbatimento\",\n"
    "                   \"dataAbatimento\", \"dataProtesto\", \"mensagem\": [..], \"instrucao1\", "
    "\"instrucao2\",\n"
    "                   \"sacado\": {\"nomeSacado\", \"cnpjCpf\", \"logradouro\", \"numero\", "
    "\"complemento\",\n"
    "                               \"bairro\", \"cidade\", \"uf\", \"cep\"}}}\n"
    "  out: {\"banco\": \"341-7\", \"nossoNumero\", \"digito\", \"nossoNumeroImpresso\": "
    "\"110/12345678-8\",\n"
    "        \"nossoNumeroBoleto\" (as the slip shows it), \"campoLivre\", \"fator\",\n"
    "        \"codigoBarras\" (44), \"linhaDigitavel\" (47), \"linhaImpressa\",\n"
    "        \"agenciaCodigo\"}   or   {\"erro\": \"mensagem\"}\n";

} // namespace

// Holds the command table and passes control to BoletoTool, whose result becomes the exit status
// of the process.
int main(int argc, char** argv) {
    // Built first because Qt takes argc by reference and may remove arguments it recognizes; the
    // tool then sees just what is left.
    QCoreApplication app(argc, argv);
    // Each entry gives name, summary, help and function, in the field order of
    // BoletoTool::Command. The order of entries is the order in which usage and help list them,
    // and the name is what the first argument is compared with.
    BoletoTool tool({
        {QStringLiteral("titulo"),
         QStringLiteral("nosso número, código de barras e linha digitável de um título"),
         QString::fromUtf8(kTituloHelp), titulo},
        {QStringLiteral("remessa"), QStringLiteral("arquivo de remessa CNAB 240 de uma lista de títulos"),
         QString::fromUtf8(cnabcommands::kRemessaHelp), cnabcommands::remessa},
        {QStringLiteral("retorno"), QStringLiteral("eventos dos títulos de um arquivo de retorno CNAB 240"),
         QString::fromUtf8(cnabcommands::kRetornoHelp), cnabcommands::retorno},
    });
    return tool.main(argc, argv);
}
