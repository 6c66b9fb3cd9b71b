#pragma once
// A binary data packet that cannot be read (truncated, oversized, corrupted, unsupported) or a
// dataset that cannot be written as one. The message says what is wrong and at which byte offset.

#include "platform/dataset/dataseterror.h"

namespace varnelo::dataset {

class PacketError : public DataSetError {
public:
    using DataSetError::DataSetError;
};

} // namespace varnelo::dataset
