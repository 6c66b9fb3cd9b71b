// Any memo text either fails to parse with ReportError or evaluates (or fails with a project error)
// against a context that answers every field and variable.

#include "platform/core/error.h"
#include "platform/report/expression/expressioncontext.h"
#include "platform/report/expression/texttemplate.h"
#include "platform/report/expression/valueformatter.h"
#include "platform/report/template/reporterror.h"

#include <cstdint>

using namespace varnelo::report;

namespace {

// Turns raw fuzzer bytes into memo text, parses it and evaluates what parses against stub answers
// instead of real data. The stub chooses each value from the lengths of the names in the node, so
// one input takes the same path on every run while different names reach different value kinds.
// Each part's value then goes through the formatter. Project errors end a run quietly; any other
// exception leaves the entry point and counts as a finding.
class Context : public ExpressionContext {
public:
    int calls = 0;
    ReportValue field(const ExpressionNode& node) override {
        ++calls;
        switch ((node.dataSet.size() + node.name.size()) % 5) {
        case 0:
            return ReportValue::integer(42);
        case 1:
            return ReportValue::decimal(decimalFromScaled(12345, 2));
        case 2:
            return ReportValue::text(QStringLiteral("PNEU 175/70"));
        case 3:
            return ReportValue::dateTime(QDateTime(QDate(2024, 1, 31), QTime(10, 30)));
        default:
            return {};
        }
    }
    ReportValue variable(const ExpressionNode& node) override {
        if (node.name.size() % 2) {
            return ReportValue::floating(-0.5);
        }
        return ReportValue::integer(3);
    }
    ReportValue aggregate(const ExpressionNode& node) override {
        if (!node.args.empty()) {
            // Evaluates through this same context, so an aggregate nested in the argument comes
            // back to this method.
            return Expression::evaluateNode(*node.args[0], *this);
        }
        return ReportValue::integer(7);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        TextTemplate t = TextTemplate::parse(text);
        Context ctx;
        DisplayFormat numeric{DisplayFormat::Kind::Numeric, QStringLiteral("%2.2n"), {}, {}, false};
        // A part that carries its own format is shown with it; the others fall back to the
        // two-decimal numeric format.
        t.evaluate(ctx, [&](const ReportValue& v, const TextTemplate::Part& p) {
            return p.format ? ValueFormatter::format(v, *p.format) : ValueFormatter::format(v, numeric);
        });
    } catch (const varnelo::Error&) {
    }
    return 0;
}
