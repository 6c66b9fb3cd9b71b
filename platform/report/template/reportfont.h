#pragma once
// A font as a template states it: the family as named (mapping to an installed face is the
// renderer's business), size in points, style and colour.

#include <QColor>
#include <QString>

namespace varnelo::report {

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;

    bool operator==(const ReportFont&) const = default;
};

} // namespace varnelo::report
