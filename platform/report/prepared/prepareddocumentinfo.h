#pragma once
// Descriptive fields of a prepared report, carried into PDF and other exports that have them.

#include <QDateTime>
#include <QString>

namespace varnelo::report {

struct PreparedDocumentInfo {
    QString title;
    QString author;
    QString subject;
    QString keywords;
    QString creator;
    QDateTime created; // invalid = unknown

    bool operator==(const PreparedDocumentInfo&) const = default;
};

} // namespace varnelo::report
