#pragma once
// Payer (sacado) of one title. Plain data.

#include "platform/boleto/personkind.h"

#include <QString>

namespace varnelo::boleto {

struct Payer {
    QString nomeSacado;
    QString cnpjCpf; // digits only
    QString logradouro;
    QString numero;
    QString complemento;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;

    PersonKind pessoa() const { return personKindOfDocument(cnpjCpf); }
};

} // namespace varnelo::boleto
