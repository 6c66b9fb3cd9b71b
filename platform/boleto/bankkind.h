#pragma once
// The bank layouts a beneficiary account can use. The numeric values are the ones the support
// database stores in boleto_cedentes.BANCO (0 none, 1 Banco do Brasil, ... 10 Banrisul).

#include <QString>

namespace varnelo::boleto {

enum class BankKind {
    cobNenhum = 0,         // no bank chosen: every operation that needs a layout refuses
    cobBancoDoBrasil = 1,  // 001
    cobSantander = 2,      // 033
    cobCaixaEconomica = 3, // 104, SIGCB
    cobCaixaSicob = 4,     // 104, the older SICOB layout (11-position nosso número)
    cobBradesco = 5,       // 237
    cobItau = 6,           // 341
    cobBancoMercantil = 7, // 389
    cobSicred = 8,         // 748
    cobBancoob = 9,        // 756
    cobBanrisul = 10,      // 041
};

// The kind of a stored BANCO value; values outside 0..10 give Banco do Brasil, as the account
// window has always done.
BankKind bankKindFromCode(int code);
// The identifier as written above ("cobItau"), for tools and logs.
QString bankKindName(BankKind kind);
// The kind of an identifier, or false when there is none of that name.
bool bankKindFromName(const QString& name, BankKind& out);

} // namespace varnelo::boleto
