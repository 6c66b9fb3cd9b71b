#pragma once
// Beneficiary (cedente): the account the titles are paid into, as an account row of
// boleto_cedentes gives it. Plain data; the bank layouts read what they need and refuse, with
// BoletoError, an account that lacks it (BankLayout::checkBeneficiary).

#include "platform/boleto/issuingresponsibility.h"
#include "platform/boleto/personkind.h"

#include <QString>

namespace varnelo::boleto {

struct Beneficiary {
    QString nome;              // NOME
    QString codigoCedente;     // the account window sets CONTA + "-" + CONTADIGITO
    QString codigoTransmissao; // CODIGOTRANSMISSAO: the bank-assigned beneficiary code where the
                               // account number is not it (Santander, Caixa, Sicredi, Banrisul ...)
    QString agencia;           // AGENCIA
    QString agenciaDigito;     // AGENCIADIGITO
    QString conta;             // CONTA
    QString contaDigito;       // CONTADIGITO
    QString modalidade;        // MODALIDADE
    QString convenio;          // CONVENIO
    IssuingResponsibility responEmissao = IssuingResponsibility::tbCliEmite; // RESPONEMISSAO
    QString cnpjCpf;                                                         // CNPJCPF
    PersonKind tipoInscricao = PersonKind::pJuridica;                        // TIPOINSCRICAO
    QString logradouro;                                                      // LOGRADOURO
    QString numeroRes;                                                       // NUMERORES
    QString complemento;                                                     // COMPLEMENTO
    QString bairro;                                                          // BAIRRO
    QString cidade;                                                          // CIDADE
    QString uf;                                                              // UF
    QString cep;                                                             // CEP
};

} // namespace varnelo::boleto
