/*
 * Turns an error record into bytes and appends them to a file. WriteErrorLog adds the time and
 * path and calls appendErrorLog, which opens the file and gets the whole record from
 * formatErrorLogRecord, so it goes out in a single write. A failed open or write comes back from
 * appendErrorLog as false, which WriteErrorLog ignores just as it swallows exceptions.
 */
#include "src/plugin/errorlog.h"

#include "platform/text/codepage.h"
#include "platform/text/dateformat.h"
#include "platform/win/winpath.h"
#include "src/plugin/secretmasking.h"

#include <QFile>

namespace varnelo::plugin {

namespace {

constexpr int kLabelWidth = 21; // label and dots; ": " follows, so values start in column 24

QByteArray line(const QString& text) {
    QString t = text;
    // Folding CR LF and lone CR to LF first keeps the last step from doubling a CR: "a\r\nb\rc"
    // becomes "a\nb\nc" and then "a\r\nb\r\nc".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text::CodePage::toWindows1252(t) + "\r\n";
}

QByteArray field(const QString& label, const QString& value) {
    // "DATA/HORA" has 9 characters and so gets 12 dots; a label longer than kLabelWidth is not cut
    // and would push its value to the right.
    return line(label.leftJustified(kLabelWidth, QLatin1Char('.')) + QLatin1String(": ") + value);
}

} // namespace

QString errorLogPath() {
    return win::WinPath::besideHostOrUserData(QStringLiteral("ZavError.log"));
}

QByteArray formatErrorLogRecord(const ErrorLogRecord& record, bool newFile,
                                const text::RegionalSettings& regional) {
    QByteArray bytes;
    if (newFile) {
        bytes += QByteArray(62, '=') + "\r\n";
        bytes += "\r\n";
    } else {
        bytes += "\r\n";
        bytes += QByteArray(62, '-') + "\r\n";
        bytes += "\r\n";
    }
    const QString stamp = text::formatDateTime(
        regional.shortDateFormat + QLatin1Char(' ') + regional.longTimeFormat, record.when, regional);
    bytes += field(QStringLiteral("DATA/HORA"), stamp);
    bytes += field(QStringLiteral("Tipo de Erro"), record.errorClassName);
    bytes += field(QStringLiteral("Descrição"), maskSecrets(record.message));
    bytes += field(QStringLiteral("Objeto com foco"), record.focusedControl);
    bytes += field(QStringLiteral("Módulo"), record.caption);
    bytes += "\r\n";
    return bytes;
}

bool appendErrorLog(const QString& path, const ErrorLogRecord& record,
                    const text::RegionalSettings& regional) {
    QFile file(path);
    // Must be asked before open, which creates a missing file in append mode and would make the
    // answer true every time.
    const bool existed = file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = formatErrorLogRecord(record, !existed, regional);
    const bool ok = file.write(bytes) == bytes.size();
    file.close();
    // The write may only have filled the buffer; close flushes it, so an error such as a full disk
    // can first show up here.
    return ok && file.error() == QFileDevice::NoError;
}

void WriteErrorLog(const QString& message, const QString& errorClassName, const QString& focusedControl,
                   const QString& caption) {
    try {
        appendErrorLog(errorLogPath(), ErrorLogRecord{QDateTime::currentDateTime(), errorClassName, message,
                                                      focusedControl, caption});
    } catch (...) {
        // the log is best-effort
    }
}

} // namespace varnelo::plugin
