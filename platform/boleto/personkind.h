#pragma once
// Whether a party is registered by CPF (a person) or CNPJ (a company).

#include <QString>

namespace varnelo::boleto {

enum class PersonKind {
    pFisica,   // CPF, 11 digits
    pJuridica, // CNPJ, 14 digits
};

// The stored code of boleto_cedentes.TIPOINSCRICAO: 0 a person, anything else a company.
PersonKind personKindFromCode(int code);
// By the number of digits of a document: 11 or fewer a person, more a company.
PersonKind personKindOfDocument(const QString& digits);

} // namespace varnelo::boleto
