#pragma once
// ReportDataSource: the rows a report reads through a dataset name — a client dataset, rows read
// from JSON lines, or anything else that can list fields and give a value by row and column.
// Rows are numbered from 0; the layout never changes the source.

#include "platform/report/template/reportvalue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace varnelo::report {

class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;

    virtual QStringList fieldNames() const = 0;
    // Column of the field, compared without regard to case; -1 when there is none.
    virtual int fieldIndex(const QString& name) const;
    virtual int rowCount() const = 0;
    virtual ReportValue value(int row, int column) const = 0;
    // The bytes of a binary column (pictures); empty for other columns and nulls.
    virtual QByteArray bytes(int row, int column) const;
};

} // namespace varnelo::report
