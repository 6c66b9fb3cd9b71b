#pragma once
// ClientDataSetSource: a TClientDataSet as report rows, in its current order (index and filter
// applied). Exact decimals stay exact, money fields (currency) become exact decimals of their
// shortest digits, dates and times keep their kind. The dataset is not owned
// and must outlive the layout; its cursor is not moved.

#include "platform/report/template/reportdatasource.h"

namespace varnelo::dataset {
class TClientDataSet;
}

namespace varnelo::report {

class ClientDataSetSource : public ReportDataSource {
public:
    explicit ClientDataSetSource(const dataset::TClientDataSet& dataSet);

    QStringList fieldNames() const override;
    int fieldIndex(const QString& name) const override;
    int rowCount() const override;
    ReportValue value(int row, int column) const override;
    QByteArray bytes(int row, int column) const override;

private:
    const dataset::TClientDataSet& m_ds;
};

} // namespace varnelo::report
