#pragma once
// Who prints and mails the slips of an account. The stored codes (boleto_cedentes.RESPONEMISSAO)
// follow another order than this enum: issuingResponsibilityFromCode maps them.

namespace varnelo::boleto {

enum class IssuingResponsibility {
    tbCliEmite,        // the beneficiary prints the slips (stored 3, and any unknown value)
    tbBancoEmite,      // the bank prints them (stored 0)
    tbBancoReemite,    // the bank prints and reissues them (stored 2)
    tbBancoNaoReemite, // the bank prints them and does not reissue (stored 1)
};

IssuingResponsibility issuingResponsibilityFromCode(int code);

} // namespace varnelo::boleto
