#pragma once
// A printer writing to a file in a temporary folder, as the print dialog configures it (form
// feed on Close), and the fixed moment of printing the expected pages use.

#include "sheet.h"
#include "src/printing/tsayprint.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace varnelo::printing::test {

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("report.txt"));
        ConfigurePrinter(printer, 10, path);
        printer.setEjectPage(true);
    }
    QByteArray output() const { return readFile(path); }

    // The header's date and time lines.
    static const char* dateText() { return "Data  : 23/12/2026"; }
    static const char* timeText() { return "Hora  : 09:05:07"; }
    static QDateTime now() { return QDateTime(QDate(2026, 12, 23), QTime(9, 5, 7)); }

    QTemporaryDir dir;
    QString path;
    TSayPrint printer;
};

#define EXPECT_BYTES(actual, expected)                                                                       \
    do {                                                                                                     \
        const QByteArray a_ = (actual), e_ = (expected);                                                     \
        EXPECT_TRUE(a_ == e_) << ::varnelo::printing::test::firstDifference(a_, e_);                         \
    } while (0)

} // namespace varnelo::printing::test
