#pragma once
// TextTemplate: a memo's text split into literal runs and bracketed expressions ("Pag.: [Page]",
// "[DS."a"] - [DS."b"]"). Brackets nest; quotes inside an expression hide brackets; a lone field
// "[DS."f"]" may name a dataset with blanks. An older-style format tag after the expression
// ("[SUM(x) #n%2,2n]") overrides the memo's display format for that expression.
//
// Errors: parse() throws ReportError when an expression does not parse; an opening bracket
// without its closing one is kept as literal text.

#include "platform/report/expression/displayformat.h"
#include "platform/report/expression/expression.h"

#include <functional>
#include <optional>
#include <vector>

namespace varnelo::report {

class TextTemplate {
public:
    struct Part {
        QString literal; // text before the expression (or the whole part)
        std::optional<Expression> expression;
        std::optional<DisplayFormat> format; // from a format tag
    };

    static TextTemplate parse(QStringView text, QStringView open = u"[", QStringView close = u"]");
    static TextTemplate literal(const QString& text);

    bool hasExpressions() const;
    std::vector<Part>& parts() { return m_parts; }
    const std::vector<Part>& parts() const { return m_parts; }

    using Formatter = std::function<QString(const ReportValue&, const Part&)>;
    QString evaluate(ExpressionContext& context, const Formatter& format) const;

private:
    std::vector<Part> m_parts;
};

} // namespace varnelo::report
