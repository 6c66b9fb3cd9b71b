// Any bytes either fail to load with ReportError or give a template that saves and loads back to
// the same tree.

#include "platform/report/template/fr3reader.h"
#include "platform/report/template/fr3writer.h"
#include "platform/report/template/report.h"
#include "platform/report/template/reporterror.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace varnelo::report;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<Report> report;
    try {
        report = Fr3Reader::read(bytes, QStringLiteral("fuzz.fr3"));
    } catch (const ReportError&) {
        return 0;
    }
    QByteArray saved = Fr3Writer::write(*report);
    std::unique_ptr<Report> again;
    try {
        again = Fr3Reader::read(saved, QStringLiteral("saved.fr3"));
    } catch (const ReportError& e) {
        std::fprintf(stderr, "saved template does not read back: %s\n", e.what());
        std::abort(); // what we write must read back
    }
    if (!report->sameTree(*again)) {
        QByteArray twice = Fr3Writer::write(*again);
        qsizetype i = 0;
        while (i < saved.size() && i < twice.size() && saved[i] == twice[i]) {
            ++i;
        }
        std::fprintf(stderr, "saved template reads back different near byte %lld:\n%s\n---\n%s\n",
                     (long long)i, saved.mid(std::max<qsizetype>(0, i - 80), 160).toHex(' ').constData(),
                     twice.mid(std::max<qsizetype>(0, i - 80), 160).toHex(' ').constData());
        std::abort();
    }
    // The lookups the program uses must not fault on any tree.
    report->findObject(u"Memo1");
    report->dataSetNames();
    report->duplicateNames();
    report->variables();
    return 0;
}
