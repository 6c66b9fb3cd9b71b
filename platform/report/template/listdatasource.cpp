/*
 * Keeps rows as vectors of equal width, so a cell lookup needs only one bounds check; a position
 * outside the table reads as null.
 */
#include "platform/report/template/listdatasource.h"

namespace varnelo::report {

void ListDataSource::appendRow(std::vector<ReportValue> row) {
    // Values beyond the last field are dropped.
    row.resize(size_t(m_fields.size()));
    m_rows.push_back(std::move(row));
}

ReportValue ListDataSource::value(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_fields.size()) {
        return {};
    }
    return m_rows[size_t(row)][size_t(column)];
}

} // namespace varnelo::report
