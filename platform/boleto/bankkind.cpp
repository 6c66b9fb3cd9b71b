/*
 * Converts between stored bank codes, BankKind values and their identifiers, using one table
 * indexed by the numeric value of the kind.
 */
#include "platform/boleto/bankkind.h"

#include <array>

namespace varnelo::boleto {

namespace {
// Entries must follow the enum's order without gaps; the table's size is also the upper limit for
// accepted codes.
constexpr std::array<const char*, 11> kNames = {
    "cobNenhum", "cobBancoDoBrasil",  "cobSantander", "cobCaixaEconomica", "cobCaixaSicob", "cobBradesco",
    "cobItau",   "cobBancoMercantil", "cobSicred",    "cobBancoob",        "cobBanrisul"};
}

BankKind bankKindFromCode(int code) {
    if (code < 0 || code >= int(kNames.size()))
        return BankKind::cobBancoDoBrasil;
    return BankKind(code);
}

QString bankKindName(BankKind kind) {
    // at() throws std::out_of_range for a kind cast from a number beyond the table.
    return QString::fromLatin1(kNames.at(std::size_t(kind)));
}

bool bankKindFromName(const QString& name, BankKind& out) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        // The match is exact, including case, and out keeps its old value when nothing matches.
        if (name == QLatin1String(kNames[i])) {
            out = BankKind(i);
            return true;
        }
    }
    return false;
}

} // namespace varnelo::boleto
