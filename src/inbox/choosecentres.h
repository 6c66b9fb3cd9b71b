#pragma once
// ChooseCentres: asks the user for several distribution centres at once with the checklist
// TFormListaCDsDlg, filled from the table `cds` read over a temporary copy of a connection.
//
// Returns the checked centre names in list order (the caller owns the list); empty when the user
// cancels. Errors: the query's errors propagate (the temporary connection is released first).

#include <QString>
#include <QStringList>

class QWidget;

namespace varnelo::db {
class TInfoIBDatabase;
}
namespace varnelo::ui {
class Prompts;
}

namespace varnelo::inbox {

QStringList ChooseCentres(const db::TInfoIBDatabase& connection, const QString& caption,
                          const QString& message, QWidget* parent = nullptr, ui::Prompts* prompts = nullptr);

} // namespace varnelo::inbox
