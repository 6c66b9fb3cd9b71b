/*
 * Keeps the selected orders as fixed-width text entries and mirrors them in a file named after the
 * context. The entry text is itself the key: toggle() and isSelected() build it from the same four
 * values and compare whole strings. condition() cuts entries apart again by offset to make an SQL
 * condition, so the widths in entry() and the offsets there must change together.
 */
#include "src/inbox/selectionlist.h"

#include "platform/core/error.h"
#include "platform/text/codepage.h"
#include "platform/text/dateformat.h"
#include "platform/ui/prompts.h"
#include "platform/win/winpath.h"
#include "src/plugin/conversions.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace varnelo::inbox {

namespace {

// Doubles inner quotes, so D'AB becomes 'D''AB' and stays one SQL literal.
QString quoted(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

} // namespace

// The path is built from m_context because the parameter has been moved from; this needs m_context
// declared before m_filePath.
SelectionList::SelectionList(QString context)
    : m_context(std::move(context)),
      m_filePath(win::WinPath::besideHostOrUserData(m_context + QStringLiteral(".selist"))) {}

// Parts start at 1, 21, 31 and 51 and the closing bracket is at 59, 60 characters in all. An
// invalid date becomes eight zeros to keep that width.
QString SelectionList::entry(const QString& coddh, qint64 clientCode, qint64 orderNumber, const QDate& date) {
    return QLatin1Char('[') + PadText(u' ', u'D', coddh, 20) +
           PadText(u'0', u'A', QString::number(clientCode), 10) +
           PadText(u' ', u'D', QString::number(orderNumber), 20) +
           (date.isValid() ? date.toString(QStringLiteral("ddMMyyyy")) : QStringLiteral("00000000")) +
           QLatin1Char(']');
}

// A file that cannot be opened counts as an empty list, and the question is asked only when
// entries were read. The final save() runs in each case, so the file matches memory afterwards.
void SelectionList::load(ui::Prompts& prompts) {
    m_entries.clear();
    QFile file(m_filePath);
    if (file.open(QIODevice::ReadOnly)) {
        // One entry per line, as the host's list files are written (code page 1252 text).
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QString text = text::CodePage::fromWindows1252(line).remove(QLatin1Char('\r'));
            if (!text.isEmpty())
                m_entries.append(text);
        }
    }
    if (!m_entries.isEmpty() && prompts.confirm(QStringLiteral("Há uma lista selecionada. Deseja limpar?")))
        m_entries.clear();
    save();
}

// QSaveFile replaces the old file only on commit(), so a failed save leaves the former list
// intact. commit() also reports earlier write errors, which is why write() is not checked.
void SelectionList::save() const {
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Não foi possível gravar a lista de seleção \"%1\": %2")
                        .arg(m_filePath, file.errorString()));
    for (const QString& e : m_entries)
        file.write(text::CodePage::toWindows1252(e) + "\r\n");
    if (!file.commit())
        throw Error(QStringLiteral("Não foi possível gravar a lista de seleção \"%1\": %2")
                        .arg(m_filePath, file.errorString()));
}

// Removes the first match or, without one, appends. With saveNow false the change stays in memory
// until a later save().
void SelectionList::toggle(const QString& coddh, qint64 clientCode, qint64 orderNumber, const QDate& date,
                           bool saveNow) {
    const QString e = entry(coddh, clientCode, orderNumber, date);
    bool found = false;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].compare(e, Qt::CaseInsensitive) == 0) {
            m_entries.removeAt(i);
            found = true;
            break;
        }
    }
    if (!found)
        m_entries.append(e);
    if (saveNow)
        save();
}

// Must compare exactly as toggle() does, or an order could show as unselected and still be removed
// by a toggle.
bool SelectionList::isSelected(const QString& coddh, qint64 clientCode, qint64 orderNumber,
                               const QDate& date) const {
    const QString e = entry(coddh, clientCode, orderNumber, date);
    for (const QString& x : m_entries)
        if (x.compare(e, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString SelectionList::condition() const {
    // An empty selection gives empty text, meaning no condition at all, not one that matches
    // nothing.
    if (m_entries.isEmpty())
        return {};
    QStringList groups;
    for (const QString& e : m_entries) {
        const QString coddh = e.mid(1, 20).trimmed();
        const QString client = e.mid(21, 10).trimmed();
        const QString order = e.mid(31, 20).trimmed();
        // The date is stored as ddMMyyyy from offset 51, while QDate takes year, month, day. Eight
        // zeros give an invalid date, so that entry ends up as (1 = 0).
        const QDate date(e.mid(55, 4).toInt(), e.mid(53, 2).toInt(), e.mid(51, 2).toInt());
        bool clientOk = false;
        bool orderOk = false;
        const qint64 clientNo = client.toLongLong(&clientOk);
        // Parsed only to check that it is a number; the SQL gets the order as quoted text.
        order.toLongLong(&orderOk);
        if (!clientOk || !orderOk || !date.isValid()) {
            // A damaged line of the file selects nothing.
            groups << QStringLiteral("(1 = 0)");
            continue;
        }
        // The entry keeps the first 20 characters of CODDH: compare on as many.
        groups << QStringLiteral(
                      "(pedidos_palm.codigo_cliente = %1 and pedidos_palm.pedido = %2 and "
                      "substring(pedidos_palm.coddh from 1 for 20) = %3 and pedidos_palm.data = %4)")
                      .arg(QString::number(clientNo), quoted(order), quoted(coddh),
                           text::sqlDateLiteral(date));
    }
    // The outer brackets keep the "or" groups together when the caller joins this to other
    // conditions with "and".
    return QLatin1Char('(') + groups.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

} // namespace varnelo::inbox
