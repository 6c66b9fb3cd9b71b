#include "platform/report/template/reportdecimal.h"

#include <cmath>
#include <limits>

namespace varnelo::report {

namespace {

using Wide = __int128;

constexpr int kMaxScale = 18;

Wide pow10(int n) {
    Wide r = 1;
    for (int i = 0; i < n; ++i) {
        r *= 10;
    }
    return r;
}

std::optional<ReportDecimal> narrow(Wide v, int scale) {
    // Drop trailing zeros beyond 18 decimals rather than refusing.
    while (scale > kMaxScale) {
        v /= 10;
        --scale;
    }
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min()) {
        return std::nullopt;
    }
    return ReportDecimal{static_cast<std::int64_t>(v), scale};
}

} // namespace

bool ReportDecimal::operator==(const ReportDecimal& o) const {
    return decimalCompare(*this, o) == 0;
}

std::optional<ReportDecimal> decimalFromString(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    Wide v = 0;
    int scale = 0;
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        digits = true;
        if (point && scale >= kMaxScale) {
            continue; // digits beyond 18 decimals are dropped
        }
        v = v * 10 + (c.unicode() - u'0');
        if (point) {
            ++scale;
        }
        if (v > Wide(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    return narrow(negative ? -v : v, scale);
}

std::optional<ReportDecimal> decimalFromDouble(double v) {
    if (!std::isfinite(v)) {
        return std::nullopt;
    }
    // Shortest round-trip digits, without exponent.
    QString s = QString::number(v, 'g', 17);
    for (int prec = 1; prec <= 17; ++prec) {
        QString t = QString::number(v, 'g', prec);
        if (t.toDouble() == v) {
            s = t;
            break;
        }
    }
    if (s.contains(u'e') || s.contains(u'E')) {
        if (std::fabs(v) >= 1e18) {
            return std::nullopt;
        }
        s = QString::number(v, 'f', 18);
        while (s.endsWith(u'0')) {
            s.chop(1);
        }
        if (s.endsWith(u'.')) {
            s.chop(1);
        }
    }
    return decimalFromString(s);
}

ReportDecimal decimalFromInteger(std::int64_t v) {
    return {v, 0};
}

QString decimalToString(const ReportDecimal& d) {
    Wide v = d.unscaled;
    bool negative = v < 0;
    if (negative) {
        v = -v;
    }
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    while (digits.size() <= d.scale) {
        digits.prepend(u'0');
    }
    if (d.scale > 0) {
        digits.insert(digits.size() - d.scale, u'.');
    }
    if (negative) {
        digits.prepend(u'-');
    }
    return digits;
}

double decimalToDouble(const ReportDecimal& d) {
    return decimalToString(d).toDouble();
}

std::optional<ReportDecimal> decimalAdd(const ReportDecimal& a, const ReportDecimal& b) {
    int scale = std::max(a.scale, b.scale);
    Wide x = Wide(a.unscaled) * pow10(scale - a.scale);
    Wide y = Wide(b.unscaled) * pow10(scale - b.scale);
    return narrow(x + y, scale);
}

std::optional<ReportDecimal> decimalSubtract(const ReportDecimal& a, const ReportDecimal& b) {
    return decimalAdd(a, ReportDecimal{-b.unscaled, b.scale});
}

std::optional<ReportDecimal> decimalMultiply(const ReportDecimal& a, const ReportDecimal& b) {
    Wide p = Wide(a.unscaled) * Wide(b.unscaled);
    int scale = a.scale + b.scale;
    // Trailing zeros of the product are no information: shed them before checking the range.
    while (scale > 0 && p % 10 == 0) {
        p /= 10;
        --scale;
    }
    return narrow(p, scale);
}

int decimalCompare(const ReportDecimal& a, const ReportDecimal& b) {
    int scale = std::max(a.scale, b.scale);
    Wide x = Wide(a.unscaled) * pow10(scale - a.scale);
    Wide y = Wide(b.unscaled) * pow10(scale - b.scale);
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool decimalIsZero(const ReportDecimal& d) {
    return d.unscaled == 0;
}

std::optional<ReportDecimal> decimalRound(const ReportDecimal& d, int decimals) {
    if (decimals < 0 || decimals >= d.scale) {
        return d;
    }
    Wide div = pow10(d.scale - decimals);
    Wide v = d.unscaled;
    Wide q = v / div;
    Wide r = v % div;
    if (r < 0) {
        r = -r;
    }
    if (r * 2 >= div) {
        q += v < 0 ? -1 : 1;
    }
    return narrow(q, decimals);
}

} // namespace varnelo::report
