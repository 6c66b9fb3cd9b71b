#pragma once
// Raised when text cannot be read as the value it should hold (a date, a time, a number) or a value
// cannot be written in the form a consumer needs (a non-finite amount into SQL text). The message
// is Portuguese and quotes the offending text, ready for the central error handler.

#include "platform/core/error.h"

namespace varnelo::text {

class ConversionError : public Error {
public:
    using Error::Error;
};

} // namespace varnelo::text
