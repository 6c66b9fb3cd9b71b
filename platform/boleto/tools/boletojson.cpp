/*
 * Turns JSON objects into the boleto model and the computed codes back into JSON. beneficiary()
 * and title() read key by key through the helpers text(), date(), amount() and named(), which
 * treat a missing or null key as not given and throw BoletoError with the key's name when they
 * cannot use a value. Bank rules such as number widths are not tested here; the layouts' own
 * checks do that. No state is kept between calls.
 */
#include "platform/boleto/tools/boletojson.h"

#include "platform/boleto/boletoerror.h"
#include "platform/text/conversionerror.h"

#include <QJsonArray>

namespace varnelo::boleto::json {

namespace {

// A missing key and an explicit null both give an empty string, so callers cannot tell them apart.
QString text(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return {};
    if (value.isString())
        return value.toString();
    // Lets scripts send a code as a plain number: 1234 gives "1234". A code with leading zeros has
    // to come as a string, since JSON numbers cannot carry them.
    if (value.isDouble())
        return QString::number(value.toInteger());
    throw BoletoError(QStringLiteral("Campo '%1': esperado um texto.").arg(QLatin1String(key)));
}

QDate date(const QJsonObject& object, const char* key) {
    const QString value = text(object, key);
    if (value.isEmpty())
        return {};
    const QDate out = QDate::fromString(value, Qt::ISODate);
    // The length test holds the text to yyyy-mm-dd: a date followed by a time, such as
    // 2024-03-05T10:00, is refused.
    if (!out.isValid() || value.size() != 10)
        throw BoletoError(QStringLiteral("Campo '%1': data '%2' inválida (use aaaa-mm-dd).")
                              .arg(QLatin1String(key), value));
    return out;
}

// Conversion failures from either form are rethrown as BoletoError, so the message names the key.
// A boolean, array or object matches no branch and reaches the last throw.
text::Decimal amount(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    try {
        if (value.isUndefined() || value.isNull())
            return {};
        if (value.isDouble())
            return text::Decimal::fromDouble(value.toDouble());
        if (value.isString())
            return text::Decimal::parse(value.toString().trimmed());
    } catch (const text::ConversionError& e) {
        throw BoletoError(QStringLiteral("Campo '%1': %2").arg(QLatin1String(key), e.message()));
    }
    throw BoletoError(QStringLiteral("Campo '%1': esperado um valor.").arg(QLatin1String(key)));
}

// A name among `names` (index = enum value) or a stored code mapped by `fromCode`.
template <typename Enum, typename FromCode>
Enum named(const QJsonObject& object, const char* key, std::initializer_list<const char*> names,
           Enum fallback, FromCode fromCode) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return fallback;
    // A number is taken as the stored code and mapped by fromCode, not used as an index into
    // `names`.
    if (value.isDouble())
        return fromCode(value.toInt());
    // The position in `names` becomes the enum value, so the lists passed in must follow the
    // enum's declaration order: "pJuridica" is at position 1 and gives PersonKind(1). The
    // comparison is case-sensitive.
    int i = 0;
    for (const char* name : names) {
        if (value.toString() == QLatin1String(name))
            return Enum(i);
        ++i;
    }
    // Reached also by a boolean, array or object, whose toString() is empty and matches no name;
    // the message lists the accepted ones.
    QStringList all;
    for (const char* name : names)
        all << QLatin1String(name);
    throw BoletoError(QStringLiteral("Campo '%1': '%2' desconhecido (use %3 ou o código gravado).")
                          .arg(QLatin1String(key), value.toString(), all.join(QStringLiteral(", "))));
}

} // namespace

BankKind bankKind(const QJsonValue& value) {
    if (value.isDouble())
        return bankKindFromCode(value.toInt());
    // bankKindFromName() fills `kind`, which is returned only after that call reports success.
    // toVariant() lets the message show values that are not strings, such as true.
    BankKind kind{};
    if (!value.isString() || !bankKindFromName(value.toString(), kind)) {
        throw BoletoError(
            QStringLiteral("Campo 'banco': '%1' desconhecido (use cobBancoDoBrasil, cobItau ... ou o "
                           "código gravado de 0 a 10).")
                .arg(value.toVariant().toString()));
    }
    return kind;
}

Beneficiary beneficiary(const QJsonObject& o) {
    Beneficiary b;
    b.nome = text(o, "nome");
    b.codigoCedente = text(o, "codigoCedente");
    b.codigoTransmissao = text(o, "codigoTransmissao");
    b.agencia = text(o, "agencia");
    b.agenciaDigito = text(o, "agenciaDigito");
    b.conta = text(o, "conta");
    b.contaDigito = text(o, "contaDigito");
    b.modalidade = text(o, "modalidade");
    b.convenio = text(o, "convenio");
    // Without the key the client issues the slip. The names stand in enum order, as named()
    // requires.
    b.responEmissao =
        named(o, "responEmissao", {"tbCliEmite", "tbBancoEmite", "tbBancoReemite", "tbBancoNaoReemite"},
              IssuingResponsibility::tbCliEmite, issuingResponsibilityFromCode);
    b.cnpjCpf = text(o, "cnpjCpf");
    // Without the key the beneficiary counts as a company, whatever the length of cnpjCpf; the
    // document is not consulted.
    b.tipoInscricao =
        named(o, "tipoInscricao", {"pFisica", "pJuridica"}, PersonKind::pJuridica, personKindFromCode);
    b.logradouro = text(o, "logradouro");
    b.numeroRes = text(o, "numeroRes");
    b.complemento = text(o, "complemento");
    b.bairro = text(o, "bairro");
    b.cidade = text(o, "cidade");
    b.uf = text(o, "uf");
    b.cep = text(o, "cep");
    return b;
}

Title title(const QJsonObject& o) {
    Title t;
    t.vencimento = date(o, "vencimento");
    t.dataDocumento = date(o, "dataDocumento");
    t.dataProcessamento = date(o, "dataProcessamento");
    t.numeroDocumento = text(o, "numeroDocumento");
    // The contains() test keeps the default "DM" of Title when the key is missing, because text()
    // would overwrite it with an empty string. A key present with null does empty it. especieMod
    // below works the same way.
    if (o.contains(QLatin1String("especieDoc")))
        t.especieDoc = text(o, "especieDoc");
    const QJsonValue aceite = o.value(QLatin1String("aceite"));
    // Any text starting with S or s counts as accepted, so "Sim" does too; a missing key gives
    // false.
    t.aceite = aceite.isBool() ? aceite.toBool() : aceite.toString().startsWith(u'S', Qt::CaseInsensitive);
    if (o.contains(QLatin1String("especieMod")))
        t.especieMod = text(o, "especieMod");
    t.carteira = text(o, "carteira");
    t.nossoNumero = text(o, "nossoNumero");
    t.valorDocumento = amount(o, "valorDocumento");
    // Without a sacado this is an empty object, and every payer field is left empty instead of
    // raising an error.
    const QJsonObject s = o.value(QLatin1String("sacado")).toObject();
    t.sacado.nomeSacado = text(s, "nomeSacado");
    t.sacado.cnpjCpf = text(s, "cnpjCpf");
    t.sacado.logradouro = text(s, "logradouro");
    t.sacado.numero = text(s, "numero");
    t.sacado.complemento = text(s, "complemento");
    t.sacado.bairro = text(s, "bairro");
    t.sacado.cidade = text(s, "cidade");
    t.sacado.uf = text(s, "uf");
    t.sacado.cep = text(s, "cep");
    t.localPagamento = text(o, "localPagamento");
    t.valorMoraJuros = amount(o, "valorMoraJuros");
    t.dataMoraJuros = date(o, "dataMoraJuros");
    t.percentualMulta = amount(o, "percentualMulta");
    t.valorDesconto = amount(o, "valorDesconto");
    t.dataDesconto = date(o, "dataDesconto");
    t.valorAbatimento = amount(o, "valorAbatimento");
    t.dataAbatimento = date(o, "dataAbatimento");
    t.dataProtesto = date(o, "dataProtesto");
    const QJsonValue mensagem = o.value(QLatin1String("mensagem"));
    // Both forms end as one list entry per printed line: ["a", "b"] and "a\nb" give the same two
    // entries.
    if (mensagem.isArray()) {
        for (const QJsonValue& line : mensagem.toArray())
            t.mensagem << line.toString();
    } else if (mensagem.isString()) {
        t.mensagem = mensagem.toString().split(u'\n');
    }
    t.instrucao1 = text(o, "instrucao1");
    t.instrucao2 = text(o, "instrucao2");
    // The current value, 1, is passed as the fallback, so a null here still means the entry of a
    // new title.
    if (o.contains(QLatin1String("ocorrencia")))
        t.ocorrencia = o.value(QLatin1String("ocorrencia")).toInt(t.ocorrencia);
    return t;
}

// Output has its own key names, mostly different from the field names used for input, so a result
// cannot be read back with the functions above. The codes go out as strings, which keeps leading
// zeros; only fator is a number.
QJsonObject codes(const TitleCodes& c) {
    return QJsonObject{{QStringLiteral("banco"), c.bankCodeWithDigit},
                       {QStringLiteral("nossoNumero"), c.nossoNumero},
                       {QStringLiteral("digito"), c.nossoNumeroDigit},
                       {QStringLiteral("nossoNumeroImpresso"), c.nossoNumeroPrinted},
                       {QStringLiteral("nossoNumeroBoleto"), c.nossoNumeroSlip},
                       {QStringLiteral("campoLivre"), c.freeField},
                       {QStringLiteral("fator"), c.factor},
                       {QStringLiteral("codigoBarras"), c.barcode},
                       {QStringLiteral("linhaDigitavel"), c.digitableLine},
                       {QStringLiteral("linhaImpressa"), c.digitableLinePrinted},
                       {QStringLiteral("agenciaCodigo"), c.beneficiaryBox}};
}

} // namespace varnelo::boleto::json
