#pragma once
// The CNAB 240 subcommands of varnelo-boleto: "remessa" writes a remittance file, "retorno" reads
// a return file into its title events. Each takes one input object and answers as BoletoTool
// expects; refusals throw BoletoError.

#include <QJsonObject>
#include <QJsonValue>

namespace varnelo::boleto::cnabcommands {

// {"banco", "cedente", "titulos": [title, ...], "pasta", "numero"?, "geradoEm"?} → the file written.
QJsonValue remessa(const QJsonObject& input);
// {"arquivo"} → one object per title event.
QJsonValue retorno(const QJsonObject& input);

extern const char* const kRemessaHelp;
extern const char* const kRetornoHelp;

} // namespace varnelo::boleto::cnabcommands
