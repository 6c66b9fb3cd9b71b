// Reading and writing binary data packets: the documented worked example byte for byte, the two
// real sample files, a round trip of every type, pending-change logs, and bad input.

#include "platform/dataset/packeterror.h"
#include "platform/dataset/rowappender.h"
#include "platform/dataset/tclientdataset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace varnelo::dataset;

namespace {

// Checks that TClientDataSet reads and writes binary packets without losing or changing anything,
// and that it refuses damaged ones. Packets come from hand-written hex, from sample files or from
// datasets filled in the test; most are loaded, compared field by field and saved again to compare
// bytes. The pending-change tests build rows with status bytes and a log, and look at the rows
// left once the log is applied. The damage tests overwrite bytes at fixed offsets in
// workedExample, so they depend on its exact layout.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The 91-byte packet of the format notes' worked example: ID INT(4), NAME ZSTRING WIDTH 20,
// LCID 1033, rows (1, 'Ann') and (2, NULL).
QByteArray workedExample() {
    // The header takes 24 bytes (0x18): field count at offset 12, row count at 14, flags at 18 and
    // the start of the data at 22. The fields and properties end at byte 75, hence 4B 00. A row is
    // a status byte, a byte with two bits per field, then the values that are present. In row 2
    // that byte is 04: NAME's two bits hold 1, for null, so no text follows the ID.
    return hex("96 19 E0 BD 01 00 00 00 18 00 00 00 02 00 02 00 00 00 03 00 00 00 4B 00"
               "02 49 44 04 00 01 00 00 00 00 00"
               "04 4E 41 4D 45 01 00 49 00 00 00 01 00"
               "05 57 49 44 54 48 02 00 02 00 14 00"
               "01 00"
               "04 4C 43 49 44 04 00 01 00 09 04 00 00"
               "00 00 01 00 00 00 03 41 6E 6E"
               "00 04 02 00 00 00");
}

QByteArray sample(const char* name) {
    QFile f(QDir(QStringLiteral(VARNELO_DATASET_SAMPLES)).filePath(QLatin1String(name)));
    // A missing file only records a failure here, and the function returns empty bytes. Callers
    // therefore assert that the result is not empty before they load it.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "sample packet missing: " << f.fileName().toStdString();
    return f.readAll();
}

// One INT field ID; each row is a status byte and a value, or -1 for a flag-2 slot (the value of
// the version it replaces); `log` is the CHANGE_LOG triples.
QByteArray idPacketWithLog(const std::vector<std::pair<int, int>>& rows, const std::vector<int>& log) {
    // Appends the lowest `width` bytes of v, low byte first: 300 with width 2 becomes 2C 01.
    auto le = [](QByteArray& out, quint32 v, int width) {
        for (int i = 0; i < width; ++i) {
            out.append(char((v >> (8 * i)) & 0xFF));
        }
    };
    // The header is written in pieces because the row count depends on the arguments. The two zero
    // bytes that end its flags line hold the place of the data offset, which is not known until
    // the log has been written.
    QByteArray p = hex("96 19 E0 BD 01 00 00 00 18 00 00 00 01 00");
    le(p, quint32(rows.size()), 4);
    p += hex("03 00 00 00 00 00"
             "02 49 44 04 00 01 00 00 00 00 00"
             "01 00 0A 43 48 41 4E 47 45 5F 4C 4F 47 04 00 82 00");
    // The array length counts integers, not triples: two log entries are written as 6.
    le(p, quint32(log.size()), 4);
    for (int v : log) {
        le(p, quint32(v), 4);
    }
    // Must run after the log and before the first row, while p.size() is still the offset where
    // the rows start. With one log triple that is 68, so the bytes are 44 00.
    p[22] = char(p.size() & 0xFF);
    p[23] = char(p.size() >> 8);
    for (auto [status, id] : rows) {
        p.append(char(status));
        // Flag 2 means that the field was not changed, so no value bytes may follow; the reader
        // has to take the value from the replaced version.
        if (id < 0) {
            p.append(char(2));
        } else {
            p.append(char(0));
            le(p, quint32(id), 4);
        }
    }
    return p;
}

// Collects the ID values in row order, so one comparison checks both the order and the number of
// rows. It moves the cursor and leaves it at the end.
std::vector<int> ids(TClientDataSet& ds) {
    std::vector<int> out;
    for (ds.first(); !ds.eof(); ds.next()) {
        out.push_back(ds.fieldByName("ID")->asInteger());
    }
    return out;
}

} // namespace

TEST(DataPacket, WorkedExampleIsWrittenByteForByte) {
    TClientDataSet ds;
    ds.addField("ID", ftInteger);
    ds.addField("NAME", ftString, 20);
    ds.setPacketProperties({PacketProperty::int32("LCID", 1033)});
    ds.createDataSet();
    ds.append();
    // The field was added as ID; the lower-case name shows that lookup ignores case.
    ds.fieldByName("id")->setAsInteger(1);
    ds.fieldByName("name")->setAsString("Ann");
    ds.post();
    ds.append();
    // NAME is not set in this row, so it must be written as null, with no length byte and no text.
    ds.fieldByName("ID")->setAsInteger(2);
    ds.post();
    QByteArray packet = ds.saveToBuffer();
    EXPECT_EQ(packet.size(), 91);
    // Compared as spaced hex, so that a mismatch prints readable bytes.
    EXPECT_EQ(packet.toHex(' '), workedExample().toHex(' '));
}

TEST(DataPacket, WorkedExampleReads) {
    TClientDataSet ds;
    ds.loadFromBuffer(workedExample());
    ASSERT_EQ(ds.fieldCount(), 2);
    EXPECT_EQ(ds.fields(0)->dataType(), ftInteger);
    EXPECT_EQ(ds.fields(1)->dataType(), ftString);
    EXPECT_EQ(ds.fields(1)->size(), 20);
    ASSERT_EQ(ds.recordCount(), 2);
    ds.first();
    EXPECT_EQ(ds.fieldByName("ID")->asInteger(), 1);
    EXPECT_EQ(ds.fieldByName("NAME")->asString(), "Ann");
    ds.next();
    EXPECT_EQ(ds.fieldByName("ID")->asInteger(), 2);
    EXPECT_TRUE(ds.fieldByName("NAME")->isNull());
    ASSERT_EQ(ds.packetProperties().size(), 1);
    EXPECT_EQ(ds.packetProperties()[0].name, "LCID");
    EXPECT_EQ(ds.packetProperties()[0].toInteger(), 1033);
    // Loading must also keep what the row checks do not look at, such as the LCID property, or
    // these bytes would differ.
    EXPECT_EQ(ds.saveToBuffer(), workedExample());
}

TEST(DataPacket, CountrySampleLoadsAndRewritesIdentically) {
    QByteArray bytes = sample("country.cds");
    ASSERT_FALSE(bytes.isEmpty());
    TClientDataSet ds;
    ds.loadFromBuffer(bytes);
    ASSERT_EQ(ds.fieldNames(), QStringList({"Name", "Capital", "Continent", "Area", "Population"}));
    EXPECT_EQ(ds.fields(0)->dataType(), ftString);
    EXPECT_EQ(ds.fields(0)->size(), 24);
    EXPECT_EQ(ds.fields(3)->dataType(), ftFloat);
    EXPECT_EQ(ds.recordCount(), 18);
    ds.first();
    EXPECT_EQ(ds.fieldByName("NAME")->asString(), "Argentina");
    EXPECT_EQ(ds.fieldByName("capital")->asString(), "Buenos Aires");
    EXPECT_EQ(ds.fieldByName("Continent")->asString(), "South America");
    EXPECT_EQ(ds.fieldByName("Area")->asFloat(), 2777815.0);
    EXPECT_EQ(ds.fieldByName("Population")->asFloat(), 32300003.0);
    ds.last();
    EXPECT_EQ(ds.fieldByName("Name")->asString(), "Venezuela");
    // The properties must keep their order in the file, because saving writes them back and the
    // bytes are compared below.
    QStringList names;
    for (const PacketProperty& p : ds.packetProperties()) {
        names << QString::fromLatin1(p.name);
    }
    EXPECT_EQ(names, QStringList({"DEFAULT_ORDER", "PRIMARY_KEY", "LCID"}));
    EXPECT_EQ(ds.packetProperties()[0].toIntegerArray(), QList<qint64>({1}));
    EXPECT_EQ(ds.packetProperties()[2].toInteger(), 2057);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two whole files.
    EXPECT_TRUE(ds.saveToBuffer() == bytes);
}

TEST(DataPacket, OrdersSampleLoadsAndRewritesIdentically) {
    QByteArray bytes = sample("orders.cds");
    ASSERT_FALSE(bytes.isEmpty());
    TClientDataSet ds;
    ds.loadFromBuffer(bytes);
    ASSERT_EQ(ds.fieldCount(), 21);
    EXPECT_EQ(ds.recordCount(), 205);
    EXPECT_EQ(ds.fieldByName("OrderNo")->dataType(), ftFloat);
    EXPECT_EQ(ds.fieldByName("SaleDate")->dataType(), ftDateTime);
    EXPECT_EQ(ds.fieldByName("EmpNo")->dataType(), ftInteger);
    EXPECT_EQ(ds.fieldByName("ItemsTotal")->dataType(), ftCurrency);
    EXPECT_EQ(ds.fieldByName("TaxRate")->dataType(), ftFloat);
    EXPECT_EQ(ds.fieldByName("ShipToContact")->size(), 20);
    EXPECT_EQ(ds.fieldByName("Terms")->size(), 6);
    // The required mark is stored in the packet for each field: two fields carry it here and
    // OrderNo does not.
    EXPECT_TRUE(ds.fieldByName("CustNo")->required());
    EXPECT_TRUE(ds.fieldByName("EmpNo")->required());
    EXPECT_FALSE(ds.fieldByName("OrderNo")->required());
    ds.first();
    EXPECT_EQ(ds.fieldByName("OrderNo")->asFloat(), 1003.0);
    EXPECT_EQ(ds.fieldByName("CustNo")->asFloat(), 1351.0);
    EXPECT_EQ(ds.fieldByName("SaleDate")->asDateTime(), QDateTime(QDate(1988, 4, 12), QTime(0, 0)));
    // This row has a time of noon and the one above midnight, so a reader that dropped the time of
    // day would fail here.
    EXPECT_EQ(ds.fieldByName("ShipDate")->asDateTime(), QDateTime(QDate(1988, 5, 3), QTime(12, 0)));
    EXPECT_EQ(ds.fieldByName("EmpNo")->asInteger(), 114);
    EXPECT_TRUE(ds.fieldByName("ShipToContact")->isNull());
    EXPECT_TRUE(ds.fieldByName("ShipToPhone")->isNull());
    EXPECT_TRUE(ds.fieldByName("PO")->isNull());
    EXPECT_EQ(ds.fieldByName("ShipVIA")->asString(), "UPS");
    EXPECT_EQ(ds.fieldByName("Terms")->asString(), "FOB");
    EXPECT_EQ(ds.fieldByName("PaymentMethod")->asString(), "Credit");
    EXPECT_EQ(ds.fieldByName("ItemsTotal")->asFloat(), 1250.0);
    EXPECT_EQ(ds.fieldByName("TaxRate")->asFloat(), 4.5);
    EXPECT_EQ(ds.packetProperties().back().toInteger(), 1033);
    EXPECT_TRUE(ds.saveToBuffer() == bytes);
}

TEST(DataPacket, FilesRoundTrip) {
    QTemporaryDir dir;
    QString path = dir.filePath("seg05.data");
    TClientDataSet ds;
    ds.addField("url_xml_upload", ftString, 100);
    ds.addBcdField("juros_cobranca", 15, 4);
    ds.createDataSet();
    ds.append();
    ds.fields(0)->setAsString("http://127.0.0.1/upload");
    // A decimal comma is accepted on input, while the value reads back below with a point.
    ds.fields(1)->setAsString("0,0333");
    ds.post();
    ds.saveToFile(path);
    TClientDataSet back;
    back.loadFromFile(path);
    EXPECT_EQ(back.fieldByName("URL_XML_UPLOAD")->asString(), "http://127.0.0.1/upload");
    EXPECT_EQ(back.fieldByName("juros_cobranca")->asString(), "0.0333");
    EXPECT_EQ(back.fieldByName("juros_cobranca")->precision(), 15);
    EXPECT_EQ(back.fieldByName("juros_cobranca")->scale(), 4);
    // The dataset is open with good rows at this point. A failed load must close it, not leave the
    // old rows in place.
    EXPECT_THROW(back.loadFromFile(dir.filePath("missing.data")), varnelo::dataset::DataSetError);
    EXPECT_FALSE(back.active());
}

// One column of every type, a row of values (with edge values), a row of nulls, and a row of
// empty texts: written, read back, and written again to the same bytes.
TEST(DataPacket, EveryTypeRoundTripsWithNullsAndEmptyStrings) {
    TClientDataSet ds;
    ds.addField("S", ftString, 60);
    ds.addField("FC", ftFixedChar, 3);
    ds.addField("W", ftWideString, 10);
    ds.addField("I8", ftShortint);
    ds.addField("U8", ftByte);
    ds.addField("I16", ftSmallint);
    ds.addField("U16", ftWord);
    ds.addField("I32", ftInteger);
    ds.addField("AI", ftAutoInc);
    ds.addField("U32", ftLongWord);
    ds.addField("I64", ftLargeint);
    ds.addField("B", ftBoolean);
    ds.addField("F", ftFloat);
    ds.addField("C", ftCurrency);
    ds.addBcdField("N", 18, 4);
    ds.addBcdField("FN", 9, 2, ftFMTBcd);
    ds.addField("D", ftDate);
    ds.addField("T", ftTime);
    ds.addField("TS", ftDateTime);
    ds.addField("BY", ftBytes, 4);
    ds.addField("VB", ftVarBytes, 300);
    ds.addField("M", ftMemo);
    ds.addField("WM", ftWideMemo);
    ds.addField("BL", ftBlob);
    ds.addField("G", ftGraphic);
    // The origin is not part of any row; it is checked after the load to show that it travels with
    // the field's description.
    ds.fieldByName("S")->setOrigin("PEDIDOS_PALM.OBS");
    ds.createDataSet();

    // The length is given because the first byte is zero, which would end the string at once if it
    // were read as plain C text.
    QByteArray blob("\x00\x01\xFF\x80zz", 6);
    // 70000 characters are more than a two-byte length can count (65535), so the memo needs a
    // wider one.
    QString longMemo = QString(70000, QChar('x'));
    ds.append();
    ds.fieldByName("S")->setAsString(QString::fromUtf8("NÃO ação € ù"));
    ds.fieldByName("FC")->setAsString("AB ");
    ds.fieldByName("W")->setAsString(QString::fromUtf8("日本 ok"));
    ds.fieldByName("I8")->setAsInteger(-128);
    ds.fieldByName("U8")->setAsInteger(255);
    ds.fieldByName("I16")->setAsInteger(-32768);
    ds.fieldByName("U16")->setAsInteger(65535);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be written as a plain int literal. The same holds for the 64-bit value below.
    ds.fieldByName("I32")->setAsInteger(-2147483647 - 1);
    ds.fieldByName("AI")->setAsInteger(7);
    ds.fieldByName("U32")->setAsLargeInt(4294967295LL);
    ds.fieldByName("I64")->setAsLargeInt(-9223372036854775807LL - 1);
    ds.fieldByName("B")->setAsBoolean(true);
    ds.fieldByName("F")->setAsFloat(-1.0e-300);
    ds.fieldByName("C")->setAsFloat(1234.56);
    // Uses all 18 digits the field allows, 14 before the point and 4 after it, so any detour
    // through a double would change the last ones.
    ds.fieldByName("N")->setAsString("-12345678901234.5678");
    ds.fieldByName("FN")->setAsFloat(0.05);
    ds.fieldByName("D")->setAsDate(QDate(1, 1, 1));
    ds.fieldByName("T")->setAsTime(QTime(23, 59, 59, 999));
    ds.fieldByName("TS")->setAsDateTime(QDateTime(QDate(2024, 1, 31), QTime(12, 0, 0, 5)));
    ds.fieldByName("BY")->setAsBytes(QByteArray("\x01\x02\x03\x04", 4));
    // 300 bytes do not fit a one-byte length, which ends at 255.
    ds.fieldByName("VB")->setAsBytes(QByteArray(300, '\x7f'));
    ds.fieldByName("M")->setAsString(longMemo);
    ds.fieldByName("WM")->setAsString(QString::fromUtf8("линия"));
    ds.fieldByName("BL")->setAsBytes(blob);
    ds.fieldByName("G")->setAsBytes(QByteArray("\x01\x00\x00\x01", 4));
    ds.post();
    ds.append(); // every field null
    ds.post();
    ds.append();
    // Even a null QString must be stored here as an empty value and not as null; the checks on the
    // last row depend on that difference. The fields not listed stay null.
    for (const char* name : {"S", "FC", "W", "M", "WM", "VB", "BL"}) {
        ds.fieldByName(name)->setAsString(QString());
    }
    ds.post();

    QByteArray packet = ds.saveToBuffer();
    TClientDataSet back;
    back.loadFromBuffer(packet);
    ASSERT_EQ(back.fieldCount(), ds.fieldCount());
    for (int i = 0; i < ds.fieldCount(); ++i) {
        EXPECT_EQ(back.fields(i)->fieldName(), ds.fields(i)->fieldName());
        EXPECT_EQ(back.fields(i)->dataType(), ds.fields(i)->dataType())
            << ds.fields(i)->fieldName().toStdString();
        EXPECT_EQ(back.fields(i)->size(), ds.fields(i)->size()) << ds.fields(i)->fieldName().toStdString();
    }
    EXPECT_EQ(back.fieldByName("S")->origin(), "PEDIDOS_PALM.OBS");
    EXPECT_TRUE(back.fieldByName("AI")->readOnly());
    ASSERT_EQ(back.recordCount(), 3);
    back.first();
    ds.first();
    // Both datasets move in step. Nulls are compared apart from values, so a null that came back
    // as an empty text is caught.
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < ds.fieldCount(); ++i) {
            EXPECT_EQ(back.fields(i)->isNull(), ds.fields(i)->isNull())
                << row << " " << ds.fields(i)->fieldName().toStdString();
            EXPECT_EQ(back.fields(i)->value(), ds.fields(i)->value())
                << row << " " << ds.fields(i)->fieldName().toStdString();
        }
        back.next();
        ds.next();
    }
    back.first();
    // The loop above compares with what ds holds, so it would miss a value that was changed while
    // being set. These checks use the values as they were given.
    EXPECT_EQ(back.fieldByName("S")->asString(), QString::fromUtf8("NÃO ação € ù"));
    EXPECT_EQ(back.fieldByName("W")->asString(), QString::fromUtf8("日本 ok"));
    EXPECT_EQ(back.fieldByName("I64")->asLargeInt(), -9223372036854775807LL - 1);
    EXPECT_EQ(back.fieldByName("N")->asString(), "-12345678901234.5678");
    EXPECT_EQ(back.fieldByName("FN")->asString(), "0.05");
    EXPECT_EQ(back.fieldByName("T")->asTime(), QTime(23, 59, 59, 999));
    EXPECT_EQ(back.fieldByName("TS")->asString(), "2024-01-31 12:00:00.005");
    EXPECT_EQ(back.fieldByName("M")->asString(), longMemo);
    EXPECT_EQ(back.fieldByName("BL")->asBytes(), blob);
    back.last();
    EXPECT_FALSE(back.fieldByName("S")->isNull());
    EXPECT_EQ(back.fieldByName("S")->asString(), QString());
    EXPECT_FALSE(back.fieldByName("BL")->isNull());
    // Saving the loaded copy must give the first packet again, which also covers details that no
    // field check looks at.
    EXPECT_EQ(back.saveToBuffer(), packet);
}

TEST(DataPacket, WidthAndPrefixFollowTheDeclaredSize) {
    TClientDataSet ds;
    // 254 and 255 lie on either side of the limit: up to 254 the text has a one-byte length before
    // it, and from 255 a two-byte one.
    ds.addField("SHORT", ftString, 254);
    ds.addField("LONG", ftString, 255);
    ds.createDataSet();
    ds.append();
    ds.fields(0)->setAsString("a");
    ds.fields(1)->setAsString(QString(255, 'b'));
    ds.post();
    QByteArray p = ds.saveToBuffer();
    // First descriptor: name, size word 1 (1-byte prefix); second: size word 2.
    EXPECT_EQ(p.mid(24, 10).toHex(' '), QByteArray("05 53 48 4f 52 54 01 00 49 00"));
    // The second descriptor is found by its length byte and name, since its position depends on
    // the properties of the first. The five bytes skipped below are that length byte and the four
    // letters.
    qsizetype second = p.indexOf("\x04LONG");
    ASSERT_GT(second, 0);
    EXPECT_EQ(p.mid(second + 5, 4).toHex(' '), QByteArray("02 00 49 00"));
    TClientDataSet back;
    back.loadFromBuffer(p);
    EXPECT_EQ(back.fields(1)->asString(), QString(255, 'b'));
}

// A saved file with pending edits: row 1 original, row 2 = modified version of row 1 with only
// NAME stored (ID not changed), row 3 inserted then row 4 = a deleted original.
TEST(DataPacket, ChangeLogGivesTheCurrentRows) {
    // The log holds 9 integers, three triples of row, replaced row and status, with rows counted
    // from 1: (2, 1, 8) says that row 2 replaces row 1, while (3, 0, 4) and (4, 0, 2) replace
    // nothing.
    QByteArray p = hex("96 19 E0 BD 01 00 00 00 18 00 00 00 02 00 04 00 00 00 03 00 00 00 00 00"
                       "02 49 44 04 00 01 00 00 00 00 00"
                       "04 4E 41 4D 45 01 00 49 00 00 00 01 00"
                       "05 57 49 44 54 48 02 00 02 00 14 00"
                       "01 00"
                       "0A 43 48 41 4E 47 45 5F 4C 4F 47 04 00 82 00 09 00 00 00"
                       "02 00 00 00 01 00 00 00 08 00 00 00"
                       "03 00 00 00 00 00 00 00 04 00 00 00"
                       "04 00 00 00 00 00 00 00 02 00 00 00");
    // Taken before the rows are appended, while the size is still the offset of the first row:
    // 117, or 75 00 in the header.
    quint16 dataOffset = quint16(p.size());
    p[22] = char(dataOffset & 0xFF);
    p[23] = char(dataOffset >> 8);
    p += hex("01 00 01 00 00 00 03 41 6E 6E" // row 1: ORG, (1, 'Ann')
             "08 02 03 42 6F 62"             // row 2: MODIFIED, ID not changed, NAME 'Bob'
             "04 00 03 00 00 00 01 43"       // row 3: NEW, (3, 'C')
             "02 00 04 00 00 00 01 44");     // row 4: DELETED, (4, 'D')
    TClientDataSet ds;
    ds.loadFromBuffer(p);
    // Four stored rows give two current ones: row 2 stands in for row 1 and row 4 is deleted. ID 1
    // comes from row 1, because row 2 stores only the name.
    ASSERT_EQ(ds.recordCount(), 2);
    ds.first();
    EXPECT_EQ(ds.fieldByName("ID")->asInteger(), 1);
    EXPECT_EQ(ds.fieldByName("NAME")->asString(), "Bob");
    ds.next();
    EXPECT_EQ(ds.fieldByName("ID")->asInteger(), 3);
    // The log must not survive as a property: its row numbers refer to the four stored rows, and a
    // later save would write it next to only two.
    for (const PacketProperty& prop : ds.packetProperties()) {
        EXPECT_NE(prop.name, "CHANGE_LOG");
    }
}

TEST(DataPacket, PendingChangesKeepTheRowOrder) {
    // `rows` and `log` are the arguments of idPacketWithLog, and `current` lists the IDs expected
    // after the log is applied.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> rows;
        std::vector<int> log;
        std::vector<int> current;
    };
    // The status bits add up: 1 replaced by a later version, 2 deleted, 4 inserted, 8 modified, so
    // 0x09 is a modified row that was itself replaced. In "modified twice", row 3 replaces row 1
    // and row 4 replaces row 3, so 12 ends up in the first place. Inserted rows follow the order
    // of the log, not of storage: entries for row 3 and then row 2 give 30 before 40.
    const Case cases[] = {
        {"modified row takes the place of the row it replaces",
         {{0x01, 10}, {0, 20}, {0, 30}, {0x08, 11}},
         {4, 1, 8},
         {11, 20, 30}},
        {"modified twice", {{0x01, 10}, {0, 20}, {0x09, 11}, {0x08, 12}}, {3, 1, 8, 4, 3, 8}, {12, 20}},
        {"only the changed field stored", {{0x01, 10}, {0, 20}, {0x08, -1}}, {3, 1, 8}, {10, 20}},
        {"modified row after an insert",
         {{0, 10}, {0x01, 20}, {0x04, 30}, {0x08, 21}},
         {3, 0, 4, 4, 2, 8},
         {10, 21, 30}},
        {"edited insert keeps its place among the inserts",
         {{0, 10}, {0x05, 50}, {0x04, 60}, {0x0C, 51}},
         {2, 0, 4, 3, 0, 4, 4, 2, 8},
         {10, 51, 60}},
        {"inserts in the order they were logged",
         {{0, 10}, {0x04, 40}, {0x04, 30}},
         {3, 0, 4, 2, 0, 4},
         {10, 30, 40}},
        {"deleted row leaves the others in place",
         {{0, 10}, {0x02, 20}, {0x01, 30}, {0x08, 31}},
         {2, 0, 2, 4, 3, 8},
         {10, 31}},
    };
    for (const Case& c : cases) {
        TClientDataSet ds;
        ds.loadFromBuffer(idPacketWithLog(c.rows, c.log));
        EXPECT_EQ(ids(ds), c.current) << c.name;
        TClientDataSet rebuilt;
        // The saved packet holds the rows as they now stand, so a second load must give the same
        // IDs in the same order.
        rebuilt.loadFromBuffer(ds.saveToBuffer());
        EXPECT_EQ(ids(rebuilt), c.current) << c.name << " (rebuilt file)";
    }
}

TEST(DataPacket, EveryTruncationFailsCleanly) {
    QByteArray good = sample("country.cds");
    ASSERT_FALSE(good.isEmpty());
    // Tries each length from 0 to one byte short of the whole file, so the cut falls inside the
    // header, the field descriptions and the rows. None of these loads may leave fields or an open
    // dataset behind.
    for (qsizetype n = 0; n < good.size(); ++n) {
        TClientDataSet ds;
        EXPECT_THROW(ds.loadFromBuffer(good.left(n)), PacketError) << "length " << n;
        EXPECT_FALSE(ds.active());
        EXPECT_EQ(ds.fieldCount(), 0);
    }
}

TEST(DataPacket, CorruptedPacketsFailWithAClearError) {
    struct Case {
        const char* name;
        int offset;
        QByteArray bytes;
        const char* messagePart;
    };
    // The offsets refer to workedExample: 24 is the length byte of the first name, 29 the type of
    // ID, 40 the size word of NAME, 76 the null bits of row 1 and 81 the length of 'Ann'. Any
    // change to that packet moves them. The data offset 4C 00 is 76, one more than the true 75.
    const Case cases[] = {
        {"bad magic", 0, hex("00 00 00 00"), "assinatura"},
        {"version too new", 4, hex("09 00"), "versão"},
        {"header size beyond the end", 8, hex("FF FF 00 00"),
         "o tamanho do cabeçalho aponta para além do fim"},
        {"header size too small", 8, hex("04 00 00 00"), "cabeçalho"},
        {"too many columns", 12, hex("FF FF"), "campos"},
        {"too many rows", 14, hex("FF FF FF 7F"), "linhas"},
        {"no metadata flag", 18, hex("02 00 00 00"), "metadados"},
        {"wrong data offset", 22, hex("4C 00"), "início dos dados"},
        {"empty field name", 24, hex("00"), "sem nome"},
        {"composite type", 29, hex("0C 01"), "0x010c"},
        {"varying prefix 3", 40, hex("03 00"), "não suportado"},
        {"string length past the end", 81, hex("FF"), "além do fim"},
        {"slot bits 3", 76, hex("03"), "nulo inválida"},
    };
    for (const Case& c : cases) {
        QByteArray p = workedExample();
        // Replaces as many bytes as it inserts, so the packet keeps its length and only the named
        // value is wrong.
        p.replace(c.offset, c.bytes.size(), c.bytes);
        TClientDataSet ds;
        try {
            ds.loadFromBuffer(p);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const PacketError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart)))
                << c.name << ": " << e.message().toStdString();
        }
        EXPECT_FALSE(ds.active()) << c.name;
    }
    TClientDataSet ds;
    // A complete packet with one extra byte is refused too: the data must end where the last row
    // ends.
    EXPECT_THROW(ds.loadFromBuffer(workedExample() + "x"), PacketError);
}

TEST(DataPacket, BadLoadLeavesThePreviousDatasetClosed) {
    TClientDataSet ds;
    ds.loadFromBuffer(workedExample());
    // The old rows are not kept after the failure, so a caller cannot take them for the content of
    // the new packet.
    EXPECT_THROW(ds.loadFromBuffer(QByteArray("garbage")), PacketError);
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(ds.fieldCount(), 0);
    EXPECT_THROW(ds.first(), varnelo::dataset::DataSetError);
}

TEST(DataPacket, TextLongerThanDeclaredWidthIsRefusedOnSave) {
    // A packet whose value is longer than its WIDTH loads (nothing is lost) but is not written
    // back as a packet the original platform would reject.
    QByteArray p = workedExample();
    // NAME's descriptor starts at 35 and its WIDTH property at 48; ten bytes of name, type and
    // size come before the value, which gives 58, or 0x3A.
    p[0x3A] = 2; // WIDTH 20 -> 2
    TClientDataSet ds;
    ds.loadFromBuffer(p);
    ds.first();
    EXPECT_EQ(ds.fieldByName("NAME")->asString(), "Ann");
    EXPECT_THROW(ds.saveToBuffer(), PacketError);
}

TEST(DataPacket, DecimalWithMoreDigitsThanItsFieldIsRefused) {
    TClientDataSet ds;
    ds.addBcdField("N", 15, 2);
    ds.createDataSet();
    ds.append();
    ds.fields(0)->setAsString("123.45");
    ds.post();
    QByteArray p = ds.saveToBuffer();
    qsizetype width = p.indexOf("\x05WIDTH");
    ASSERT_GT(width, 0);
    // The unchanged packet is loaded first, to show that the error below comes from the altered
    // precision alone.
    TClientDataSet ok;
    ok.loadFromBuffer(p);
    ok.first();
    EXPECT_EQ(ok.fields(0)->asString(), "123.45");
    // The value lies ten bytes after the start of the property: one length byte, five letters and
    // two words of two bytes.
    p[width + 10] = 3; // precision 15 -> 3: 123.45 has five digits
    try {
        ok.loadFromBuffer(p);
        ADD_FAILURE() << "no error";
    } catch (const PacketError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("mais dígitos"))) << e.message().toStdString();
    }
}
