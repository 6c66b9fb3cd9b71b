#include "src/plugin/fieldlist.h"

namespace varnelo::session {

void FillFieldList(const dataset::TClientDataSet& query, QList<FieldListEntry>& list, bool useFieldNames) {
    list.clear();
    const int count = query.fieldCount();
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        dataset::TField* field = query.fields(i);
        list.append(FieldListEntry{useFieldNames ? field->fieldName() : field->displayLabel(), field});
    }
}

} // namespace varnelo::session
