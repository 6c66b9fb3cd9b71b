/*
 * Fills a drop-down list from a table and, when the user picks an entry, moves the table to that
 * row and reopens the connection under the database name stored there. The table's current row is
 * shared state: loading leaves it on the entry shown, and a pick reads the database name from it.
 * A pick runs through the guard when one is set, otherwise errors end in a box here.
 */
#include "src/inbox/tinfocddbcombobox.h"

#include "platform/core/error.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/ui/prompts.h"
#include "src/db/tinfoibdatabase.h"

namespace varnelo::inbox {

TInfoCDDBComboBox::TInfoCDDBComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    // The activated signal comes from user picks and not from setCurrentIndex, so LoadItems can
    // select an entry without switching the connection.
    connect(this, &QComboBox::activated, this, &TInfoCDDBComboBox::userActivated);
}

void TInfoCDDBComboBox::LoadItems(const QString& defaultName) {
    clear();
    if (!m_table)
        return;
    m_table->first();
    while (!m_table->eof()) {
        addItem(m_table->fieldByName(m_descField)->asString());
        m_table->next();
    }
    // Adding entries already makes the first one current; the default replaces it when present.
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).compare(defaultName, Qt::CaseInsensitive) == 0) {
            setCurrentIndex(i);
            // Looks up the entry's own spelling: a default of "norte" that matched "NORTE"
            // searches for "NORTE".
            m_table->locate(m_descField, itemText(i));
            return;
        }
    }
    if (count() > 0) {
        setCurrentIndex(0);
        m_table->first(); // the table stays on the entry shown
    }
}

bool TInfoCDDBComboBox::selectCentre(const QString& name) {
    if (m_table) {
        m_table->first();
        if (!m_table->locate(m_descField, name)) {
            (m_prompts ? *m_prompts : ui::currentPrompts()).information(QStringLiteral("CD não encontrado"));
            return false;
        }
    }
    if (m_connection) {
        // The name is changed while disconnected; if reconnecting throws, centreSelected is not
        // emitted.
        m_connection->setConnected(false);
        if (m_table)
            m_connection->setDatabaseName(m_table->fieldByName(m_dbField)->asString());
        m_connection->setConnected(true);
    }
    emit centreSelected();
    return true;
}

void TInfoCDDBComboBox::userActivated(int index) {
    const QString name = itemText(index);
    auto handler = [this, name] { selectCentre(name); };
    if (m_guard)
        return m_guard(handler);
    try {
        handler();
    } catch (const Error& e) {
        (m_prompts ? *m_prompts : ui::currentPrompts()).error(e.message());
    } catch (const std::exception& e) {
        (m_prompts ? *m_prompts : ui::currentPrompts()).error(QString::fromUtf8(e.what()));
    }
}

} // namespace varnelo::inbox
