#pragma once
// TParam: one ":NAME" parameter of a query, with its data type and value. The data type decides
// how the value is written into the statement text in multi-tier mode (SubstituteParams) and is
// passed along with the value in direct mode, where the value is bound, never written into SQL.
//
// The typed setters set both the value and the data type; setValue keeps a type already chosen
// and otherwise takes it from the QVariant (int: ftInteger, qlonglong: ftLargeint, double:
// ftFloat, QDate: ftDate, QDateTime: ftDateTime, QTime: ftTime, bool: ftBoolean, QByteArray:
// ftBlob, anything else: ftString). clear() makes the value null and keeps the type.
//
// Errors: none here; a value that does not fit its type fails where it is written or bound.

#include "platform/dataset/tfieldtype.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace varnelo::db {

class TParam {
public:
    explicit TParam(QString name = {}) : m_name(std::move(name)) {}

    const QString& Name() const { return m_name; }
    dataset::TFieldType DataType() const { return m_type; }
    void setDataType(dataset::TFieldType type) { m_type = type; }

    const QVariant& Value() const { return m_value; }
    void setValue(const QVariant& value);
    bool isNull() const { return m_value.isNull(); }
    void clear() { m_value = QVariant(); }

    void setAsString(const QString& v) { set(dataset::ftString, v); }
    void setAsInteger(int v) { set(dataset::ftInteger, v); }
    void setAsSmallInt(int v) { set(dataset::ftSmallint, v); }
    void setAsLargeInt(qint64 v) { set(dataset::ftLargeint, QVariant::fromValue<qlonglong>(v)); }
    void setAsFloat(double v) { set(dataset::ftFloat, v); }
    void setAsCurrency(double v) { set(dataset::ftCurrency, v); }
    void setAsDate(const QDate& v) { set(dataset::ftDate, v); }
    void setAsDateTime(const QDateTime& v) { set(dataset::ftDateTime, v); }
    void setAsTime(const QTime& v) { set(dataset::ftTime, v); }
    void setAsBoolean(bool v) { set(dataset::ftBoolean, v); }
    void setAsMemo(const QString& v) { set(dataset::ftMemo, v); }
    void setAsBlob(const QByteArray& v) { set(dataset::ftBlob, v); }

    QString AsString() const { return m_value.toString(); }
    int AsInteger() const { return m_value.toInt(); }
    double AsFloat() const { return m_value.toDouble(); }

private:
    void set(dataset::TFieldType type, const QVariant& v) {
        m_type = type;
        m_value = v;
    }

    QString m_name;
    dataset::TFieldType m_type = dataset::ftUnknown;
    QVariant m_value;
};

} // namespace varnelo::db
