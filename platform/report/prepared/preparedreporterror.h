#pragma once
// Raised when a prepared report cannot be saved or loaded; the message names the file and the fault.

#include "platform/core/error.h"

namespace varnelo::report {

class PreparedReportError : public Error {
public:
    using Error::Error;
};

} // namespace varnelo::report
