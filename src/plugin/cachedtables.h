#pragma once
// The small tables the host caches as data-packet files in the folder "TempData" beside its
// executable ("seg00.data" server date, "seg05.data" configuration, "seg07.data" centres and their
// permissions), and the two files the module rewrites itself ("seg04.data" sellers, "seg09.data"
// payment types).
//
// Column names are matched without regard to case. Every routine reads its file anew.
// Errors: a missing file is never an error (see each routine); a damaged file, an unknown column
// or a bad filter throws the dataset layer's error (DataSetError / PacketError); database errors
// of the caching routines propagate from the query layer.

#include "platform/dataset/tclientdataset.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>

namespace varnelo::db {
class TInfoIBDatabase;
}

namespace varnelo::plugin {

// The zero date of the host's date values (day 0, 30/12/1899), what ServerDate gives without its file.
QDate zeroDate();

// Folder "TempData" beside the host's executable, and the full path of a cached file in it.
QString cachedTablesFolder();
QString cachedTablePath(const QString& fileName);

// "CURRENT_DATE" of the first row of "seg00.data"; zeroDate() when the file is missing.
QDate ServerDate();

// A new dataset loaded from the file, owned by the caller; closed and without fields when the
// file is missing (browsing it then fails with the dataset's closed-dataset error).
std::unique_ptr<dataset::TClientDataSet> OpenCachedTable(const QString& fileName);

// The value of `column` in the first row of `fileName` that passes `filter` (ignored when blank),
// for example LookupCached("seg07.data", "DB", "nome = 'CD SUL'", v). `result` is left untouched
// when the file is missing, and becomes a null (invalid) QVariant when no row passes. An unknown
// column throws.
void LookupCached(const QString& fileName, const QString& column, const QString& filter, QVariant& result);

// The filter text that selects the row whose `column` equals `value` ("nome = 'O''NEIL'").
QString cachedRowFilter(const QString& column, const QString& value);

// Rewrite "seg04.data" (active sellers) and "seg09.data" (payment types) from the database, through
// a temporary connection cloned from `connection`. When the folder cannot be created nothing is
// written and nothing is raised.
void CacheSellers(const db::TInfoIBDatabase& connection);
void CachePaymentTypes(const db::TInfoIBDatabase& connection);

} // namespace varnelo::plugin
