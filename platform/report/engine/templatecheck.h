#pragma once
// TemplateCheck: what a layout would not understand in a template — parts kept but not printed
// (charts, rich text, dialog pages ...), script code and events that are not run, expressions
// that do not parse, bar code types without an encoder, bands that belong to no data band,
// datasets the template names but nobody attached, names used twice, sizes that are no numbers.
// Each finding is one line naming the object. Never throws.

#include <QStringList>

namespace varnelo::report {

class Report;

class TemplateCheck {
public:
    static QStringList findings(const Report& report);
};

} // namespace varnelo::report
