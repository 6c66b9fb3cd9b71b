#pragma once
// Failures of the in-memory dataset: a missing field, a closed dataset, a bad filter, a value that
// does not fit its field, a dataset in the wrong state. The message is ready to show to a user.

#include "platform/core/error.h"

namespace varnelo::dataset {

class DataSetError : public varnelo::Error {
public:
    using varnelo::Error::Error;
};

} // namespace varnelo::dataset
