#pragma once
// ReturnEvent: what a bank's CNAB 240 return file says about one title — one segment T with its
// segment U. Plain data made by Cnab240Reader; amounts are exact decimals with two places.

#include "platform/text/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace varnelo::boleto {

struct ReturnEvent {
    enum class Kind {
        Paid,           // liquidação: the title was paid
        EntryConfirmed, // the bank registered the title
        Rejected,       // an entry or an instruction refused; see the reasons
        Other,          // any other movement (baixa, protest, tariffs ...), with its code and text
    };

    Kind kind = Kind::Other;
    int line = 0;          // line of the segment T in the file, from 1
    QString bankNumber;    // "001"
    QString movimento;     // two-digit movement code of the return
    QString movimentoText; // its meaning
    QString nossoNumero;   // as the bank returns it, blanks removed
    QString carteira;
    QString numeroDocumento; // seu número
    QString usoEmpresa;      // the beneficiary's identification of the title, as sent
    QDate vencimento;
    text::Decimal valorTitulo;
    text::Decimal valorPago;
    text::Decimal juros; // interest, fine and charges paid on top
    text::Decimal desconto;
    text::Decimal abatimento;
    text::Decimal tarifa; // the bank's fees
    text::Decimal valorLiquido;
    QDate dataOcorrencia; // when it happened (the payment date for a paid title)
    QDate dataCredito;    // when the money is credited
    QString sacadoNome;
    QString sacadoDocumento;
    QStringList motivos;     // reason codes, "00" left out
    QStringList motivosText; // their meaning, one per code

    // "pago", "entrada_confirmada", "rejeitado", "outro".
    static QString kindName(Kind kind);
};

} // namespace varnelo::boleto
