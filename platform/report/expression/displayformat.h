#pragma once
// DisplayFormat: how a memo shows the values of its expressions — as text, as a number with a
// Pascal-style "%2.2n" pattern or a "#,##0.00" mask, as a date-time mask, or as a pair of texts
// for false and true — with optional separators of its own.

#include <QChar>
#include <QString>

namespace varnelo::report {

struct DisplayFormat {
    enum class Kind { Text, Numeric, DateTime, Boolean };

    Kind kind = Kind::Text;
    QString format;
    QChar decimalSeparator;  // null = the regional one
    QChar thousandSeparator; // null = the regional one
    bool hideZeros = false;
};

} // namespace varnelo::report
