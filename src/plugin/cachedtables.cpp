/*
 * Locates the cached files beside the host and reads a date, a single value or a whole dataset
 * from them. The readers build their path with cachedTablePath and test that the file exists
 * before loading, so each can answer a missing file in its own way.
 */
#include "src/plugin/cachedtables.h"

#include "platform/win/winpath.h"

#include <QFileInfo>

namespace varnelo::plugin {

QDate zeroDate() {
    return QDate(1899, 12, 30);
}

QString cachedTablesFolder() {
    return win::WinPath::besideHost(QStringLiteral("TempData"));
}

QString cachedTablePath(const QString& fileName) {
    return win::WinPath::besideHost(QStringLiteral("TempData\\") + fileName);
}

QDate ServerDate() {
    const QString path = cachedTablePath(QStringLiteral("seg00.data"));
    if (!QFileInfo::exists(path))
        return zeroDate();
    dataset::TClientDataSet data;
    data.loadFromFile(path);
    // Looked up before the empty check, so a missing column throws even when the file has no rows.
    const dataset::TField* field = data.fieldByName(QStringLiteral("CURRENT_DATE"));
    if (data.isEmpty())
        return zeroDate();
    data.first();
    return field->isNull() ? zeroDate() : field->asDate();
}

std::unique_ptr<dataset::TClientDataSet> OpenCachedTable(const QString& fileName) {
    auto data = std::make_unique<dataset::TClientDataSet>();
    const QString path = cachedTablePath(fileName);
    if (QFileInfo::exists(path))
        data->loadFromFile(path);
    return data;
}

void LookupCached(const QString& fileName, const QString& column, const QString& filter, QVariant& result) {
    const QString path = cachedTablePath(fileName);
    if (!QFileInfo::exists(path))
        return;
    dataset::TClientDataSet data;
    data.loadFromFile(path);
    if (!filter.trimmed().isEmpty()) {
        // With the filter on, isEmpty and first below see only the rows that pass.
        data.setFilter(filter);
        data.setFiltered(true);
    }
    dataset::TField* field = data.fieldByName(column);
    if (data.isEmpty()) {
        result = QVariant();
        return;
    }
    data.first();
    result = field->value();
}

QString cachedRowFilter(const QString& column, const QString& value) {
    QString quoted = value;
    // Doubling the quotes keeps a quote inside the value from ending the filter's text literal
    // early.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return column + QLatin1String(" = '") + quoted + QLatin1Char('\'');
}

} // namespace varnelo::plugin
