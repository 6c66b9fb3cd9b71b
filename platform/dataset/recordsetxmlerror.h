#pragma once
// A record set saved as rowset XML that cannot be read: not XML, no schema, a type or value the
// columns cannot hold, a document refused for its size or its DTD. The message says what and where.

#include "platform/dataset/dataseterror.h"

namespace varnelo::dataset {

class RecordSetXmlError : public DataSetError {
public:
    using DataSetError::DataSetError;
};

} // namespace varnelo::dataset
