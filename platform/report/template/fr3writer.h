#pragma once
// Fr3Writer: writes a Report as a .fr3 template: UTF-8 with the XML declaration, two spaces of
// indentation per level, CR LF line ends; only < > " & and control characters escaped, as decimal
// references; "Name" first and a memo's text last. Attributes the engine does not interpret are
// written back as they were read. A written file reads back to the same tree.
//
// Errors: writeFile throws ReportError naming the file when it cannot be written; the old file
// stays intact until the new one is complete.

#include <QByteArray>
#include <QString>

namespace varnelo::report {

class ReportComponent;

class Fr3Writer {
public:
    static QByteArray write(const ReportComponent& root);
    static void writeFile(const ReportComponent& root, const QString& path);
};

} // namespace varnelo::report
