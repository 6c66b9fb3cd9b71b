#pragma once
// One bank title (a boleto): what the boleto window sets on it. Plain data; amounts are exact
// decimals (the window hands them over with four decimals, the bar code takes them rounded to
// cents). A date that is null, invalid or the zero date 30/12/1899 counts as not set.

#include "platform/boleto/payer.h"
#include "platform/text/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace varnelo::boleto {

struct Title {
    QDate vencimento;        // due date: the bar code's factor
    QDate dataDocumento;     // issue date
    QDate dataProcessamento; // processing date; Sicredi takes the nosso número's year from it
    QString numeroDocumento;
    QString especieDoc = QStringLiteral("DM"); // DM, DS, RC, NP ...
    bool aceite = false;                       // printed "S" / "N"
    QString especieMod = QStringLiteral("R$");
    QString carteira;
    QString nossoNumero; // the beneficiary's sequence, without check digit or bank prefixes
    text::Decimal valorDocumento;
    Payer sacado;
    QString localPagamento;
    text::Decimal valorMoraJuros; // interest per day
    QDate dataMoraJuros;
    text::Decimal percentualMulta; // fine, percent of the amount
    text::Decimal valorDesconto;
    QDate dataDesconto;
    text::Decimal valorAbatimento; // rebate
    QDate dataAbatimento;
    QDate dataProtesto;
    QStringList mensagem; // free message lines of the instructions box
    QString instrucao1;   // two-digit instruction codes of the bank
    QString instrucao2;
    int ocorrencia = 1; // remittance movement code; 1 = entry of a new title
};

// True for a date a title really carries (see above).
bool dateIsSet(const QDate& date);

} // namespace varnelo::boleto
