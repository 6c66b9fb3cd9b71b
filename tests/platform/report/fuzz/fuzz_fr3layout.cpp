// Any template that loads either lays out over a small dataset bound to every name it uses, or
// fails with a project error: no crash, no hang, no runaway memory (the page limit is low).

#include "platform/core/error.h"
#include "platform/report/engine/reportengine.h"
#include "platform/report/template/fr3reader.h"
#include "platform/report/template/listdatasource.h"
#include "platform/report/template/report.h"

#include <QGuiApplication>
#include <cstdint>

using namespace varnelo::report;

namespace {

void app() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    app();
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        auto report = Fr3Reader::read(bytes, QStringLiteral("fuzz.fr3"));
        // Every dataset the template names gets three rows of the fields the samples use.
        std::vector<std::unique_ptr<ListDataSource>> sources;
        for (const QString& name : report->dataSetNames()) {
            auto ds = std::make_unique<ListDataSource>(
                QStringList{"Name", "Continent", "Area", "Population", "Capital", "CUSTOMERID", "ORDERID"});
            for (int i = 0; i < 3; ++i) {
                ds->appendRow({ReportValue::text(QStringLiteral("N%1").arg(i)),
                               ReportValue::text(i < 2 ? "A" : "B"), ReportValue::integer(100 * i),
                               ReportValue::floating(0.5 * i), ReportValue::text({}), ReportValue::integer(i),
                               ReportValue::integer(i)});
            }
            report->attachDataSet(name, ds.get());
            sources.push_back(std::move(ds));
        }
        ReportEngine engine(*report);
        engine.setMaxPages(50);
        engine.prepare();
    } catch (const varnelo::Error&) {
    }
    return 0;
}
