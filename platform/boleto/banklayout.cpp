#include "platform/boleto/banklayout.h"

#include "platform/boleto/boletoerror.h"

namespace varnelo::boleto {

namespace {

bool isDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

const BankLayout& BankLayout::of(BankKind kind) {
    switch (kind) {
    case BankKind::cobNenhum:
        break;
    default:
        throw BoletoError(QStringLiteral("Banco %1 ainda sem leiaute.").arg(bankKindName(kind)));
    }
    throw BoletoError(QStringLiteral("Banco não informado: escolha o banco do cedente."));
}

void BankLayout::checkBeneficiary(const Beneficiary& beneficiary) const {
    QStringList missing;
    if (beneficiary.nome.trimmed().isEmpty())
        missing << QStringLiteral("nome");
    if (beneficiary.cnpjCpf.trimmed().isEmpty())
        missing << QStringLiteral("CNPJ/CPF");
    if (beneficiary.agencia.trimmed().isEmpty())
        missing << QStringLiteral("agência");
    if (beneficiary.conta.trimmed().isEmpty())
        missing << QStringLiteral("conta");
    if (!missing.isEmpty()) {
        throw BoletoError(QStringLiteral("Dados do cedente incompletos para o %1: falta %2.")
                              .arg(bankName(), missing.join(QStringLiteral(", "))));
    }
}

void BankLayout::checkTitle(const Beneficiary& beneficiary, const Title& title) const {
    const QString number = title.nossoNumero.trimmed();
    if (!isDigits(number)) {
        throw BoletoError(
            QStringLiteral("Nosso número '%1' inválido: informe só dígitos.").arg(title.nossoNumero));
    }
    const int max = nossoNumeroMaxLength(beneficiary, title);
    if (number.size() > max) {
        throw BoletoError(
            QStringLiteral("Tamanho máximo do nosso número para o %1 é de %2 dígitos: '%3' tem %4.")
                .arg(bankName())
                .arg(max)
                .arg(number)
                .arg(number.size()));
    }
    const QStringList allowed = carteiras();
    if (!allowed.contains(title.carteira.trimmed())) {
        throw BoletoError(QStringLiteral("Carteira '%1' não suportada pelo %2 (aceitas: %3).")
                              .arg(title.carteira.trimmed(), bankName(), allowed.join(QStringLiteral(", "))));
    }
}

} // namespace varnelo::boleto
