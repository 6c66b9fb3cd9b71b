#pragma once
// Beneficiary (cedente): the account the titles are paid into, as an account row of
// boleto_cedentes gives it. Plain data; the bank layouts read what they need and refuse, with
// BoletoError, an account that lacks it (BankLayout::checkBeneficiary).
//
// Where a bank assigns the beneficiary a code of its own (convênio, código do beneficiário,
// contract, client code), the layouts read it from `convenio`: Banco do Brasil, Santander, both
// Caixa layouts, Mercantil, Sicredi, Sicoob and Banrisul. Bradesco and Itaú identify the account by
// agência and conta (Itaú's special carteiras take the client code from `convenio` too).

#include "platform/boleto/issuingresponsibility.h"
#include "platform/boleto/personkind.h"

#include <QString>

namespace varnelo::boleto {

struct Beneficiary {
    QString nome;              // NOME
    QString codigoCedente;     // the account window sets CONTA + "-" + CONTADIGITO
    QString codigoTransmissao; // CODIGOTRANSMISSAO: the code some banks ask for in the remittance
                               // file; not part of the bar code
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
