#pragma once
// PacketJson: converts between a binary data packet and JSON lines, so that cached tables and
// gateway answers can be inspected and repaired with a text editor.
//
// The first line describes the fields and the dataset properties; then one line per row, an object
// keyed by field name with typed values: numbers as numbers (exact decimals with more than 15
// digits as strings), texts as strings, dates "yyyy-MM-dd", times "HH:mm:ss.zzz", timestamps
// "yyyy-MM-ddTHH:mm:ss.zzz", binary values as base64, null as null. Each property carries its size
// and type words and either a decoded "value" or, when it cannot be decoded and re-encoded exactly,
// its bytes as base64 in "raw", so that a dump rebuilds the packet byte for byte.
//
// Errors: fromJsonLines() throws PacketError with the line number and the field for malformed
// JSON, unknown fields, values of the wrong kind and values that do not fit; the packet reader's
// errors pass through toJsonLines().

#include <QByteArray>
#include <QStringList>

namespace varnelo::dataset {

class TClientDataSet;

class PacketJson {
public:
    // A date, time or timestamp that is not a valid moment is written as {"invalid": stored
    // number}, which the build refuses; each one is also listed in `problems` when given.
    static QByteArray toJsonLines(const QByteArray& packet, QStringList* problems = nullptr);
    static QByteArray toJsonLines(TClientDataSet& ds, QStringList* problems = nullptr);
    static QByteArray fromJsonLines(const QByteArray& jsonLines);
};

} // namespace varnelo::dataset
