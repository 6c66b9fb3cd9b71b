#pragma once
// Raised when a bar code's data cannot be encoded in its symbology; the message is the encoder's.

#include "platform/core/error.h"

namespace varnelo::report {

class BarcodeError : public Error {
public:
    using Error::Error;
};

} // namespace varnelo::report
