#pragma once
// TInfoCDDBComboBox: the distribution-centre selector, a drop-down list (no free text) of the
// centres of a centre table; choosing one points a connection at that centre's database.
//
// Ownership: the centre table and the connection are the owner's and must outlive the selector
// (or be cleared first). Errors: a name that is no longer in the table shows "CD não encontrado"
// and cancels silently; a failed connect to the chosen database is an error of the selection
// handler, handed to the guard the owner installed (the main window's error handler), so the
// connection is then left disconnected.

#include <QComboBox>
#include <functional>

namespace varnelo::dataset {
class TClientDataSet;
}
namespace varnelo::db {
class TInfoIBDatabase;
}
namespace varnelo::ui {
class Prompts;
}

namespace varnelo::inbox {

class TInfoCDDBComboBox : public QComboBox {
    Q_OBJECT
public:
    // Runs a user-action handler and reports what escapes it.
    using Guard = std::function<void(const std::function<void()>&)>;

    explicit TInfoCDDBComboBox(QWidget* parent = nullptr);

    void setCDDataSet(dataset::TClientDataSet* table) { m_table = table; }
    dataset::TClientDataSet* CDDataSet() const { return m_table; }
    void setDescFieldName(const QString& name) { m_descField = name; }
    const QString& DescFieldName() const { return m_descField; }
    void setDBFieldName(const QString& name) { m_dbField = name; }
    const QString& DBFieldName() const { return m_dbField; }
    void setInfoIBDatabase(db::TInfoIBDatabase* connection) { m_connection = connection; }
    db::TInfoIBDatabase* InfoIBDatabase() const { return m_connection; }
    // Where "CD não encontrado" is shown; null means ui::currentPrompts(). Not owned.
    void setPrompts(ui::Prompts* prompts) { m_prompts = prompts; }
    // Without a guard an escaping error is shown as an error box.
    void setGuard(Guard guard) { m_guard = std::move(guard); }

    // Fills the entries from the table (first row to last) and selects the entry equal to
    // defaultName without regard to case, positioning the table on it; the first entry when none
    // matches. Does not touch the connection.
    void LoadItems(const QString& defaultName);

    // What choosing an entry does: find its row, switch the connection, then centreSelected().
    // False when the entry is not in the table ("CD não encontrado"). Throws connection errors.
    bool selectCentre(const QString& name);

signals:
    // The owner's reaction after the connection was switched.
    void centreSelected();

private:
    void userActivated(int index);

    dataset::TClientDataSet* m_table = nullptr;
    QString m_descField = QStringLiteral("NOME");
    QString m_dbField = QStringLiteral("DB");
    db::TInfoIBDatabase* m_connection = nullptr;
    ui::Prompts* m_prompts = nullptr;
    Guard m_guard;
};

} // namespace varnelo::inbox
