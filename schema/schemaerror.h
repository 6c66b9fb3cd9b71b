#pragma once
// The failure of creating or filling a host database: which database, and the statement that
// failed when there is one.

#include "platform/core/error.h"

namespace varnelo::schema {

class SchemaError : public varnelo::Error {
public:
    using varnelo::Error::Error;
};

} // namespace varnelo::schema
