// TSayPrint: properties, head movement, control codes, events, file pages, ConfigurePrinter.

#include "src/printing/documentscope.h"
#include "src/printing/tsayprint.h"

#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnelo::printing;

namespace {

// EXPECT is used because ASSERT cannot stand in a function that returns a value. After a failed
// open the test goes on with an empty array.
QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A byte string literal that may hold NUL bytes.
#define B(literal) QByteArray(literal, sizeof(literal) - 1)

// Gives each test a fresh printer that writes to out.prn in a temporary folder of its own, so the
// exact bytes can be read back after Close.
class SayPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("out.prn"));
        printer.setPorta(PrnFile);
        printer.setOutputFile(path);
    }
    QByteArray output() { return readAll(path); }

    QTemporaryDir dir;
    QString path;
    // Declared after the folder, so it is destroyed before the folder is removed.
    TSayPrint printer;
};

} // namespace

TEST(SayPrintProperties, PublishedInOrderWithInitialValues) {
    TSayPrint p;
    const QMetaObject* mo = p.metaObject();
    const char* names[] = {"AutoDelay",      "Porta",       "Impressora", "EjectPage", "LinesStarEvent",
                           "DelayPauseHide", "CommandFile", "OutputFile", "NetImpress"};
    // Counting from propertyOffset leaves out the properties inherited from QObject, such as
    // objectName, so index 0 is the first one declared by TSayPrint.
    ASSERT_EQ(mo->propertyCount() - mo->propertyOffset(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_STREQ(mo->property(mo->propertyOffset() + i).name(), names[i]);
    EXPECT_FALSE(p.AutoDelay());
    EXPECT_EQ(p.Porta(), Lpt1);
    EXPECT_EQ(p.Impressora(), imEpsom);
    EXPECT_FALSE(p.EjectPage());
    EXPECT_EQ(p.LinesStarEvent(), 0);
    EXPECT_EQ(p.DelayPauseHide(), 0);
    EXPECT_FALSE(p.CommandFile());
    EXPECT_EQ(p.OutputFile(), QString());
    EXPECT_EQ(p.NetImpress(), QString());
    // The numbers matter as well as the names: 11 is also the port index that ConfigurePrinter
    // takes for the network output.
    EXPECT_EQ(static_cast<int>(PrnNet), 11);
    EXPECT_EQ(static_cast<int>(imCannon), 3);
    EXPECT_EQ(static_cast<int>(prPauseHide), 2);
}

TEST(SayPrintProperties, SetterSideEffects) {
    TSayPrint p;
    // A name without an extension gets .txt, one with an extension is kept. The empty name is no
    // exception and becomes .txt, which shows again in the port test further down.
    p.setOutputFile(QStringLiteral("saida"));
    EXPECT_EQ(p.OutputFile(), QStringLiteral("saida.txt"));
    p.setOutputFile(QStringLiteral("saida.prn"));
    EXPECT_EQ(p.OutputFile(), QStringLiteral("saida.prn"));
    p.setOutputFile(QString());
    EXPECT_EQ(p.OutputFile(), QStringLiteral(".txt"));

    p.setAutoDelay(true);
    p.setDelayPauseHide(3);
    EXPECT_TRUE(p.AutoDelay());
    // A delay of 0 switches AutoDelay off, where the 3 above left it on.
    p.setDelayPauseHide(0);
    EXPECT_FALSE(p.AutoDelay());
}

TEST(SayPrintBarcode, PrefixThenDigits) {
    // The prefix holds NUL bytes, at which a plain literal would end, hence B. The digits stand in
    // a literal of their own because the last hex escape would otherwise take them in as further
    // hex digits.
    EXPECT_EQ(BarcodeText(QStringLiteral("0000012345")), B("\x1B\x28\x42\x11\x00\x06\x01\x00\x10\x00\x03\x43"
                                                           "0000012345"));
}

// Each case: a sequence of Say calls after Open, then the bytes the page must hold after Close.
struct SayCase {
    const char* name;
    std::vector<std::tuple<int, int, const char*>> says;
    QByteArray expected; // after the reset 1B 40
    int row, col;        // CurrentRow / CurrentCol after the calls
};

class SayCases : public SayPrintTest, public ::testing::WithParamInterface<SayCase> {};

TEST_P(SayCases, WritesExactBytes) {
    const SayCase& c = GetParam();
    printer.Open();
    for (const auto& [r, col, text] : c.says)
        printer.Say(r, col, QString::fromLatin1(text));
    // The head is read before Close, while it still stands where the last Say left it.
    EXPECT_EQ(printer.CurrentRow(), c.row);
    EXPECT_EQ(printer.CurrentCol(), c.col);
    printer.Close();
    EXPECT_EQ(output(), QByteArray("\x1B\x40") + c.expected);
}

// In ColumnZeroRestartsCount, ABCD takes the head from column 3 to 7; column 0 then sets the count
// to 0 without writing anything, so EF follows directly and the count ends at 2. In
// RowAboveStaysOnLine, A leaves the head at row 2, column 2; row 1 lies above, so no line end is
// written and three blanks bring B to column 5.
INSTANTIATE_TEST_SUITE_P(
    Head, SayCases,
    ::testing::Values(
        SayCase{"RowThreeColFive", {{3, 5, "AB"}}, "\r\n\r\n\r\n     AB", 3, 7},
        SayCase{"ColumnLeftOfHeadAppends", {{0, 10, "XYZ"}, {0, 4, "Q"}}, "          XYZQ", 0, 14},
        SayCase{"ColumnZeroRestartsCount", {{1, 3, "ABCD"}, {1, 0, "EF"}}, "\r\n   ABCDEF", 1, 2},
        SayCase{"RowAboveStaysOnLine", {{2, 1, "A"}, {1, 5, "B"}}, "\r\n\r\n A   B", 2, 6},
        SayCase{"ColumnOneOnFreshLine", {{0, 1, "X"}}, " X", 0, 2},
        SayCase{"NewRowResetsColumn", {{0, 5, "A"}, {1, 2, "B"}}, "     A\r\n  B", 1, 3},
        SayCase{"NegativeColumn", {{0, 3, "A"}, {0, -4, "B"}}, "   AB", 0, 1}),
    [](const ::testing::TestParamInfo<SayCase>& row) { return std::string(row.param.name); });

TEST_F(SayPrintTest, TextIsCodePage1252AndCountsBytes) {
    printer.Open();
    printer.Say(0, 1, QStringLiteral("NÃO é"));
    // Five characters are five bytes in this code page, so a start at column 1 ends at 6. As UTF-8
    // the text would take seven bytes and end at 8.
    EXPECT_EQ(printer.CurrentCol(), 6);
    printer.Close();
    EXPECT_EQ(output(), B("\x1B\x40 N\xC3O \xE9"));
}

TEST_F(SayPrintTest, CloseAfterOpenFeedsFormOnlyWithEjectPage) {
    printer.setEjectPage(true);
    printer.Open();
    printer.Close();
    EXPECT_EQ(output(), B("\x1B\x40\x0C"));
    printer.setEjectPage(false);
    printer.Open();
    printer.Close();
    EXPECT_EQ(output(), B("\x1B\x40"));
}

TEST_F(SayPrintTest, ControlCodesDoNotCountAsColumns) {
    printer.setEjectPage(true);
    printer.Open();
    printer.Say(0, 2, QStringLiteral("A"));
    printer.Condensed(true);
    printer.Bold(true);
    // A ended at column 3, so two blanks lead to column 5 whatever codes were written in between.
    printer.Say(0, 5, QStringLiteral("B"));
    printer.Bold(false);
    printer.Condensed(false);
    EXPECT_EQ(printer.CurrentCol(), 6);
    printer.PageCommand(0); // form feed: Close must not feed again
    EXPECT_EQ(printer.PageOpen(), 0);
    printer.PageCommand(7); // only stored
    EXPECT_EQ(printer.PageOpen(), 7);
    // A second form feed by command. It sets PageOpen back from 7 to 0, so Close adds none
    // although EjectPage is on, and the page ends in two 0C bytes.
    printer.PageCommand(0);
    printer.Close();
    EXPECT_EQ(output(), B("\x1B\x40  A\x1B\x0F\x1B\x45  B\x1B\x46\x12\x0C\x0C"));
}

TEST_F(SayPrintTest, OnPositionSeesRowColumnAndText) {
    std::vector<std::tuple<int, int, QByteArray>> seen;
    printer.OnPosition = [&](int r, int c, const QByteArray& t) { seen.emplace_back(r, c, t); };
    printer.Open();
    printer.Say(2, 4, QStringLiteral("OK"));
    printer.Close();
    ASSERT_EQ(seen.size(), 1u);
    // The column reported is the one after the text: OK starts at 4 and ends at 6.
    EXPECT_EQ(seen[0], std::make_tuple(2, 6, QByteArray("OK")));
}

TEST_F(SayPrintTest, CancelThroughLineEventStopsEverySayOfEveryInstanceUntilOpen) {
    int raised = 0;
    printer.setLinesStarEvent(2);
    // The action arrives preset to prCancel, so a handler that leaves it alone cancels the print.
    printer.OnExecutePrn = [&](TActPrnDef& action) {
        ++raised;
        EXPECT_EQ(action, prCancel); // the component's initial action
    };
    printer.Open();
    printer.Say(1, 1, QStringLiteral("A"));
    printer.Say(2, 1, QStringLiteral("B")); // 2 line feeds so far, but the check comes first
    printer.Say(3, 1, QStringLiteral("C")); // raised here: form feed, cancelled
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(TSayPrint::Cancelled());

    // The flag is shared: another printer's Say is ignored too, until some Open clears it.
    QTemporaryDir other;
    TSayPrint second;
    second.setPorta(PrnFile);
    second.setOutputFile(other.filePath(QStringLiteral("b.txt")));
    second.Open();
    EXPECT_FALSE(TSayPrint::Cancelled());
    second.Close();

    // The handler is taken away so that no line event can cancel the text that follows.
    printer.OnExecutePrn = nullptr;
    printer.Say(4, 1, QStringLiteral("D")); // the flag was cleared by the second Open
    printer.setEjectPage(true);
    printer.Close(); // the form feed of the cancellation set PageOpen to 0
    // C is missing because its Say was cancelled. The form feed put the head back at row 0, so D
    // at row 4 needs four line ends.
    EXPECT_EQ(output(), B("\x1B\x40\r\n A\r\n B\x0C\r\n\r\n\r\n\r\n D"));
}

TEST_F(SayPrintTest, PauseAskedAndCancelledOrContinued) {
    printer.setLinesStarEvent(1);
    printer.OnExecutePrn = [](TActPrnDef& action) { action = prPause; };
    // One answer is used up for each prompt: the first lets the print go on, the second cancels
    // it.
    std::vector<bool> answers{true, false};
    QStringList asked;
    printer.PausePrompt = [&](const QString& text, const QString& caption) {
        asked << text + QLatin1Char('|') + caption;
        const bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    printer.Open();
    printer.Say(1, 1, QStringLiteral("A"));
    printer.Say(2, 1, QStringLiteral("B")); // asked: OK
    printer.Say(3, 1, QStringLiteral("C")); // asked: Cancel -> form feed, cancelled
    // Ignored, since the cancellation is still in force, and it leaves no byte in the output.
    printer.Say(4, 1, QStringLiteral("D"));
    printer.Close();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], QStringLiteral("Pressione Ok para proceguir|Impressão direta"));
    // The form feed comes from the cancellation; EjectPage is off by default, so Close adds none.
    EXPECT_EQ(output(), B("\x1B\x40\r\n A\r\n B\x0C"));
    printer.Open(); // clears the shared flag for the other tests
    printer.Close();
}

TEST_F(SayPrintTest, PauseHideOnlyWaitsAndKeepsTheLastAction) {
    std::vector<TActPrnDef> seen;
    printer.setLinesStarEvent(1);
    printer.setDelayPauseHide(3);
    // The handler notes the value it is given before changing it. Seeing prPauseHide on the second
    // call shows that the action is kept from one event to the next.
    printer.OnExecutePrn = [&](TActPrnDef& action) {
        seen.push_back(action);
        action = prPauseHide;
    };
    printer.Open();
    for (int r = 1; r <= 3; ++r)
        printer.Say(r, 1, QStringLiteral("x"));
    printer.Close();
    // Raised before the second and third lines; the first call sees the initial prCancel.
    EXPECT_EQ(seen, (std::vector<TActPrnDef>{prCancel, prPauseHide}));
    EXPECT_EQ(output(), B("\x1B\x40\r\n x\r\n x\r\n x"));
}

TEST_F(SayPrintTest, AutoDelaySuppressesTheLineEvent) {
    int raised = 0;
    printer.setDelayPauseHide(2);
    printer.setAutoDelay(true);
    // With a limit of 1 the event would come from the second line on and cancel the print, so four
    // complete lines show that AutoDelay held it back.
    printer.setLinesStarEvent(1);
    printer.OnExecutePrn = [&](TActPrnDef& a) {
        ++raised;
        a = prCancel;
    };
    printer.Open();
    for (int r = 1; r <= 4; ++r)
        printer.Say(r, 1, QStringLiteral("x"));
    printer.Close();
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(output(), B("\x1B\x40\r\n x\r\n x\r\n x\r\n x"));
}

TEST_F(SayPrintTest, OutsideADocumentEveryOpenEmptiesTheFile) {
    printer.Open();
    printer.Say(0, 1, QStringLiteral("ONE"));
    printer.Close();
    printer.Open();
    printer.Say(0, 1, QStringLiteral("TWO"));
    printer.Close();
    EXPECT_EQ(output(), B("\x1B\x40 TWO"));
}

TEST_F(SayPrintTest, ADocumentKeepsEveryPageInTheFile) {
    // Old contents show that the first Open of a document empties the file, while the second Open
    // adds to it.
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old contents");
    stale.close();
    {
        DocumentScope document(printer);
        for (const char* page : {"ONE", "TWO"}) {
            // The inner scope must not start a document of its own, or the page TWO would wipe out
            // ONE.
            DocumentScope nested(printer); // a report inside a print job
            printer.Open();
            printer.Say(0, 1, QString::fromLatin1(page));
            printer.Close();
        }
    }
    EXPECT_EQ(output(), B("\x1B\x40 ONE\x1B\x40 TWO"));
    {
        DocumentScope next(printer); // the next document starts the file afresh
        printer.Open();
        printer.Close();
    }
    EXPECT_EQ(output(), B("\x1B\x40"));
}

TEST(SayPrintConfigure, PortIndexChoosesTheOutput) {
    QTemporaryDir dir;
    TSayPrint p;
    // Set to another model first, so that the imEpsom check below shows ConfigurePrinter setting
    // it.
    p.setImpressora(imCannon);
    ConfigurePrinter(p, 3, QStringLiteral("ignored"));
    EXPECT_EQ(p.Porta(), Lpt4);
    EXPECT_EQ(p.OutputName(), QStringLiteral("LPT4"));
    // The path is not used for a parallel port: the file name is set to empty and gets its
    // extension from the setter.
    EXPECT_EQ(p.OutputFile(), QStringLiteral(".txt"));
    EXPECT_EQ(p.Impressora(), imEpsom);

    const QString net = dir.filePath(QStringLiteral("rede.prn"));
    ConfigurePrinter(p, 11, net);
    EXPECT_EQ(p.Porta(), PrnNet);
    p.Open();
    p.Say(0, 1, QStringLiteral("R"));
    p.Close();
    EXPECT_EQ(readAll(net), B("\x1B\x40 R"));

    ConfigurePrinter(p, 12, QStringLiteral("x")); // unknown index keeps the port
    EXPECT_EQ(p.Porta(), PrnNet);
    // The earlier network path is cleared even though the port stays.
    EXPECT_EQ(p.NetImpress(), QString());

    ConfigurePrinter(p, 10, QString(dir.filePath(QStringLiteral("arquivo"))));
    EXPECT_EQ(p.OutputFile(), dir.filePath(QStringLiteral("arquivo.txt")));

    // An empty path with index 10 writes to a file named ".txt" in the current folder.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ConfigurePrinter(p, 10, QString());
    p.Open();
    p.Close();
    // The current folder belongs to the whole process, so it is put back before the result is
    // read.
    QDir::setCurrent(previous);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral(".txt"))), B("\x1B\x40"));
}

TEST(SayPrintErrors, UnwritablePathNamesThePath) {
    TSayPrint p;
    // The parent folder does not exist, so the file cannot be created and Open has to fail.
    ConfigurePrinter(p, 10, QStringLiteral("/nonexistent-folder/sub/saida.txt"));
    try {
        p.Open();
        FAIL() << "Open succeeded";
    } catch (const varnelo::win::PrinterPortError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("/nonexistent-folder/sub/saida.txt"))) << e.what();
    }
    // An Open that throws must not leave the printer marked as open.
    EXPECT_FALSE(p.IsOpen());
}
