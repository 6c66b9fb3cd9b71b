// The packet <-> JSON lines tool: dumps rebuild the same bytes, values appear typed, bad lines
// are refused with their line number, and the program itself works on real files.

#include "platform/dataset/packetjson.h"
#include "platform/dataset/packeterror.h"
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

QByteArray sample(const char* name) {
    QFile f(QDir(QStringLiteral(VARNELO_DATASET_SAMPLES)).filePath(QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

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
    ds.fieldByName("ID")->setAsLargeInt(9007199254740993LL);
    ds.fieldByName("NOME")->setAsString(QString::fromUtf8("D'ÁVILA \"X\""));
    ds.fieldByName("VALOR")->setAsString("1234567890123456.78");
    ds.fieldByName("DATA")->setAsDate(QDate(2024, 2, 29));
    ds.fieldByName("HORA")->setAsTime(QTime(7, 5, 3, 120));
    ds.fieldByName("QUANDO")->setAsDateTime(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)));
    ds.fieldByName("OK")->setAsBoolean(false);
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
        EXPECT_TRUE(PacketJson::fromJsonLines(json) == packet);
    }
}

TEST(PacketJson, ValuesAreTyped) {
    QList<QByteArray> lines = PacketJson::toJsonLines(mixedPacket()).split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[1], QByteArray("{\"ID\":9007199254740993,\"NOME\":\"D'ÁVILA \\\"X\\\"\",\"VALOR\":\"1234567890123456.78\","
                                   "\"DATA\":\"2024-02-29\",\"HORA\":\"07:05:03.120\",\"QUANDO\":\"1999-12-31T23:59:59.999\","
                                   "\"OK\":false,\"FOTO\":\"AP8Q\",\"TAXA\":0.1}"));
    EXPECT_EQ(lines[2], QByteArray("{\"ID\":null,\"NOME\":null,\"VALOR\":-0.05,\"DATA\":null,\"HORA\":null,\"QUANDO\":null,"
                                   "\"OK\":null,\"FOTO\":null,\"TAXA\":null}"));
    QJsonObject head = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(head["fields"].toArray().size(), 9);
    EXPECT_EQ(head["fields"].toArray()[2].toObject()["type"].toString(), "bcd");
    EXPECT_EQ(head["fields"].toArray()[2].toObject()["scale"].toInt(), 2);
}

TEST(PacketJson, EditedLinesBuildARepairedPacket) {
    QByteArray json = PacketJson::toJsonLines(sample("country.cds"));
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
        {"bad property", "{\"fields\":[{\"name\":\"A\",\"type\":\"integer\",\"properties\":[{\"name\":\"X\",\"size\":2,\"type\":2,\"raw\":\"@@\"}]}]}", "base64"},
        {"longer than the stated WIDTH",
         "{\"fields\":[{\"name\":\"S\",\"type\":\"string\",\"packetSize\":1,\"packetType\":73,"
         "\"properties\":[{\"name\":\"WIDTH\",\"size\":2,\"type\":2,\"value\":3}]}]}\n{\"S\":\"abcd\"}",
         "largura declarada"},
        {"encoding for another type", "{\"fields\":[{\"name\":\"A\",\"type\":\"integer\",\"packetSize\":1,\"packetType\":73}]}", "'A'"},
    };
    for (const Case& c : cases) {
        try {
            PacketJson::fromJsonLines(c.text);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const PacketError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart))) << c.name << ": " << e.message().toStdString();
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
    EXPECT_EQ(QProcess::execute(program, {"build", json, rebuilt}), 0);
    QFile a(packet), b(rebuilt);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll() == b.readAll());
    QProcess p;
    p.start(program, {"dump", json});
    p.waitForFinished();
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("assinatura"));
    EXPECT_EQ(QProcess::execute(program, {"frobnicate"}), 2);
}

// A hand-edited first line may keep a field's packet words but lose its properties; the packet
// still has to describe the field, or its values would not read back.
TEST(PacketJson, FieldsAreDescribedEvenWhenPropertiesWereDropped) {
    QByteArray json = "{\"fields\":[{\"name\":\"N\",\"type\":\"bcd\",\"precision\":15,\"scale\":2,\"packetSize\":10,\"packetType\":5},"
                      "{\"name\":\"C\",\"type\":\"currency\",\"packetSize\":8,\"packetType\":4},"
                      "{\"name\":\"S\",\"type\":\"string\",\"size\":10,\"packetSize\":1,\"packetType\":73,"
                      "\"properties\":[{\"name\":\"WIDTH\",\"size\":2,\"type\":2,\"value\":3}]},"
                      "{\"name\":\"F\",\"type\":\"fixedchar\",\"packetSize\":1,\"packetType\":73,"
                      "\"properties\":[{\"name\":\"WIDTH\",\"size\":2,\"type\":73,\"value\":\"x\"}]}]}\n"
                      "{\"N\":-12.5,\"C\":1.25,\"S\":\"abcdefghij\",\"F\":\"AB\"}\n";
    TClientDataSet ds;
    ds.loadFromBuffer(PacketJson::fromJsonLines(json));
    EXPECT_EQ(ds.fieldByName("N")->precision(), 15);
    EXPECT_EQ(ds.fieldByName("N")->scale(), 2);
    EXPECT_EQ(ds.fieldByName("C")->dataType(), ftCurrency);
    EXPECT_EQ(ds.fieldByName("S")->size(), 10);
    ds.first();
    EXPECT_EQ(ds.fieldByName("N")->asString(), "-12.50");
    EXPECT_EQ(ds.fieldByName("S")->asString(), "abcdefghij");
    EXPECT_EQ(ds.fieldByName("F")->dataType(), ftFixedChar);
    EXPECT_EQ(ds.fieldByName("F")->asString(), "AB");
}
