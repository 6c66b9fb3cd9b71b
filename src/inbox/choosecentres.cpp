/*
 * Reads the centres from the database, offers them in a modal checklist and returns the names the
 * user checked, or an empty list on cancel.
 */
#include "src/inbox/choosecentres.h"

#include "src/db/temporaryconnection.h"
#include "src/inbox/tformlistacdsdlg.h"

namespace varnelo::inbox {

QStringList ChooseCentres(const db::TInfoIBDatabase& connection, const QString& caption,
                          const QString& message, QWidget* parent, ui::Prompts* prompts) {
    QList<QPair<QString, QString>> rows;
    {
        // The rows are copied out and the inner block ends before the dialog opens, so the
        // temporary connection is not held while the user decides.
        db::TemporaryConnection tmp(connection);
        db::TInfoIBQuery& q = tmp.query();
        q.setSQL(QStringLiteral("select descricao, padrao from cds"));
        q.OpenSQL();
        q.first();
        while (!q.eof()) {
            rows.append({q.fieldByName(QStringLiteral("descricao"))->asString(),
                         q.fieldByName(QStringLiteral("padrao"))->asString()});
            q.next();
        }
    }

    TFormListaCDsDlg dialog(parent, prompts);
    dialog.fillCentres(rows);
    dialog.setWindowTitle(caption);
    dialog.setMessage(message);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.checkedCentres();
}

} // namespace varnelo::inbox
