#pragma once
// FillFieldList: the entries of a field chooser or a filter's field list, one per field of a query
// (its dataset) in field order, each with the field it stands for.

#include "platform/dataset/tclientdataset.h"

#include <QList>
#include <QString>

namespace varnelo::session {

struct FieldListEntry {
    QString text;
    dataset::TField* field = nullptr; // owned by the dataset
};

// Clears `list`, then adds one entry per field: its name when `useFieldNames`, otherwise its
// display label (the name when it has none). Does not throw.
void FillFieldList(const dataset::TClientDataSet& query, QList<FieldListEntry>& list, bool useFieldNames);

} // namespace varnelo::session
