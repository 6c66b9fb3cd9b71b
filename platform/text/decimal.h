#pragma once
// An exact decimal number for money: amounts, rates, products of the two, instalments, interest.
//
// The value is a sign, a 128-bit magnitude and a scale (the number of decimals): 8,20 is 820 at
// scale 2. 128 bits hold 38 significant digits, so an amount of 18 digits times a rate of up to 20
// digits is exact, and no product of the module (quantity × price × percentage) comes near the
// limit; a fixed width keeps the type a plain value without allocation, and the magnitude is held
// as two 64-bit words so no compiler extension is needed. Scales run from 0 to kMaxScale.
//
// Arithmetic is exact: a sum has the larger scale of its operands, a product the sum of theirs
// (8,20 × 0,075 = 0,61500). Rounding happens only where it is asked for (rescaled, divided,
// toScaled), by one of the two rules below. A result the magnitude cannot hold, a scale beyond
// kMaxScale and a division by zero throw ConversionError; the try forms report the same through
// an empty optional or a false return, for loops that must not throw.
//
// Equal values compare equal whatever their scales (1,5 == 1,50); toString keeps the scale.
// A plain value: copy it freely, all functions are thread-safe.

#include "platform/text/regionalsettings.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace varnelo::text {

enum class Rounding {
    HalfEven, // an exact half goes to the even digit: 0,615 → 0,62; 16,185 → 16,18
    HalfUp,   // an exact half goes away from zero: 0,125 → 0,13; -0,125 → -0,13
};

class Decimal {
public:
    static constexpr int kMaxScale = 38;

    // Zero at scale 0.
    constexpr Decimal() = default;
    // A whole number at scale 0.
    static Decimal fromInteger(qint64 value);
    // `units` × 10^-scale: a Firebird NUMERIC/DECIMAL or a dataset BCD value (1234, 2 is 12,34).
    static Decimal fromScaled(qint64 units, int scale);

    // The shortest decimal form that reads back as the same double (0.1 is 0,1, not the binary
    // 0,1000000000000000055...), as a user typed it. Throws for NaN, infinities and values whose
    // shortest form needs more than 38 digits or decimals.
    static Decimal fromDouble(double value);
    // The shortest form rounded to `scale` decimals: any finite double whose integer part fits.
    static Decimal fromDouble(double value, int scale, Rounding rounding);
    static std::optional<Decimal> tryFromDouble(double value);
    static std::optional<Decimal> tryFromDouble(double value, int scale, Rounding rounding);

    // Reads "-12.50", "+3", ".5", "7," with the given decimal separator and nothing else: no
    // blanks, no thousands separators, no exponent. The scale is the number of decimals written.
    // Anything else throws ConversionError ("'1x' não é um número válido").
    static Decimal parse(QStringView text, QChar decimalSeparator = u'.');
    // Reads a number typed in the local form: blanks around it, a sign, thousands separators
    // between groups of three, the regional decimal separator ("1.234,56", "1234,56", "-0,5").
    static Decimal parseLocal(QStringView text,
                              const RegionalSettings& settings = RegionalSettings::current());
    static std::optional<Decimal> tryParse(QStringView text, QChar decimalSeparator = u'.');
    static std::optional<Decimal>
    tryParseLocal(QStringView text, const RegionalSettings& settings = RegionalSettings::current());

    int scale() const { return m_scale; }
    bool isZero() const { return m_high == 0 && m_low == 0; }
    bool isNegative() const { return m_negative; }
    // -1, 0 or 1.
    int signum() const { return isZero() ? 0 : (m_negative ? -1 : 1); }

    Decimal operator-() const;
    Decimal abs() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }

    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    // Weak: 1,5 and 1,50 are equivalent but not the same text.
    friend std::weak_ordering operator<=>(const Decimal& a, const Decimal& b) { return compare(a, b) <=> 0; }
    // Negative, zero or positive as a is below, equal to or above b.
    static int compare(const Decimal& a, const Decimal& b);

    // The value at `scale` decimals; a longer value is rounded by `rounding`, a shorter one padded.
    Decimal rescaled(int scale, Rounding rounding = Rounding::HalfEven) const;
    // This value divided by `divisor`, rounded to `scale` decimals (100,00 / 3 at scale 2 is
    // 33,33). A zero divisor throws ConversionError.
    Decimal divided(qint64 divisor, int scale, Rounding rounding = Rounding::HalfEven) const;
    Decimal divided(const Decimal& divisor, int scale, Rounding rounding = Rounding::HalfEven) const;

    // The value as an integer of `scale` decimals (12,345 at scale 2 is 1235 half up), for a
    // Firebird parameter or a dataset field. False, `out` untouched, when it does not fit 64 bits
    // or the scale is out of range.
    bool toScaled(int scale, qint64& out, Rounding rounding = Rounding::HalfEven) const;
    // The nearest double.
    double toDouble() const;

    // Plain text with "." and every decimal of the scale: "-12.50", "0.615", "3".
    QString toString() const;
    // With a mask of the host's number format (numberformat.h), e.g. "#,###,###,##0.00".
    QString format(QStringView mask, const RegionalSettings& settings = RegionalSettings::current()) const;

private:
    quint64 m_high = 0; // magnitude, upper 64 bits
    quint64 m_low = 0;  // magnitude, lower 64 bits
    int m_scale = 0;
    bool m_negative = false; // never set on zero

    friend class DecimalAccess;
};

} // namespace varnelo::text
