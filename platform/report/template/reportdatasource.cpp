/*
 * Supplies the base field lookup, a scan of fieldNames() on each call where the first match wins,
 * and empty bytes for every cell.
 */
#include "platform/report/template/reportdatasource.h"

namespace varnelo::report {

int ReportDataSource::fieldIndex(const QString& name) const {
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QByteArray ReportDataSource::bytes(int, int) const {
    return {};
}

} // namespace varnelo::report
