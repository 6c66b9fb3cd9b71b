#pragma once
// The session's grid access for a grid of one of the module's windows. The owner's name is the
// module window's own name ("FormPrincipal"), also when that window sits inside the host's window,
// so the stored column visibility is found under the same key wherever the window lives.
//
// Does not own the view; the view must outlive the adapter. Errors: none.

#include "src/plugin/tableviewgridcolumns.h"

namespace varnelo::inbox {

class FormGridColumns : public plugin::TableViewGridColumns {
public:
    FormGridColumns(QTableView* view, QString ownerName)
        : TableViewGridColumns(view), m_ownerName(std::move(ownerName)) {}

    QString ownerName() const override { return m_ownerName; }

private:
    QString m_ownerName;
};

} // namespace varnelo::inbox
