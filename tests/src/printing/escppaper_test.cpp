// Dot-matrix bytes read back as paper: pitches, weight, pages, character tables, and the bytes
// the text printer itself writes.

#include "src/printing/escppaper.h"
#include "src/printing/tsayprint.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using varnelo::printing::EscpPaper;
using varnelo::text::CodePage;

TEST(EscpPaper, PitchesWeightPagesAndTables) {
    const QByteArray bytes = QByteArray("\x1B@AB\r\n", 6) + "\x1B\x0F" + "xy" + "\x12" +
                             "\x1B"
                             "E"
                             "Z"
                             "\x1B"
                             "F" +
                             "\x0E"
                             "W"
                             "\r\n" +
                             "\xC4\xC4" + "\x0C" + "P2\r\n" + "\x0C";
    const EscpPaper paper = EscpPaper::read(bytes);
    ASSERT_EQ(paper.pages().size(), 2u); // the last form feed leaves no empty page
    const auto& runs = paper.pages()[0].runs;
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "AB");
    // Two characters at 10 per inch take 0.2 inch; the condensed pair below takes 2 / 17.14.
    EXPECT_DOUBLE_EQ(runs[0].width, 0.2);
    EXPECT_EQ(runs[1].text, "xy");
    EXPECT_TRUE(runs[1].condensed);
    EXPECT_NEAR(runs[1].width, 2 / 17.14, 1e-9);
    EXPECT_EQ(runs[2].text, "Z");
    EXPECT_TRUE(runs[2].bold);
    EXPECT_NEAR(runs[2].x, 2 / 17.14, 1e-9); // after the condensed run, on the same line
    EXPECT_EQ(runs[3].text, "W");
    EXPECT_TRUE(runs[3].expanded);
    // A single expanded character is twice the normal 0.1 inch wide.
    EXPECT_DOUBLE_EQ(runs[3].width, 0.2);
    EXPECT_EQ(runs[4].line, 2); // expanded ended with its line
    EXPECT_FALSE(runs[4].expanded);
    EXPECT_EQ(runs[4].text, QString::fromUtf8("ÄÄ"));
    // The character table is applied on reading: the same 0xC4 bytes give letters by default and
    // box lines under code page 437.
    EXPECT_EQ(EscpPaper::read(bytes, CodePage::Id::Dos437).pages()[0].runs[4].text, QString::fromUtf8("──"));
    EXPECT_EQ(paper.lines(1), QStringList{"P2"});
}

TEST(EscpPaper, ReadsBackWhatTheTextPrinterWrites) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.prn");
    varnelo::printing::TSayPrint printer;
    varnelo::printing::ConfigurePrinter(printer, 10, path);
    printer.setEjectPage(true);
    printer.BeginDocument();
    printer.Open();
    printer.Say(1, 5, QString::fromUtf8("Conferência"));
    printer.Bold(true);
    printer.Say(3, 10, "TOTAL");
    printer.Bold(false);
    printer.Close();
    printer.Open();
    printer.Say(0, 0, "segunda");
    printer.Close();
    // The document is ended before the file is opened, so that the bytes read back are the whole
    // output.
    printer.EndDocument();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const EscpPaper paper = EscpPaper::read(f.readAll());
    ASSERT_EQ(paper.pages().size(), 2u);
    const QStringList lines = paper.lines(0);
    // Guards the index 3 used below. Rows and columns count from 0 on both sides, so Say(3, 10)
    // comes back as lines[3] with its text at index 10.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[1].trimmed(), QString::fromUtf8("Conferência"));
    EXPECT_EQ(lines[1].indexOf(u'C'), 5);
    EXPECT_EQ(lines[3].indexOf(u'T'), 10);
    // The run is looked up by its trimmed text, not by position, so blanks or extra runs around it
    // do not matter.
    bool bold = false;
    for (const auto& r : paper.pages()[0].runs)
        bold = bold || (r.text.trimmed() == "TOTAL" && r.bold);
    EXPECT_TRUE(bold);
    EXPECT_EQ(paper.lines(1).value(0).trimmed(), "segunda");
}
