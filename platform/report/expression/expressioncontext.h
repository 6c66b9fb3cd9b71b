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
    // The node (a Field or a Variable) carries dataSet and name, and the slot `id` a caller may
    // have given it when it resolved the name ahead of time.
    virtual ReportValue field(const ExpressionNode& node) = 0;
    virtual ReportValue variable(const ExpressionNode& node) = 0;
    virtual ReportValue aggregate(const ExpressionNode& node) = 0;
};

} // namespace varnelo::report
