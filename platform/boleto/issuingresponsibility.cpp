/*
 * Maps a stored code through an explicit switch, since a plain cast would turn 0 into tbCliEmite
 * instead of tbBancoEmite.
 */
#include "platform/boleto/issuingresponsibility.h"

namespace varnelo::boleto {

IssuingResponsibility issuingResponsibilityFromCode(int code) {
    switch (code) {
    case 0:
        return IssuingResponsibility::tbBancoEmite;
    case 1:
        return IssuingResponsibility::tbBancoNaoReemite;
    case 2:
        return IssuingResponsibility::tbBancoReemite;
    default:
        return IssuingResponsibility::tbCliEmite;
    }
}

} // namespace varnelo::boleto
