#pragma once
// ExpressionContext: what an expression can ask while it is evaluated — field values of the
// current rows, variables (system ones such as Page# and report variables) and the running value
// of an aggregate. The layout implements it; each call may throw ReportError naming the cause.

#include "platform/report/template/reportvalue.h"

namespace varnelo::report {

struct ExpressionNode;

class ExpressionContext {
public:
    virtual ~ExpressionContext() = default;
    virtual ReportValue field(const QString& dataSet, const QString& field) = 0;
    virtual ReportValue variable(const QString& name) = 0;
    virtual ReportValue aggregate(const ExpressionNode& node) = 0;
};

} // namespace varnelo::report
