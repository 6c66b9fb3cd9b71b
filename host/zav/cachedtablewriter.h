#pragma once
// Writes the cached tables the host owns into its folder "TempData": "seg00.data" (the server's
// current date), "seg05.data" (the configuration row of `configuracoes`) and "seg07.data" (one
// row per centre of `cds`: name, database, rights and date-range limit), as data-packet files.
//
// All three are read from the main (centre) database in one read-only transaction. A file is
// replaced only once its new content is complete (written beside it, then renamed).
//
// Errors: database failures propagate as firebird::DatabaseError; files that cannot be written
// raise the dataset layer's error. Nothing is written when the database cannot be read.

#include <QString>
#include <QStringList>

namespace varnelo::firebird {
class Attachment;
}

namespace varnelo::zavhost {

class CachedTableWriter {
public:
    // `folder`: the "TempData" folder (created when missing).
    explicit CachedTableWriter(QString folder);

    // Reads everything first, then writes the three files; returns their paths.
    QStringList writeAll(firebird::Attachment& database);

    // The SELECT texts, kept here so tests can name what each file holds.
    static QString serverDateSql();
    static QString configurationSql();
    static QString centresSql();

private:
    QString m_folder;
};

} // namespace varnelo::zavhost
