#pragma once
// ExpressionNode: one node of a parsed report expression. Plain data owned by its Expression;
// the evaluator walks it, the layout reads the aggregates out of it.

#include "platform/report/template/reportvalue.h"

#include <QString>
#include <memory>
#include <vector>

namespace varnelo::report {

struct ExpressionNode {
    enum class Type {
        Literal,   // value
        Field,     // dataSet, name
        Variable,  // name: Date, Page#, a report variable ...
        Unary,     // op, args[0]
        Binary,    // op, args[0], args[1]
        Call,      // name, args
        Aggregate, // name (SUM, COUNT, MIN, MAX, AVG), args[0] (none for COUNT), band, flags, id
    };
    enum class Op {
        None,
        Neg,
        Plus,
        Not,
        Add,
        Sub,
        Mul,
        Div,
        IntDiv,
        Mod,
        And,
        Or,
        Xor,
        Eq,
        Ne,
        Lt,
        Le,
        Gt,
        Ge
    };

    Type type = Type::Literal;
    Op op = Op::None;
    ReportValue value;
    QString dataSet;
    QString name;
    QString band;  // aggregates: the data band whose rows count; empty = the nearest one
    int flags = 0; // aggregates: 1 invisible rows count, 2 running total (no reset per group)
    int id = -1;   // aggregates: slot given by the layout
    std::vector<std::unique_ptr<ExpressionNode>> args;
};

} // namespace varnelo::report
