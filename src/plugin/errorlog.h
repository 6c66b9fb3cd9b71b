#pragma once
// The error log "ZavError.log" beside the host's executable: code page 1252 text with CR LF line
// ends, appended to and never truncated. A new file starts with a line of 62 "=" and an empty
// line; a record appended to an existing file starts with an empty line, a line of 62 "-" and an
// empty line. Each record then has five lines whose values start in column 24, and an empty line:
//
//   DATA/HORA............: 23/12/2026 14:05:09
//   Tipo de Erro.........: DatabaseError
//   Descrição............: <message, secrets masked>
//   Objeto com foco......: <focused control, may be empty>
//   Módulo...............: <main window caption>
//
// Line breaks inside a value are written as CR LF. Writing is best-effort: any failure loses the
// record silently (nothing throws).

#include "platform/text/regionalsettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace varnelo::plugin {

struct ErrorLogRecord {
    QDateTime when;
    QString errorClassName;
    QString message;
    QString focusedControl;
    QString caption;
};

// "ZavError.log" beside the host's executable, or in the user's data folder when the host's folder
// is read-only.
QString errorLogPath();

// Appends one record stamped with the current date and time to errorLogPath().
void WriteErrorLog(const QString& message, const QString& errorClassName, const QString& focusedControl,
                   const QString& caption);

// Appends `record` to the log at `path`, formatting the date with `regional` (short date, a blank,
// long time). False when it could not be written.
bool appendErrorLog(const QString& path, const ErrorLogRecord& record,
                    const text::RegionalSettings& regional = text::RegionalSettings::current());

// The bytes appendErrorLog writes: the record's lead-in for a new or an existing file, then the record.
QByteArray formatErrorLogRecord(const ErrorLogRecord& record, bool newFile,
                                const text::RegionalSettings& regional = text::RegionalSettings::current());

} // namespace varnelo::plugin
