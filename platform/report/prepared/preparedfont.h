#pragma once
// A font as the template names it. The renderer maps the family to an installed face
// (see FontMapper), so the model keeps the name the user chose.

#include <QString>

namespace varnelo::report {

struct PreparedFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const PreparedFont&) const = default;
};

} // namespace varnelo::report
