/*
 * Maps a bank kind to its shared layout object and supplies the account and title checks that
 * layouts inherit. checkBeneficiary() covers the fields common to the banks, and a layout with
 * further needs calls it before testing its own. checkTitle() is written against the virtual
 * nossoNumeroMaxLength() and carteiras(), so a bank changes the limits without rewriting the
 * check. An account should pass its check before its titles are tested, because the permitted
 * length can depend on the account.
 */
#include "platform/boleto/banklayout.h"

#include "platform/boleto/bancodobrasillayout.h"
#include "platform/boleto/banrisullayout.h"
#include "platform/boleto/boletoerror.h"
#include "platform/boleto/bradescolayout.h"
#include "platform/boleto/caixasicoblayout.h"
#include "platform/boleto/caixasigcblayout.h"
#include "platform/boleto/itaulayout.h"
#include "platform/boleto/layoutfields.h"
#include "platform/boleto/mercantillayout.h"
#include "platform/boleto/santanderlayout.h"
#include "platform/boleto/sicooblayout.h"
#include "platform/boleto/sicredilayout.h"

#include <algorithm>

namespace varnelo::boleto {

namespace {

// Accepts ASCII 0 to 9 only, unlike QChar::isDigit(), which also takes digits of other scripts.
// Empty text is refused, so a blank number fails here.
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
    // Function-local statics are built once, on the first call, even with several threads calling,
    // and last until the program exits, so callers may keep the returned reference. The first call
    // builds all ten, whichever kind is asked for.
    static const BancoDoBrasilLayout bb;
    static const SantanderLayout santander;
    static const CaixaSigcbLayout caixa;
    static const CaixaSicobLayout sicob;
    static const BradescoLayout bradesco;
    static const ItauLayout itau;
    static const MercantilLayout mercantil;
    static const SicrediLayout sicredi;
    static const SicoobLayout sicoob;
    static const BanrisulLayout banrisul;
    // There is no default case, which lets a compiler warn when a new kind is not handled.
    // cobNenhum and values outside the enum both end at the throw below.
    switch (kind) {
    case BankKind::cobNenhum:
        break;
    case BankKind::cobBancoDoBrasil:
        return bb;
    case BankKind::cobSantander:
        return santander;
    case BankKind::cobCaixaEconomica:
        return caixa;
    case BankKind::cobCaixaSicob:
        return sicob;
    case BankKind::cobBradesco:
        return bradesco;
    case BankKind::cobItau:
        return itau;
    case BankKind::cobBancoMercantil:
        return mercantil;
    case BankKind::cobSicred:
        return sicredi;
    case BankKind::cobBancoob:
        return sicoob;
    case BankKind::cobBanrisul:
        return banrisul;
    }
    throw BoletoError(QStringLiteral("Banco não informado: escolha o banco do cedente."));
}

void BankLayout::checkBeneficiary(const Beneficiary& beneficiary) const {
    // Gathers the gaps first so that one message names them all, for example "nome, agência".
    QStringList missing;
    if (beneficiary.nome.trimmed().isEmpty())
        missing << QStringLiteral("nome");
    if (beneficiary.cnpjCpf.trimmed().isEmpty())
        missing << QStringLiteral("CNPJ/CPF");
    if (beneficiary.agencia.trimmed().isEmpty())
        missing << QStringLiteral("agência");
    if (!missing.isEmpty()) {
        throw BoletoError(QStringLiteral("Dados do cedente incompletos (%1): falta %2.")
                              .arg(bankName(), missing.join(QStringLiteral(", "))));
    }
}

void BankLayout::checkTitle(const Beneficiary& beneficiary, const Title& title) const {
    const QString number = title.nossoNumero.trimmed();
    if (!isDigits(number)) {
        throw BoletoError(
            QStringLiteral("Nosso número '%1' inválido: informe só dígitos.").arg(title.nossoNumero));
    }
    // For Banco do Brasil this limit comes from the convênio's length, with 9 as the answer for
    // lengths it does not list, so it means little for an account that has not been checked.
    const int max = nossoNumeroMaxLength(beneficiary, title);
    QString significant = number;
    // Leading zeros are ignored when measuring: with a limit of 5, "000123" counts as 3 digits and
    // passes. The last digit is kept, so "000" is measured as "0" and is not refused here.
    while (significant.size() > 1 && significant.startsWith(u'0'))
        significant.remove(0, 1);
    if (significant.size() > max) {
        throw BoletoError(QStringLiteral("Tamanho máximo do nosso número (%1): %2 dígitos; '%3' tem %4.")
                              .arg(bankName())
                              .arg(max)
                              .arg(number)
                              .arg(number.size()));
    }
    const QStringList allowed = carteiras();
    if (allowed.isEmpty())
        return; // the carteira is not part of this bank's bar code
    // One matching entry is enough; the comparison is left to sameCarteira() so that the rule for
    // equal codes stays in one place.
    const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const QString& c) {
        return layoutfields::sameCarteira(c, title.carteira);
    });
    if (!known) {
        throw BoletoError(QStringLiteral("Carteira '%1' não suportada (%2); aceitas: %3.")
                              .arg(title.carteira.trimmed(), bankName(), allowed.join(QStringLiteral(", "))));
    }
}

} // namespace varnelo::boleto
