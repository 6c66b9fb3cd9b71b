#pragma once
// Raised when an export cannot be written; the message names the file and the format.

#include "platform/core/error.h"

namespace varnelo::report {

class ExportError : public Error {
public:
    using Error::Error;
};

} // namespace varnelo::report
