#pragma once
// The boleto model as JSON objects, for varnelo-boleto and scripts around it. Keys are the model's
// field names (beneficiary.h, title.h, payer.h); dates "yyyy-MM-dd"; amounts as strings with a
// point ("1234.56", exact) or as JSON numbers. Every defect throws BoletoError naming the key.

#include "platform/boleto/bankkind.h"
#include "platform/boleto/beneficiary.h"
#include "platform/boleto/title.h"
#include "platform/boleto/titlecodes.h"

#include <QJsonObject>
#include <QJsonValue>

namespace varnelo::boleto::json {

// "cobItau" or the stored code of boleto_cedentes.BANCO (6; unknown codes give Banco do Brasil as
// the account window does); an unknown name is refused.
BankKind bankKind(const QJsonValue& value);
// "responEmissao": a name ("tbCliEmite") or the stored code; "tipoInscricao": "pFisica",
// "pJuridica" or the stored code.
Beneficiary beneficiary(const QJsonObject& object);
// "sacado" is an object of payer.h's keys; "mensagem" an array of lines or one text; "aceite"
// true/false or "S"/"N".
Title title(const QJsonObject& object);
QJsonObject codes(const TitleCodes& codes);

} // namespace varnelo::boleto::json
