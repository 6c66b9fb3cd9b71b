#pragma once
// ValueArithmetic: the operators of report expressions on ReportValue. Whole numbers stay whole
// (a sum that overflows becomes a float), exact decimals stay exact as long as no binary float
// takes part, and texts concatenate with "+". Null counts as zero (or as an empty text).

#include "platform/report/template/reportvalue.h"

namespace varnelo::report {

class ValueArithmetic {
public:
    static ReportValue add(const ReportValue& a, const ReportValue& b);
    static ReportValue subtract(const ReportValue& a, const ReportValue& b);
    static ReportValue multiply(const ReportValue& a, const ReportValue& b);
    static ReportValue divide(const ReportValue& a, const ReportValue& b); // throws on division by zero
    static ReportValue intDivide(const ReportValue& a, const ReportValue& b);
    static ReportValue modulo(const ReportValue& a, const ReportValue& b);
    static ReportValue negate(const ReportValue& a);
    // -1, 0, 1; texts compare as texts unless both sides read as numbers.
    static int compare(const ReportValue& a, const ReportValue& b);
    // Rounded to whole units, an exact half to the even unit (the Pascal Round).
    static ReportValue round(const ReportValue& a);
    // Rounded to `decimals`, an exact half away from zero.
    static ReportValue roundTo(const ReportValue& a, int decimals);
};

} // namespace varnelo::report
