#include "src/plugin/reportexports.h"

#include <gtest/gtest.h>

using namespace varnelo::plugin;

namespace {
struct FakeEngineReport {
    QList<ReportExportFormat> offered;
};
struct ReportWithoutEngine {};
} // namespace

TEST(ReportExports, TheInstalledHookReceivesTheNineFormats) {
    ReportWithoutEngine bare;
    EXPECT_FALSE(AttachReportExports(bare));

    ReportExportHook<FakeEngineReport>::attach =
        [](FakeEngineReport& r, const QList<ReportExportFormat>& formats) { r.offered = formats; };
    FakeEngineReport report;
    EXPECT_TRUE(AttachReportExports(report));
    using F = ReportExportFormat;
    EXPECT_EQ(report.offered,
              (QList<F>{F::Text, F::Html, F::Xls, F::Pdf, F::Tiff, F::Jpeg, F::Bmp, F::Rtf, F::Xml}));
    ReportExportHook<FakeEngineReport>::attach = nullptr;
}
