/*
 * Serves dataset cells to a report on demand, converting each one when it is asked for and keeping
 * no copy of the rows. Report rows count from 0 while record access on the dataset is given row +
 * 1, so both cell readers shift the row and leave the column as it is. A cell passes the null test
 * first; after that the field's declared type decides the conversion.
 */
#include "platform/report/template/clientdatasetsource.h"

#include "platform/dataset/tclientdataset.h"
#include "platform/dataset/tfield.h"

namespace varnelo::report {

using namespace varnelo::dataset;

ClientDataSetSource::ClientDataSetSource(const TClientDataSet& dataSet) : m_ds(dataSet) {}

QStringList ClientDataSetSource::fieldNames() const {
    return m_ds.fieldNames();
}

int ClientDataSetSource::fieldIndex(const QString& name) const {
    TField* f = m_ds.findField(name);
    return f ? f->index() : -1;
}

int ClientDataSetSource::rowCount() const {
    return m_ds.active() ? m_ds.recordCount() : 0;
}

ReportValue ClientDataSetSource::value(int row, int column) const {
    if (m_ds.isNullAt(row + 1, column)) {
        return {};
    }
    TFieldType type = m_ds.fields(column)->dataType();
    // Goes through the text form so that no binary rounding enters. Text that does not parse falls
    // through to the conversions below.
    if (isDecimalType(type)) {
        if (auto d = decimalFromString(m_ds.asStringAt(row + 1, column))) {
            return ReportValue::decimal(*d);
        }
    }
    QVariant v = m_ds.valueAt(row + 1, column);
    switch (type) {
    case ftBoolean:
        return ReportValue::boolean(v.toBool());
    case ftCurrency:
        // Money kept as a double: its shortest digits are the amount that was typed.
        if (auto d = decimalFromDouble(v.toDouble())) {
            return ReportValue::decimal(*d);
        }
        return ReportValue::floating(v.toDouble());
    case ftFloat:
        return ReportValue::floating(v.toDouble());
    case ftDate:
        return ReportValue::dateTime(QDateTime(v.toDate(), QTime(0, 0)), ReportValue::DateTimePart::Date);
    // A time needs some day to sit on; 1899-12-30 is day zero of Delphi's TDateTime.
    case ftTime:
        return ReportValue::dateTime(QDateTime(QDate(1899, 12, 30), v.toTime()),
                                     ReportValue::DateTimePart::Time);
    case ftDateTime:
        return ReportValue::dateTime(v.toDateTime());
    default:
        break;
    }
    if (isIntegerType(type)) {
        return ReportValue::integer(v.toLongLong());
    }
    // Latin-1 maps each byte to the character of the same code, so 0xFF becomes U+00FF and no byte
    // is lost.
    if (isBinaryType(type)) {
        return ReportValue::text(QString::fromLatin1(v.toByteArray()));
    }
    return ReportValue::text(v.toString());
}

QByteArray ClientDataSetSource::bytes(int row, int column) const {
    if (m_ds.isNullAt(row + 1, column)) {
        return {};
    }
    QVariant v = m_ds.valueAt(row + 1, column);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

} // namespace varnelo::report
