/*
 * Derives text properties of a column from its type code, sub-type and byte length; for example,
 * 40 bytes of UTF8 at four bytes each make 10 characters.
 */
#include "platform/firebird/columninfo.h"

#include "platform/firebird/detail/textcodec.h"

#include <firebird/Interface.h>

namespace varnelo::firebird {

unsigned ColumnInfo::charLength() const {
    if (!isText())
        return 0;
    return length / detail::bytesPerChar(charSet);
}

bool ColumnInfo::isText() const {
    return sqlType == SQL_TEXT || sqlType == SQL_VARYING;
}

bool ColumnInfo::isTextBlob() const {
    return sqlType == SQL_BLOB && subType == 1;
}

} // namespace varnelo::firebird
