#pragma once
// Failures of the report engine's template side: a file that cannot be read, an object that cannot
// be laid out, an expression that does not parse, a dataset or field that does not exist. The
// message names the object (or the file and line) and is ready to show to a user.

#include "platform/core/error.h"

namespace varnelo::report {

class ReportError : public varnelo::Error {
public:
    using varnelo::Error::Error;
};

} // namespace varnelo::report
