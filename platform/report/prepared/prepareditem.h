#pragma once
// One positioned primitive of a prepared page.

#include "platform/report/prepared/preparedbarcode.h"
#include "platform/report/prepared/preparedline.h"
#include "platform/report/prepared/preparedpicture.h"
#include "platform/report/prepared/preparedshape.h"
#include "platform/report/prepared/preparedtext.h"

#include <variant>

namespace varnelo::report {

using PreparedItem =
    std::variant<PreparedText, PreparedLine, PreparedShape, PreparedPicture, PreparedBarcode>;

} // namespace varnelo::report
