// A text report given no rows prints nothing: the printer's file is not even made.

#include "reportfixture.h"
#include "src/printing/textreports.h"

#include <QFile>
#include <functional>

using namespace varnelo::printing;
using namespace varnelo::printing::test;

using EmptyReports = ReportTest;

// Each case pairs a name with a callable, so the three routines run through the same loop with no
// rows and the same check follows each. The checking copy is left out because with no rows it
// still writes a reset and a form feed.
TEST_F(EmptyReports, NoRowsPrintsNothing) {
    const struct {
        const char* name;
        std::function<void(TSayPrint&)> print;
    } cases[] = {
        {"commission report", [](TSayPrint& p) { PrintCommissionReport(p, {}, RouteReportArgs{}); }},
        {"exchange slip", [](TSayPrint& p) { PrintExchangeSlipText(p, {}, now()); }},
        {"loading copy",
         [](TSayPrint& p) {
             OrderTextArgs a;
             a.ReportType = 1;
             a.Now = now();
             PrintOrderText(p, {}, a);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file of its own for each case, so one case cannot make another fail.
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".txt"));
        TSayPrint p;
        ConfigurePrinter(p, 10, file);
        p.setEjectPage(true);
        c.print(p);
        EXPECT_FALSE(QFile::exists(file));
    }
}
