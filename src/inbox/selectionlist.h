#pragma once
// The selection list: the orders the user marked in the order grid, one 60-character entry per
// order ("[", CODDH in 20, client code zero-filled in 10, order number in 20, date ddmmyyyy, "]"),
// kept in memory while the main window is open and stored in "<context>.selist" beside the host
// program (in the user's data folder when the program's folder is read-only), one entry a line in
// code page 1252. Entries compare without regard to letter case; toggling keeps the list free of
// duplicates. A CODDH longer than 20 characters is kept and matched by its first 20.
//
// Errors: a file that cannot be read counts as empty; a file that cannot be written throws
// varnelo::Error naming it (nothing in memory is lost).

#include <QDate>
#include <QString>
#include <QStringList>

namespace varnelo::ui {
class Prompts;
}

namespace varnelo::inbox {

class SelectionList {
public:
    explicit SelectionList(QString context = QStringLiteral("CAIXAENTRADA"));

    // "<host program folder>/<context>.selist", or the user's data folder when the program's
    // folder is read-only; setFilePath() points it elsewhere.
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& path) { m_filePath = path; }

    static QString entry(const QString& coddh, qint64 clientCode, qint64 orderNumber, const QDate& date);

    // Start-up: read the file; when it holds entries ask whether to clear them (Yes clears); then
    // write the list back (an empty file when there was none).
    void load(ui::Prompts& prompts);
    void save() const;

    // Removes the order's entry when present, else appends it; writes the file when `save`.
    void toggle(const QString& coddh, qint64 clientCode, qint64 orderNumber, const QDate& date,
                bool save = false);
    bool isSelected(const QString& coddh, qint64 clientCode, qint64 orderNumber, const QDate& date) const;
    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear() { m_entries.clear(); }
    const QStringList& entries() const { return m_entries; }

    // The order-list condition matching every entry: "(" groups joined by OR ")", empty when the
    // list is empty. Text values are quoted literals with inner quotes doubled; numbers that are
    // not numbers make the group match nothing rather than break the statement.
    QString condition() const;

private:
    QString m_context;
    QString m_filePath;
    QStringList m_entries;
};

} // namespace varnelo::inbox
