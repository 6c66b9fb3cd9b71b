#pragma once
// Fr3Reader: reads a .fr3 report template (the component tree as XML) into a Report.
//
// Accepts what real files contain: either decimal separator, CR LF or LF, the older "Memo.Text"
// attribute, hex property blobs, junk before the XML declaration and files of mixed encoding
// (UTF-8 with stray Windows-1252 bytes, which are repaired before parsing). Every element and
// attribute is kept, understood or not, so that saving writes them back.
//
// Errors: a file that is not such a template, is truncated, nests deeper than maxDepth, or is
// larger than the limits throws ReportError with the file name and, for XML faults, the line.
// Never reads outside the input; never recurses on the input's depth.

#include <QByteArray>
#include <QString>
#include <memory>

namespace varnelo::report {

class Report;

// Bounds on what a template may hold, against hostile files.
struct Fr3ReadLimits {
    qsizetype maxBytes = 64 * 1024 * 1024;
    int maxDepth = 64;
    int maxElements = 500000;
};

class Fr3Reader {
public:
    using Limits = Fr3ReadLimits;

    static std::unique_ptr<Report> read(const QByteArray& bytes, const QString& sourceName = {},
                                        const Limits& limits = Limits());
    static std::unique_ptr<Report> readFile(const QString& path, const Limits& limits = Limits());

    // The bytes as well-formed UTF-8: a byte order mark and anything before the first tag dropped,
    // every byte that is not part of a valid UTF-8 sequence taken as Windows-1252.
    // `repaired`, when given, receives the number of bytes so converted.
    static QByteArray repairEncoding(const QByteArray& bytes, qsizetype* repaired = nullptr);
};

} // namespace varnelo::report
