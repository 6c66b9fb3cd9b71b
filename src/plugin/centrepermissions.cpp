/*
 * Answers permission checks from the cached centre table; a missing file leaves the value invalid
 * and a missing row makes it null, so both refuse.
 */
#include "src/plugin/centrepermissions.h"

#include "src/plugin/cachedtables.h"

#include <QVariant>

namespace varnelo::plugin {

bool CentreAllows(const QString& centre, const QString& permissionName, const QString& keyColumn) {
    QVariant value;
    LookupCached(QStringLiteral("seg07.data"), permissionName, cachedRowFilter(keyColumn, centre), value);
    return value.isValid() && !value.isNull() && value.toString() == QLatin1String("SIM");
}

} // namespace varnelo::plugin
