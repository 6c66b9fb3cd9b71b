#pragma once
// Reads a record set saved as rowset XML (schema section, then rs:data) into a TClientDataSet.
//
// Fields come in the order of rs:number; a field's name is rs:name when given, else name, and the
// rows are matched by name. A column named twice gets "_1", "_2", ... after its later copies. A
// missing row attribute is null; pending changes are applied (an update row over its original,
// inserted rows kept, deleted rows left out). Text is UTF-8 unless a byte-order mark or the
// declaration says otherwise; bytes that are no UTF-8 are read as code page 1252.
//
// Types: string (wide text; a memo when long or without a length), the integer types, float, r4,
// number (exact decimal with rs:precision/rs:scale, currency with 4 decimals, float otherwise),
// boolean, dateTime, date, time, uuid, bin.hex and bin.base64. An untyped column is text.
//
// Hostile input: a document larger than Limits::maxBytes, one with a DTD (so no entity is ever
// expanded), an unknown type, a value its column cannot hold or more columns than
// Limits::maxColumns throws RecordSetXmlError; the dataset is then closed without fields.

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace varnelo::dataset {

class TClientDataSet;

class RecordSetXmlReader {
public:
    struct Limits {
        std::size_t maxBytes = std::size_t(256) << 20;
        int maxColumns = 4096;
    };

    static void read(const QByteArray& xml, TClientDataSet& ds) { read(xml, ds, Limits{}); }
    static void read(const QByteArray& xml, TClientDataSet& ds, const Limits& limits);
    // Reads at most limits.maxBytes + 1 bytes of the file before refusing it.
    static void readFile(const QString& path, TClientDataSet& ds) { readFile(path, ds, Limits{}); }
    static void readFile(const QString& path, TClientDataSet& ds, const Limits& limits);
    // True when the bytes look like rowset XML rather than a binary packet (for tools).
    static bool looksLikeXml(const QByteArray& head);
};

} // namespace varnelo::dataset
