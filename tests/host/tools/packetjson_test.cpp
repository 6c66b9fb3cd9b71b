// The packet <-> JSON lines tool: dumps rebuild the same bytes, values appear typed, bad lines
// are refused with their line number, and the program itself works on real files.

#include "platform/dataset/packeterror.h"
#include "platform/dataset/packetjson.h"
#include "platform/dataset/tclientdataset.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnelo::dataset;

namespace {

// Runs PacketJson in both directions: packets from sample files or built in memory are dumped to
// text and built back, and handwritten lines are fed in to see which are accepted. The first line
// of the text describes the fields and each later non-blank line is one row, so tests take a head
// from one dump and add rows of their own. Values that the text form refuses are made by
// overwriting bytes in a finished packet. Failures arrive as PacketError and are matched by
// fragments of the message. Some tests also run the command-line program and check its exit code
// and output.
QByteArray sample(const char* name) {
    QFile f(QDir(QStringLiteral(VARNELO_DATASET_SAMPLES)).filePath(QLatin1String(name)));
    // A fatal assertion is not possible in a function that returns a value. A missing sample
    // therefore comes back as an empty array, which the caller has to notice.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The first row fills all nine fields with values that are easy to damage; the second sets only
// VALOR, which leaves the other eight null.
QByteArray mixedPacket() {
    TClientDataSet ds;
    ds.addField("ID", ftLargeint);
    ds.addField("NOME", ftString, 40);
    ds.addBcdField("VALOR", 18, 2);
    ds.addField("DATA", ftDate);
    ds.addField("HORA", ftTime);
    ds.addField("QUANDO", ftDateTime);
    ds.addField("OK", ftBoolean);
    ds.addField("FOTO", ftBlob);
    ds.addField("TAXA", ftFloat);
    ds.createDataSet();
    ds.append();
    // This is 2^53 + 1, the first whole number a double cannot hold, so a detour through floating
    // point would show as ...992.
    ds.fieldByName("ID")->setAsLargeInt(9007199254740993LL);
    ds.fieldByName("NOME")->setAsString(QString::fromUtf8("D'ÁVILA \"X\""));
    // Sixteen digits before the point and two after fill the precision of 18, again more than a
    // double keeps.
    ds.fieldByName("VALOR")->setAsString("1234567890123456.78");
    ds.fieldByName("DATA")->setAsDate(QDate(2024, 2, 29));
    ds.fieldByName("HORA")->setAsTime(QTime(7, 5, 3, 120));
    ds.fieldByName("QUANDO")->setAsDateTime(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)));
    ds.fieldByName("OK")->setAsBoolean(false);
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    ds.fieldByName("FOTO")->setAsBytes(QByteArray("\x00\xFF\x10", 3));
    ds.fieldByName("TAXA")->setAsFloat(0.1);
    ds.post();
    ds.append();
    ds.fieldByName("VALOR")->setAsString("-0.05");
    ds.post();
    return ds.saveToBuffer();
}

} // namespace

TEST(PacketJson, DumpsRebuildTheSameBytes) {
    for (const QByteArray& packet : {sample("country.cds"), sample("orders.cds"), mixedPacket()}) {
        ASSERT_FALSE(packet.isEmpty());
        QByteArray json = PacketJson::toJsonLines(packet);
        // Comparing inside EXPECT_TRUE keeps a failure from printing two binary packets.
        EXPECT_TRUE(PacketJson::fromJsonLines(json) == packet);
    }
}

TEST(PacketJson, ValuesAreTyped) {
    QList<QByteArray> lines = PacketJson::toJsonLines(mixedPacket()).split('\n');
    ASSERT_GE(lines.size(), 3);
    // VALOR is written as text here because its 18 digits would not survive as a JSON number,
    // while -0.05 in the next row is a bare number. The bytes 00 FF 10 become AP8Q in base64.
    EXPECT_EQ(lines[1],
              QByteArray(
                  "{\"ID\":9007199254740993,\"NOME\":\"D'ÁVILA \\\"X\\\"\",\"VALOR\":\"1234567890123456.78\","
                  "\"DATA\":\"2024-02-29\",\"HORA\":\"07:05:03.120\",\"QUANDO\":\"1999-12-31T23:59:59.999\","
                  "\"OK\":false,\"FOTO\":\"AP8Q\",\"TAXA\":0.1}"));
    // Null fields are written out as null, not left out of the row.
    EXPECT_EQ(
        lines[2],
        QByteArray("{\"ID\":null,\"NOME\":null,\"VALOR\":-0.05,\"DATA\":null,\"HORA\":null,\"QUANDO\":null,"
                   "\"OK\":null,\"FOTO\":null,\"TAXA\":null}"));
    QJsonObject head = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(head["fields"].toArray().size(), 9);
    EXPECT_EQ(head["fields"].toArray()[2].toObject()["type"].toString(), "bcd");
    EXPECT_EQ(head["fields"].toArray()[2].toObject()["scale"].toInt(), 2);
}

TEST(PacketJson, EditedLinesBuildARepairedPacket) {
    QByteArray json = PacketJson::toJsonLines(sample("country.cds"));
    // The new text is longer than the old one, so the packet has to be built anew with the right
    // lengths.
    json.replace("\"Capital\":\"Buenos Aires\"", "\"Capital\":\"Buenos Aires (BA)\"");
    QList<QByteArray> lines = json.split('\n');
    lines.removeAt(2); // drop Bolivia
    TClientDataSet ds;
    ds.loadFromBuffer(PacketJson::fromJsonLines(lines.join('\n')));
    EXPECT_EQ(ds.recordCount(), 17);
    ds.first();
    EXPECT_EQ(ds.fieldByName("Capital")->asString(), "Buenos Aires (BA)");
    ds.next();
    EXPECT_EQ(ds.fieldByName("Name")->asString(), "Brazil");
}

TEST(PacketJson, BadLinesAreRefusedWithTheirLineNumber) {
    // Only the head of a valid dump is reused, so in the row cases the added line alone can be at
    // fault.
    QByteArray head = PacketJson::toJsonLines(mixedPacket()).split('\n').first();
    struct Case {
        const char* name;
        QByteArray text;
        const char* messagePart;
    };
    const Case cases[] = {
        {"empty", "", "linha 1"},
        {"not json", "{fields", "linha 1"},
        {"unknown type", "{\"fields\":[{\"name\":\"A\",\"type\":\"nope\"}]}", "'nope'"},
        {"row not json", head + "\n{\"ID\":1,\n", "linha 2"},
        {"unknown field", head + "\n{\"NADA\":1}", "'NADA'"},
        {"text for integer", head + "\n{\"ID\":\"1\"}", "'ID'"},
        {"fraction for integer", head + "\n\n{\"ID\":1.5}", "linha 3"},
        {"bad date", head + "\n{\"DATA\":\"31/02/2024\"}", "'DATA'"},
        {"bad base64", head + "\n{\"FOTO\":\"***\"}", "'FOTO'"},
        {"too long", head + "\n{\"NOME\":\"" + QByteArray(41, 'x') + "\"}", "'NOME'"},
        {"too many decimals", head + "\n{\"VALOR\":\"1.234\"}", "'VALOR'"},
        {"bad property",
         "{\"fields\":[{\"name\":\"A\",\"type\":\"integer\",\"properties\":[{\"name\":\"X\",\"size\":2,"
         "\"type\":2,\"raw\":\"@@\"}]}]}",
         "base64"},
        {"longer than the stated WIDTH",
         "{\"fields\":[{\"name\":\"S\",\"type\":\"string\",\"packetSize\":1,\"packetType\":73,"
         "\"properties\":[{\"name\":\"WIDTH\",\"size\":2,\"type\":2,\"value\":3}]}]}\n{\"S\":\"abcd\"}",
         "largura declarada"},
        {"encoding for another type",
         "{\"fields\":[{\"name\":\"A\",\"type\":\"integer\",\"packetSize\":1,\"packetType\":73}]}", "'A'"},
    };
    for (const Case& c : cases) {
        try {
            PacketJson::fromJsonLines(c.text);
            // Reached only if the call above did not throw.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const PacketError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart)))
                << c.name << ": " << e.message().toStdString();
        }
    }
}

TEST(PacketJson, ProgramDumpsAndBuildsFiles) {
    QTemporaryDir dir;
    QString packet = QDir(QStringLiteral(VARNELO_DATASET_SAMPLES)).filePath("orders.cds");
    QString json = dir.filePath("orders.jsonl");
    QString rebuilt = dir.filePath("orders.cds");
    QString program = QStringLiteral(CDSJSON_PROGRAM);
    EXPECT_EQ(QProcess::execute(program, {"dump", packet, json}), 0);
    // Builds from the file the dump just wrote, so the two commands must run in this order.
    EXPECT_EQ(QProcess::execute(program, {"build", json, rebuilt}), 0);
    QFile a(packet), b(rebuilt);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll() == b.readAll());
    QProcess p;
    // A JSON file is not a packet, so dumping it fails on the signature with exit code 1. An
    // unknown command gives 2.
    p.start(program, {"dump", json});
    p.waitForFinished();
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("assinatura"));
    EXPECT_EQ(QProcess::execute(program, {"frobnicate"}), 2);
}

// A hand-edited first line may keep a field's packet words but lose its properties; the packet
// still has to describe the field, or its values would not read back.
TEST(PacketJson, FieldsAreDescribedEvenWhenPropertiesWereDropped) {
    // N and C have no properties at all. S states a size of 10 against a WIDTH of 3, and the size
    // wins; without a size, WIDTH would be the limit, as in the case with the stated WIDTH above.
    // F's WIDTH holds text instead of a number and must not get in the way.
    QByteArray json = "{\"fields\":[{\"name\":\"N\",\"type\":\"bcd\",\"precision\":15,\"scale\":2,"
                      "\"packetSize\":10,\"packetType\":5},"
                      "{\"name\":\"C\",\"type\":\"currency\",\"packetSize\":8,\"packetType\":4},"
                      "{\"name\":\"S\",\"type\":\"string\",\"size\":10,\"packetSize\":1,\"packetType\":73,"
                      "\"properties\":[{\"name\":\"WIDTH\",\"size\":2,\"type\":2,\"value\":3}]},"
                      "{\"name\":\"F\",\"type\":\"fixedchar\",\"packetSize\":1,\"packetType\":73,"
                      "\"properties\":[{\"name\":\"WIDTH\",\"size\":2,\"type\":73,\"value\":\"x\"}]}]}\n"
                      "{\"N\":-12.5,\"C\":1.25,\"S\":\"abcdefghij\",\"F\":\"AB\"}\n";
    TClientDataSet ds;
    // Loading into a dataset shows whether the packet describes itself, since the dataset sees
    // nothing of the JSON.
    ds.loadFromBuffer(PacketJson::fromJsonLines(json));
    EXPECT_EQ(ds.fieldByName("N")->precision(), 15);
    EXPECT_EQ(ds.fieldByName("N")->scale(), 2);
    EXPECT_EQ(ds.fieldByName("C")->dataType(), ftCurrency);
    EXPECT_EQ(ds.fieldByName("S")->size(), 10);
    ds.first();
    // The scale of 2 pads -12.5 to two decimals.
    EXPECT_EQ(ds.fieldByName("N")->asString(), "-12.50");
    EXPECT_EQ(ds.fieldByName("S")->asString(), "abcdefghij");
    EXPECT_EQ(ds.fieldByName("F")->dataType(), ftFixedChar);
    EXPECT_EQ(ds.fieldByName("F")->asString(), "AB");
}

TEST(PacketJson, IntegersTheFieldCannotHoldAreRefused) {
    const QByteArray head =
        "{\"fields\":[{\"name\":\"G\",\"type\":\"largeint\"},{\"name\":\"W\",\"type\":\"longword\"}]}\n";
    struct Case {
        const char* row;
        const char* field; // nullptr: builds and dumps back the same row
    };
    // The limits are tested from both sides: 9223372036854775808 is 2^63, one too many for G, and
    // 4294967296 is 2^32, one too many for W, while the values one lower must pass. The exponent
    // forms check that a number too large for the field is refused and not wrapped or cut.
    const Case cases[] = {
        {"{\"G\":9223372036854775808,\"W\":null}", "'G'"},
        {"{\"G\":9.3e18,\"W\":null}", "'G'"},
        {"{\"G\":-9.3e18,\"W\":null}", "'G'"},
        {"{\"G\":null,\"W\":1e300}", "'W'"},
        {"{\"G\":null,\"W\":4294967296}", "'W'"},
        {"{\"G\":9223372036854775807,\"W\":4294967295}", nullptr},
        {"{\"G\":-9223372036854775807,\"W\":0}", nullptr},
    };
    for (const Case& c : cases) {
        const QByteArray text = head + "\n" + c.row;
        try {
            QByteArray lines = PacketJson::toJsonLines(PacketJson::fromJsonLines(text));
            EXPECT_EQ(c.field, nullptr) << c.row << ": no error";
            // The dump has no blank line, so the row is at index 1. Comparing the text digit by
            // digit would reveal a value rounded through a double.
            EXPECT_EQ(lines.split('\n').value(1).toStdString(), c.row);
        } catch (const PacketError& e) {
            // Stops here when a row that should pass was refused, before the null field is used
            // below.
            ASSERT_NE(c.field, nullptr) << c.row << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("linha 3") && e.message().contains(QLatin1String(c.field)) &&
                        e.message().contains("fora do intervalo"))
                << c.row << ": " << e.message().toStdString();
        }
    }
}

TEST(PacketJson, InvalidStoredMomentsDumpAsTheirNumberAndFail) {
    // A one-field packet whose last bytes are the row's value, overwritten with the stored number.
    struct Case {
        const char* type;
        const char* valid;
        QByteArray stored;
        const char* dumped;
    };
    // Both helpers copy the number in the byte order of the host, which has to be that of the
    // packet, low byte first.
    auto i32 = [](std::int32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto f64 = [](double v) { return QByteArray(reinterpret_cast<const char*>(&v), 8); };
    // Times count milliseconds of the day: 24 x 60 x 60 x 1000 = 86400000 is the first value too
    // large, and one less is 23:59:59.999. Dates count days with 1 as 0001-01-01, so 0 is no date.
    // NaN is dumped as text because JSON has no number for it.
    const Case cases[] = {
        {"time", "\"00:00:00.000\"", i32(86400000), "{\"invalid\":86400000}"},
        {"time", "\"00:00:00.000\"", i32(-1), "{\"invalid\":-1}"},
        {"time", "\"00:00:00.000\"", i32(86399999), "\"23:59:59.999\""},
        {"date", "\"2024-01-31\"", i32(0), "{\"invalid\":0}"},
        {"date", "\"2024-01-31\"", i32(1), "\"0001-01-01\""},
        {"datetime", "\"2024-01-31T00:00:00.000\"", f64(-9.3e297), "{\"invalid\":-9.3e+297}"},
        {"datetime", "\"2024-01-31T00:00:00.000\"", f64(std::nan("")), "{\"invalid\":\"NaN\"}"},
    };
    for (const Case& c : cases) {
        QByteArray packet = PacketJson::fromJsonLines(QByteArray("{\"fields\":[{\"name\":\"M\",\"type\":\"") +
                                                      c.type + "\"}]}\n{\"M\":" + c.valid + "}");
        // Works because the packet has one field and one row, so its last 4 or 8 bytes are the
        // value.
        packet.replace(packet.size() - c.stored.size(), c.stored.size(), c.stored);
        QStringList problems;
        // The dump does not throw on a bad value: it writes the raw number in place and adds one
        // message to the list.
        QByteArray row = PacketJson::toJsonLines(packet, &problems).split('\n').value(1);
        EXPECT_EQ(row.toStdString(), std::string("{\"M\":") + c.dumped + "}") << c.type;
        const bool invalid = QByteArray(c.dumped).startsWith("{");
        EXPECT_EQ(problems.size(), invalid ? 1 : 0) << c.type << " " << c.dumped;
        if (invalid) {
            EXPECT_TRUE(problems.value(0).contains("'M'") && problems.value(0).contains("linha 2"))
                << problems.value(0).toStdString();
            // The invalid form is for reading only; building from it fails, so a bad number cannot
            // slip back into a packet.
            EXPECT_THROW(PacketJson::fromJsonLines(PacketJson::toJsonLines(packet)), PacketError) << c.dumped;
        }
    }

    // The program still writes the dump, names the value and fails.
    QByteArray packet =
        PacketJson::fromJsonLines("{\"fields\":[{\"name\":\"M\",\"type\":\"time\"}]}\n{\"M\":\"00:00:00\"}");
    // 90000000 milliseconds would be 25:00:00.
    packet.replace(packet.size() - 4, 4, i32(90000000));
    QTemporaryDir dir;
    QFile f(dir.filePath("bad.cds"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(packet) == packet.size());
    // Closing writes out the buffered bytes before the program opens the file.
    f.close();
    QProcess p;
    p.start(QStringLiteral(CDSJSON_PROGRAM), {"dump", f.fileName()});
    p.waitForFinished();
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardOutput().contains("{\"M\":{\"invalid\":90000000}}"));
    EXPECT_TRUE(p.readAllStandardError().contains("'M'"));
}

TEST(PacketJson, PendingChangesDumpInTheirRowOrder) {
    // ID INT(4); rows 10 (ORG), 20, 30 (NEW), 11 (modifies row 1); log: insert 3, modify 1 -> 4.
    QByteArray p = QByteArray::fromHex(
        QByteArray("96 19 E0 BD 01 00 00 00 18 00 00 00 01 00 04 00 00 00 03 00 00 00 00 00"
                   "02 49 44 04 00 01 00 00 00 00 00"
                   "01 00 0A 43 48 41 4E 47 45 5F 4C 4F 47 04 00 82 00 06 00 00 00"
                   "03 00 00 00 00 00 00 00 04 00 00 00 04 00 00 00 01 00 00 00 08 00 00 00"
                   "01 00 0A 00 00 00 00 00 14 00 00 00 04 00 1E 00 00 00 08 00 0B 00 00 00")
            .replace(' ', ""));
    // Sets the low byte of the length of everything before the rows, taken as the whole size less
    // four rows of six bytes, so it need not be counted by hand.
    p[22] = char((p.size() - 4 * 6) & 0xFF);
    QByteArray lines = PacketJson::toJsonLines(p);
    // The changed row 11 is stored last but takes the place of row 10, which it replaces, and the
    // old value is not dumped.
    const QList<QByteArray> expected = {"{\"ID\":11}", "{\"ID\":20}", "{\"ID\":30}"};
    EXPECT_EQ(lines.split('\n').mid(1, 3), expected);
    EXPECT_EQ(PacketJson::toJsonLines(PacketJson::fromJsonLines(lines)).split('\n').mid(1, 3), expected);
}

TEST(PacketJson, MomentsAndTextsTheFieldCannotKeepAreRefused) {
    const QByteArray head =
        "{\"fields\":[{\"name\":\"DATA\",\"type\":\"date\"},{\"name\":\"HORA\",\"type\":\"time\"},"
        "{\"name\":\"QUANDO\",\"type\":\"datetime\"},{\"name\":\"NOME\",\"type\":\"string\",\"size\":10}]}\n";
    struct Case {
        const char* row;
        const char* messagePart; // nullptr: accepted
    };
    // Midnight is accepted as 00:00:00 but not as 24:00:00. A datetime may leave out its time, but
    // a date may not carry one. The signs in A-B+C show that the search for a time zone does not
    // reach into text fields.
    const Case cases[] = {
        {"{\"QUANDO\":\"2024-01-31T18:30:00Z\"}", "fuso horário"},
        {"{\"QUANDO\":\"2024-01-31T18:30:00.000+03:00\"}", "fuso horário"},
        {"{\"HORA\":\"18:30:00-03:00\"}", "fuso horário"},
        {"{\"DATA\":\"2024-01-31T10:00:00\"}", "não guarda hora"},
        {"{\"HORA\":\"24:00:00\"}", "24:00:00"},
        {"{\"QUANDO\":\"2024-01-31T24:00:00\"}", "24:00:00"},
        {"{\"NOME\":\"A\\u0000B\"}", "caractere nulo"},
        {"{\"DATA\":\"2024-01-31\",\"HORA\":\"00:00:00\",\"QUANDO\":\"2024-01-31T23:59:59.999\",\"NOME\":\"A-"
         "B+C\"}",
         nullptr},
        {"{\"QUANDO\":\"2024-01-31\"}", nullptr},
    };
    for (const Case& c : cases) {
        try {
            PacketJson::fromJsonLines(head + c.row);
            EXPECT_EQ(c.messagePart, nullptr) << c.row << ": no error";
        } catch (const PacketError& e) {
            ASSERT_NE(c.messagePart, nullptr) << c.row << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart)) &&
                        e.message().contains("linha 2"))
                << c.row << ": " << e.message().toStdString();
        }
    }
}

TEST(PacketJson, ProgramDumpsRowsetXml) {
    QTemporaryDir dir;
    const QByteArray xml =
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
        "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' "
        "xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
        "<s:AttributeType name='SEG07.CODIGO' rs:number='1'><s:datatype dt:type='int'/></s:AttributeType>"
        "<s:AttributeType name='VALOR' rs:number='2'><s:datatype dt:type='number' rs:dbtype='numeric' "
        "rs:precision='15' rs:scale='2'/></s:AttributeType></s:ElementType></s:Schema>"
        "<rs:data><z:row SEG07.CODIGO='12' VALOR='123.45'/><z:row SEG07.CODIGO='13'/></rs:data></xml>";
    // Returns the path so that the call can stand among the program's arguments; the file is
    // closed by then, before the program starts.
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return f.fileName();
    };
    QProcess p;
    p.start(QStringLiteral(CDSJSON_PROGRAM), {"dump", write("itens.ixml", xml)});
    p.waitForFinished();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Trimming removes the final newline, which would otherwise count as a fourth line.
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains("\"name\":\"SEG07.CODIGO\""));
    EXPECT_EQ(lines[1], "{\"SEG07.CODIGO\":12,\"VALOR\":123.45}");
    // The second row has no VALOR attribute, which reads as null and not as zero.
    EXPECT_EQ(lines[2], "{\"SEG07.CODIGO\":13,\"VALOR\":null}");

    QByteArray broken = xml;
    // A decimal comma must be refused, with the value quoted in the message, and not read as 123.
    broken.replace("VALOR='123.45'", "VALOR='123,45'");
    // The process object can be started again because its first run has finished.
    p.start(QStringLiteral(CDSJSON_PROGRAM), {"dump", write("broken.ixml", broken)});
    p.waitForFinished();
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("'123,45'"));
}
