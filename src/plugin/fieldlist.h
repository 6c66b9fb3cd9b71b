#pragma once
// FillFieldList: the entries of a field chooser or a filter's field list, one per field of a query
// (its dataset) in field order, each with the field it stands for.

#include "platform/dataset/tclientdataset.h"

#include <QList>
#include <QString>

class QComboBox;

namespace varnelo::plugin {

struct FieldListEntry {
    QString text;
    dataset::TField* field = nullptr; // owned by the dataset
};

// Clears `list`, then adds one entry per field: its name when `useFieldNames`, otherwise its
// display label (the name when it has none). Does not throw.
void FillFieldList(const dataset::TClientDataSet& query, QList<FieldListEntry>& list, bool useFieldNames);

// The same for a combo box (a toolbar's or a dialog's field box): its items are replaced, each
// carrying its field as item data of `fieldRole` (see fieldOfItem).
void FillFieldList(const dataset::TClientDataSet& query, QComboBox& box, bool useFieldNames,
                   int fieldRole = Qt::UserRole);
// The field an item of such a combo box stands for; nullptr for an item without one.
dataset::TField* fieldOfItem(const QComboBox& box, int index, int fieldRole = Qt::UserRole);

} // namespace varnelo::plugin
