#pragma once
// Raised when a prepared report cannot be printed or painted to a paged device (no such queue,
// no default printer, a device that refuses to start).

#include "platform/core/error.h"

namespace varnelo::report {

class PrintError : public Error {
public:
    using Error::Error;
};

} // namespace varnelo::report
