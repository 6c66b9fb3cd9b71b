#pragma once
// ReportValue: one value an expression or a dataset cell produces while a report is laid out:
// null, a boolean, a whole number, a binary float, an exact decimal (money), a text or a date-time.
//
// Exact decimals keep their digits through sums and products; a binary float meeting an exact
// decimal turns the result into a float, as the data's own types say. Arithmetic lives in
// ValueArithmetic so that the numeric representation is changed in one place.

#include "platform/report/template/reportdecimal.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <variant>

namespace varnelo::report {

class ReportValue {
public:
    enum class Kind { Null, Boolean, Integer, Float, Decimal, Text, DateTime };
    // What a date-time holds, for the default display: a date only, a time only or both.
    enum class DateTimePart { Date, Time, Both };

    ReportValue() = default;
    static ReportValue boolean(bool v);
    static ReportValue integer(std::int64_t v);
    static ReportValue floating(double v);
    static ReportValue decimal(const ReportDecimal& v);
    static ReportValue text(const QString& v);
    static ReportValue dateTime(const QDateTime& v, DateTimePart part = DateTimePart::Both);

    Kind kind() const { return Kind(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const {
        return kind() == Kind::Integer || kind() == Kind::Float || kind() == Kind::Decimal;
    }
    bool isText() const { return kind() == Kind::Text; }
    DateTimePart dateTimePart() const { return m_part; }

    bool toBool() const;            // numbers: non-zero; texts: "True"/"1"; null: false
    std::int64_t toInteger() const; // truncates floats and decimals; texts that are no number give 0
    double toDouble() const;
    ReportDecimal toDecimal() const; // floats through their shortest decimal digits
    QDateTime toDateTime() const;    // numbers as days since 30/12/1899, the host's day numbers
    // Locale-neutral text: "." decimal point, dates "yyyy-MM-dd"; the display side formats itself.
    QString toText() const;

    const QString& textRef() const;
    bool operator==(const ReportValue& other) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, ReportDecimal, QString, QDateTime> m_value;
    DateTimePart m_part = DateTimePart::Both;
};

} // namespace varnelo::report
