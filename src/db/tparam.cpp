/*
 * Stores a parameter's value and, while its data type is still unknown, derives the type from the
 * value's QVariant type.
 */
#include "src/db/tparam.h"

namespace varnelo::db {

void TParam::setValue(const QVariant& value) {
    m_value = value;
    // The first non-null value fixes the type: after setValue(7) the type is ftInteger, and a
    // later text value stays ftInteger. A null leaves the type open.
    if (m_type != dataset::ftUnknown || value.isNull())
        return;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
        m_type = dataset::ftInteger;
        break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        m_type = dataset::ftLargeint;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        m_type = dataset::ftFloat;
        break;
    case QMetaType::QDate:
        m_type = dataset::ftDate;
        break;
    case QMetaType::QDateTime:
        m_type = dataset::ftDateTime;
        break;
    case QMetaType::QTime:
        m_type = dataset::ftTime;
        break;
    case QMetaType::Bool:
        m_type = dataset::ftBoolean;
        break;
    case QMetaType::QByteArray:
        m_type = dataset::ftBlob;
        break;
    default:
        m_type = dataset::ftString;
        break;
    }
}

} // namespace varnelo::db
