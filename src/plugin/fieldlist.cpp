/*
 * Pairs each dataset field with a text; the combo box version builds that list first and then
 * copies it into items. The items hold plain pointers, so the dataset and its fields must outlive
 * any use of them.
 */
#include "src/plugin/fieldlist.h"

#include <QComboBox>

namespace varnelo::plugin {

void FillFieldList(const dataset::TClientDataSet& query, QList<FieldListEntry>& list, bool useFieldNames) {
    list.clear();
    const int count = query.fieldCount();
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        dataset::TField* field = query.fields(i);
        list.append(FieldListEntry{useFieldNames ? field->fieldName() : field->displayLabel(), field});
    }
}

void FillFieldList(const dataset::TClientDataSet& query, QComboBox& box, bool useFieldNames, int fieldRole) {
    QList<FieldListEntry> entries;
    FillFieldList(query, entries, useFieldNames);
    box.clear();
    for (const FieldListEntry& entry : entries) {
        box.addItem(entry.text);
        // Stored as void*, the exact type fieldOfItem asks for; both calls must also use the same
        // role.
        box.setItemData(box.count() - 1, QVariant::fromValue(static_cast<void*>(entry.field)), fieldRole);
    }
}

dataset::TField* fieldOfItem(const QComboBox& box, int index, int fieldRole) {
    return static_cast<dataset::TField*>(box.itemData(index, fieldRole).value<void*>());
}

} // namespace varnelo::plugin
