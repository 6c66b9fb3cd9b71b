#pragma once
// Expression: a parsed report expression — fields <DS."f"> (or DS."f"), variables ([Page#],
// <Date>, report variables), numbers, 'texts', arithmetic, comparisons, and/or/not/xor with
// Pascal precedence, functions (IIF, Round, FormatFloat, FormatDateTime, Copy, IntToStr, ...) and
// aggregates SUM(expr, Band, Flags), COUNT(Band), MIN, MAX, AVG.
//
// Errors: parse() throws ReportError with the text and the position of the fault; evaluate()
// throws ReportError for an unknown name or a value of the wrong kind. Parsing is bounded: a
// nesting deeper than kMaxDepth is refused, so no input exhausts the stack.

#include "platform/report/expression/expressionnode.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

namespace varnelo::report {

class ExpressionContext;

class Expression {
public:
    static constexpr int kMaxDepth = 100;

    Expression();
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    static Expression parse(QStringView text);
    // True when `name` is a function the evaluator knows (aggregates included).
    static bool isFunction(QStringView name);

    bool isEmpty() const { return !m_root; }
    const QString& text() const { return m_text; }
    ReportValue evaluate(ExpressionContext& context) const;

    // Every node of the tree, depth first; aggregates inside aggregates included.
    void forEachNode(const std::function<void(ExpressionNode&)>& f);
    void forEachNode(const std::function<void(const ExpressionNode&)>& f) const;
    // The value when the whole expression is one field or one variable (short form), else null.
    const ExpressionNode* root() const { return m_root.get(); }

    // Evaluates one node; the aggregate accumulators use it for their argument.
    static ReportValue evaluateNode(const ExpressionNode& node, ExpressionContext& context);

private:
    QString m_text;
    std::unique_ptr<ExpressionNode> m_root;
};

} // namespace varnelo::report
