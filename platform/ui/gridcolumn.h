#pragma once
// One column of a data grid: the dataset field it shows and how. Empty members fall back to the
// field's own definition (display label, display format, alignment).

#include <QString>
#include <Qt>

namespace varnelo::ui {

struct GridColumn {
    QString fieldName;
    QString title;                // empty: the field's display label
    QString displayFormat;        // empty: the field's display format
    Qt::Alignment alignment = {}; // empty: the field's alignment
};

} // namespace varnelo::ui
