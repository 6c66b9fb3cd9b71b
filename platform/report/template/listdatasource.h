#pragma once
// ListDataSource: rows held in memory as report values — for rows built in code or read from a
// text format. Owns its rows.

#include "platform/report/template/reportdatasource.h"

#include <vector>

namespace varnelo::report {

class ListDataSource : public ReportDataSource {
public:
    explicit ListDataSource(QStringList fieldNames) : m_fields(std::move(fieldNames)) {}

    // A row with one value per field (missing trailing values are null).
    void appendRow(std::vector<ReportValue> row);

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    ReportValue value(int row, int column) const override;

private:
    QStringList m_fields;
    std::vector<std::vector<ReportValue>> m_rows;
};

} // namespace varnelo::report
