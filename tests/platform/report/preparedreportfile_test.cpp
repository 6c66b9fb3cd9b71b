/*
 * Checks that prepared reports survive being written and read back, and that damaged or invalid
 * ones are refused with a PreparedReportError. Most cases turn a report into bytes in memory
 * through encoded(), change those bytes at known offsets, and pass them to loadError(), which
 * reduces the outcome to a message or an empty string. The offsets follow the written layout field
 * by field, so a change to the format has to be matched here. Tests that go through save() and
 * load() use a temporary folder instead. Expected messages are matched as Portuguese fragments, so
 * rewording them breaks these tests too.
 */
#include "platform/report/prepared/preparedreporterror.h"
#include "platform/report/prepared/preparedreportfile.h"
#include "reporttestsupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <functional>

using namespace varnelo::report;
using namespace varnelo::report::test;

namespace {

// The buffer writes straight into data through the pointer it was given, so data is declared first
// and outlives it.
QByteArray encoded(const PreparedReport& report) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    PreparedReportFile::write(report, buffer);
    return data;
}

// The name passed to read() is only a label for error messages; the truncation test looks for it
// there.
PreparedReport decoded(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return PreparedReportFile::read(buffer, QStringLiteral("test.vrp"));
}

// The error a load gives, or an empty string when it loads.
std::string loadError(const QByteArray& data) {
    // Only PreparedReportError is turned into a message. Anything else escapes and fails the
    // calling test, which is what the corruption test relies on.
    try {
        decoded(data);
        return {};
    } catch (const PreparedReportError& e) {
        return e.message().toStdString();
    }
}

// Overwrites four bytes in place, in the big-endian order of the format. The offset must leave
// four bytes inside data, as nothing here checks it.
void putU32(QByteArray& data, qsizetype offset, quint32 value) {
    qToBigEndian(value, data.data() + offset);
}

// Where the page count of an empty-info report sits: magic, version, five empty strings, the
// creation flag and time.
constexpr qsizetype PageCountOffset = 8 + 4 + 5 * 4 + 1 + 8;

} // namespace

// Goes through a real file and compares the whole report, then checks one pixel and the creation
// time separately. Item 7 of the first sample page has to stay a picture, or std::get throws.
TEST(PreparedReportFile, SavesAndLoadsEveryPrimitive) {
    guiApp();
    const PreparedReport report = sampleReport();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orders.vrp"));
    PreparedReportFile::save(report, path);
    const PreparedReport loaded = PreparedReportFile::load(path);
    EXPECT_EQ(loaded.pageCount(), 2);
    EXPECT_TRUE(loaded == report);
    const auto& picture = std::get<PreparedPicture>(loaded.pages[0].items[7]);
    EXPECT_EQ(picture.image.pixelColor(5, 5), QColor(200, 30, 30));
    EXPECT_EQ(loaded.info.created, report.info.created);
}

// A process is a sequential device: its size is unknown and its bytes arrive in pieces, so read()
// cannot seek or take the first chunk for the whole report.
TEST(PreparedReportFile, LoadsFromAStream) {
    guiApp();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stream.vrp"));
    PreparedReportFile::save(sampleReport(), path);
    QProcess cat;
    cat.start(QStringLiteral("cat"), {path});
    ASSERT_TRUE(cat.waitForStarted());
    cat.closeWriteChannel();
    EXPECT_TRUE(PreparedReportFile::read(cat, QStringLiteral("stdin")) == sampleReport());
    // Lets the process end before its QProcess object is destroyed, since destroying a running one
    // kills it.
    cat.waitForFinished();
}

TEST(PreparedReportFile, EveryTruncationIsAClearError) {
    guiApp();
    const QByteArray data = encoded(sampleReport());
    // Covers every prefix from 0 bytes to one byte short of the full report; the full length is
    // left out because it must load.
    for (qsizetype size = 0; size < data.size(); ++size) {
        const std::string error = loadError(data.left(size));
        ASSERT_FALSE(error.empty()) << "a file cut at " << size << " bytes loaded";
        EXPECT_NE(error.find("test.vrp"), std::string::npos) << error;
    }
}

TEST(PreparedReportFile, CorruptedBytesLoadOrFailCleanly) {
    guiApp();
    const QByteArray data = encoded(sampleReport());
    int refused = 0;
    for (qsizetype at = 0; at < data.size(); ++at) {
        for (const char value : {'\x00', '\x7f', '\xff'}) {
            // Writing the value already there would leave the report intact and test nothing.
            if (data[at] == value)
                continue;
            QByteArray bad = data;
            bad[at] = value;
            // Any other exception, a crash or a hang fails the test; a changed text may still load.
            refused += loadError(bad).empty() ? 0 : 1;
        }
    }
    // Guards against a loader that accepts everything, which the loop alone would not notice.
    EXPECT_GT(refused, 0);
}

// Each case damages one field of a valid report and expects the message for that field, so a
// refusal for another reason fails as well.
TEST(PreparedReportFile, ForgedContentIsRefused) {
    guiApp();
    PreparedReport empty;
    const QByteArray blank = encoded(empty);
    PreparedReport onePage;
    onePage.pages.emplace_back();
    onePage.pages[0].items.push_back(text(1, 2, 3, 4, QStringLiteral("x")));
    const QByteArray page = encoded(onePage);
    // Page: 2 sizes, orientation, 4 margins, then the item count and the first item's tag.
    const qsizetype itemCount = PageCountOffset + 4 + 8 + 8 + 1 + 32;
    const qsizetype firstTag = itemCount + 4;
    // The tag takes one byte and the item's x follows it as an eight-byte double. With the page
    // count at 41, the item count is at 94, the tag at 98 and x at 99.
    const qsizetype firstX = firstTag + 1;

    struct Case {
        const char* name;
        QByteArray data;
        const char* expected;
    };
    std::vector<Case> cases;
    cases.push_back({"not our format", QByteArray("PK\x03\x04 something else entirely"),
                     "não é um arquivo de relatório preparado"});
    QByteArray future = blank;
    // The version follows the 8 bytes of magic.
    putU32(future, 8, 99);
    cases.push_back({"newer version", future, "versão de formato 99"});
    QByteArray pages = blank;
    // The message must name the page count itself, not merely say that the data ended early.
    putU32(pages, PageCountOffset, 0xFFFFFFFFu);
    cases.push_back({"huge page count", pages, "contagem de páginas"});
    QByteArray items = page;
    putU32(items, itemCount, 50000000);
    cases.push_back({"huge item count", items, "contagem de primitivas"});
    QByteArray title = blank;
    // Offset 12, after magic and version, holds the length of the first info string.
    putU32(title, 12, 0x7FFFFFFFu);
    cases.push_back({"huge string", title, "excede o limite"});
    QByteArray tag = page;
    tag[firstTag] = char(42);
    cases.push_back({"unknown primitive", tag, "tipo de primitiva desconhecido"});
    QByteArray nan = page;
    // This bit pattern is a quiet NaN, written as the big-endian bits of a double.
    qToBigEndian(quint64(0x7FF8000000000000ull), nan.data() + firstX);
    cases.push_back({"not a number", nan, "não é finito"});
    QByteArray far = page;
    const double huge = 1e300;
    quint64 bits;
    // A finite double, so it passes the NaN check and has to be caught by the range check.
    std::memcpy(&bits, &huge, 8);
    qToBigEndian(bits, far.data() + firstX);
    cases.push_back({"coordinate out of range", far, "fora do intervalo"});
    cases.push_back({"trailing data", blank + "junk", "dados inesperados"});

    for (const Case& c : cases) {
        const std::string error = loadError(c.data);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
}

TEST(PreparedReportFile, OutlineOutsideThePagesIsNotSaved) {
    PreparedReport report;
    report.pages.emplace_back();
    // The page index counts from zero, so 1 means the second page of a report that has one; the
    // message shows it as "página 2 de 1".
    report.outline = {{QStringLiteral("Grupo %2 %3"), 0, 1, 0}};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        PreparedReportFile::write(report, buffer);
        FAIL() << "saved an outline entry beyond the last page";
    } catch (const PreparedReportError& e) {
        // The title is quoted as it is, whatever placeholders it looks like.
        EXPECT_TRUE(e.message().contains(
            QStringLiteral("\"Grupo %2 %3\" aponta para fora do relatório (página 2 de 1")))
            << e.what();
    }
}

// Each case spoils one value of a fresh sample report and saves it over a good file. The save must
// throw and must leave the earlier file readable and unchanged.
TEST(PreparedReportFile, WhatWouldNotLoadIsNotSaved) {
    guiApp();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.vrp"));
    PreparedReportFile::save(sampleReport(), path);
    const struct {
        const char* name;
        std::function<void(PreparedReport&)> spoil;
    } cases[] = {
        {"position not a number",
         [](PreparedReport& r) { std::get<PreparedText>(r.pages[0].items[0]).rect.setX(std::nan("")); }},
        {"page without area", [](PreparedReport& r) { r.pages[1].heightMm = 0; }},
        {"negative pen",
         [](PreparedReport& r) { std::get<PreparedLine>(r.pages[0].items[4]).pen.width = -1; }},
    };
    for (const auto& c : cases) {
        PreparedReport report = sampleReport();
        c.spoil(report);
        EXPECT_THROW(PreparedReportFile::save(report, path), PreparedReportError) << c.name;
        // The earlier file stays as it was.
        EXPECT_TRUE(PreparedReportFile::load(path) == sampleReport()) << c.name;
    }
}

TEST(PreparedReportFile, PictureThatIsNotAnImageIsRefused) {
    guiApp();
    PreparedReport report;
    report.pages.emplace_back();
    PreparedPicture picture;
    picture.rect = QRectF(0, 0, 10, 10);
    picture.image = QImage(4, 4, QImage::Format_RGB32);
    picture.image.fill(Qt::red);
    report.pages[0].items.push_back(picture);
    QByteArray data = encoded(report);
    const qsizetype png = data.indexOf("\x89PNG");
    ASSERT_GT(png, 0);
    // Replaces the P of the PNG signature and keeps the length, so the report's structure stays
    // valid and only the decoding of the picture can fail.
    data[png + 1] = 'X';
    EXPECT_NE(loadError(data).find("figura"), std::string::npos) << loadError(data);
}

// The path has to appear in the message, so that the user can tell which file was not found.
TEST(PreparedReportFile, MissingFileNamesThePath) {
    try {
        PreparedReportFile::load(QStringLiteral("/nonexistent/folder/report.vrp"));
        FAIL() << "loaded a missing file";
    } catch (const PreparedReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("/nonexistent/folder/report.vrp"))) << e.what();
    }
}
