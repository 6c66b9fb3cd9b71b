#pragma once
// Our own file format for prepared reports: a versioned binary stream, checked piece by piece on
// loading so that a truncated or hostile file gives a PreparedReportError and never a huge
// allocation. Images travel as PNG.

#include "platform/report/prepared/preparedreport.h"

#include <QIODevice>
#include <QString>

namespace varnelo::report {

class PreparedReportFile {
public:
    static constexpr quint32 Version = 1;

    // Both throw PreparedReportError; `name` only labels messages.
    static void write(const PreparedReport& report, QIODevice& device, const QString& name = {});
    static PreparedReport read(QIODevice& device, const QString& name = {});

    static void save(const PreparedReport& report, const QString& path);
    static PreparedReport load(const QString& path);
};

} // namespace varnelo::report
