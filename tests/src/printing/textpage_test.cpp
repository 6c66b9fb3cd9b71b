// The report pen writes every pitch and bold call as it is made, also one that repeats the state a
// reset is believed to leave: the printer may fall back to a condensed panel setting after it.

#include "reportfixture.h"
#include "src/printing/textpage.h"

using namespace varnelo::printing;
using namespace varnelo::printing::test;

namespace {

// One row of the table: draw runs on the page under test, expect writes the bytes it should give.
// Plain function pointers are enough because the lambdas capture nothing.
struct PenCase {
    const char* name;
    void (*draw)(TextPage&);
    void (*expect)(Sheet&);
};

// GoogleTest finds this by argument-dependent lookup and shows the case name instead of a dump of
// the struct's bytes.
void PrintTo(const PenCase& c, std::ostream* os) {
    *os << c.name;
}

class TextPagePen : public ReportTest, public ::testing::WithParamInterface<PenCase> {};

// The reset and the form feed are added here for each case, so a row of the table lists just what
// lies between open and close. The output is read after close.
TEST_P(TextPagePen, WritesEveryCall) {
    const PenCase& c = GetParam();
    TextPage p(printer, now());
    p.open();
    c.draw(p);
    p.close();
    Sheet s;
    s.page();
    c.expect(s);
    s.formFeed();
    EXPECT_BYTES(output(), s.bytes());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextPagePen,
    ::testing::Values(PenCase{"normal_right_after_the_reset", [](TextPage& p) { p.normal(); },
                              [](Sheet& s) { s.normal(); }},
                      PenCase{"pitch_repeated",
                              [](TextPage& p) {
                                  p.condensed();
                                  p.condensed();
                                  p.normal();
                                  p.normal();
                              },
                              [](Sheet& s) { s.condensed().condensed().normal().normal(); }},
                      PenCase{"bold_repeated",
                              [](TextPage& p) {
                                  p.bold(true);
                                  p.say(1, 1, QStringLiteral("A"));
                                  p.bold(true);
                                  p.bold(false);
                                  p.bold(false);
                              },
                              [](Sheet& s) { s.boldOn().at(1, 1, "A").boldOn().boldOff().boldOff(); }},
                      PenCase{"normal_rule",
                              [](TextPage& p) {
                                  p.condensed();
                                  p.normalRule(3);
                                  // The second condensed code in a row: normalRule has already
                                  // switched condensed back on after its dashes, and this call
                                  // must be written all the same.
                                  p.condensed();
                              },
                              [](Sheet& s) { s.condensed().normal().rule(3).condensed().condensed(); }}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
