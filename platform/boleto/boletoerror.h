#pragma once
// Raised by the boleto library when a title or an account cannot make a valid boleto: no bank, an
// empty list, missing account data, a nosso número longer than the bank allows, an amount or due
// date the bar code cannot hold. The message is Portuguese, ready for the window's message box.

#include "platform/core/error.h"

namespace varnelo::boleto {

class BoletoError : public Error {
public:
    using Error::Error;
};

} // namespace varnelo::boleto
