// The rowset XML reader on files shaped as the office's tools write them, and on broken or hostile
// documents, which must fail with a message and leave the dataset closed.

#include "platform/dataset/recordsetxmlerror.h"
#include "platform/dataset/recordsetxmlreader.h"
#include "platform/dataset/tclientdataset.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace varnelo::dataset;

namespace {

// Assembles small rowset documents as strings, loads them with RecordSetXmlReader::read and checks
// the fields and values that come out. kHead, doc() and rowType() supply the common envelope, so a
// test spells out little more than its columns and rows, and expectFields() compares the columns
// produced. Valid documents cover naming, types, pending changes and encodings; a table of refused
// ones then checks the error text and the state left behind. Each document is loaded into its own
// dataset, so the tests do not depend on their order.
const char* const kHead = "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
                          "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
                          "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
                          "\txmlns:z='#RowsetSchema'>\n";

// data lands beside the schema rather than inside a ready-made element, so the caller has to bring
// its own rs:data. That also lets a test supply an unusual one. Both arguments are copied into the
// result and need to live only for the call.
QByteArray doc(const char* schema, const char* data) {
    return QByteArray(kHead) + "<s:Schema id='RowsetSchema'>\n" + schema + "</s:Schema>\n" + data +
           "</xml>\n";
}

// Callers pass constData() of the returned temporary straight into doc(). That is valid because
// the temporary lives until the end of the full expression; keeping the pointer longer would leave
// it dangling.
QByteArray rowType(const char* columns) {
    return QByteArray("<s:ElementType name='row' content='eltOnly' rs:CommandTimeout='30'>\n") + columns +
           "<s:extends type='rs:rowbase'/>\n</s:ElementType>\n";
}

// Shaped as the authors table saved by the tools: single quotes, wrapped tags, padded char columns.
const QByteArray kAuthors =
    doc(rowType("<s:AttributeType name='au_id' rs:number='1' rs:writeunknown='true'>\n"
                "\t<s:datatype dt:type='string' rs:dbtype='str' dt:maxLength='11'\n"
                "\t\t\t rs:maybenull='false'/>\n"
                "</s:AttributeType>\n"
                "<s:AttributeType name='au_lname' rs:number='2' rs:writeunknown='true'>\n"
                "\t<s:datatype dt:type='string' rs:dbtype='str' dt:maxLength='40' rs:maybenull='false'/>\n"
                "</s:AttributeType>\n"
                "<s:AttributeType name='phone' rs:number='3' rs:writeunknown='true'>\n"
                "\t<s:datatype dt:type='string' rs:dbtype='str' dt:maxLength='12'\n"
                "\t\t\t rs:fixedlength='true' rs:maybenull='false'/>\n"
                "</s:AttributeType>\n"
                "<s:AttributeType name='contract' rs:number='4' rs:writeunknown='true'>\n"
                "\t<s:datatype dt:type='boolean' dt:maxLength='2' rs:maybenull='false'/>\n"
                "</s:AttributeType>\n")
            .constData(),
        "<rs:data>\n"
        "\t<z:row au_id='172-32-1176' au_lname='White' phone='408 496-7223'\n"
        "\t\t contract='True'/>\n"
        "\t<z:row au_id='213-46-8915' au_lname='O&apos;Leary &amp; Sons' phone='415 986-7020' "
        "contract='False'/>\n"
        "</rs:data>\n");

// A negative size means that the size is not checked, as for booleans and bytes.
struct Expected {
    const char* name;
    TFieldType type;
    int size;
    bool required;
};

// A wrong field count ends this helper before it indexes past the last field, but the assertion
// returns only from here, so the calling test carries on.
void expectFields(const TClientDataSet& ds, std::initializer_list<Expected> fields) {
    ASSERT_EQ(ds.fieldCount(), int(fields.size()));
    int i = 0;
    for (const Expected& e : fields) {
        TField* f = ds.fields(i++);
        EXPECT_EQ(f->fieldName(), QString::fromUtf8(e.name));
        EXPECT_EQ(f->dataType(), e.type) << e.name;
        if (e.size >= 0) {
            EXPECT_EQ(f->size(), e.size) << e.name;
        }
        EXPECT_EQ(f->required(), e.required) << e.name;
    }
}

} // namespace

// The length of a text column comes from dt:maxLength, and rs:maybenull='false' makes a field
// required. Text declared as 'str' still becomes a wide string field.
TEST(RecordSetXml, ReadsTheAuthorsSample) {
    TClientDataSet ds;
    RecordSetXmlReader::read(kAuthors, ds);
    expectFields(ds, {{"au_id", ftWideString, 11, true},
                      {"au_lname", ftWideString, 40, true},
                      {"phone", ftWideString, 12, true},
                      {"contract", ftBoolean, -1, true}});
    ASSERT_EQ(ds.recordCount(), 2);
    // The column is declared as au_lname, so this also checks that lookup ignores case. No first()
    // is needed: the cursor is on the first row after loading.
    EXPECT_EQ(ds.fieldByName("AU_LNAME")->asString(), "White");
    EXPECT_TRUE(ds.fieldByName("contract")->asBoolean());
    ds.next();
    // The source holds &apos; and &amp;, which have to arrive as plain characters.
    EXPECT_EQ(ds.fieldByName("au_lname")->asString(), "O'Leary & Sons");
    EXPECT_FALSE(ds.fieldByName("contract")->asBoolean());
}

TEST(RecordSetXml, NamesOrderAliasesAndDots) {
    // Declared out of order; dotted names kept; c<N> aliases give their rs:name; a repeated name gets _1.
    const QByteArray xml =
        doc(rowType("<s:AttributeType name='SEG07.NOME' rs:number='2'>"
                    "<s:datatype dt:type='string' dt:maxLength='30'/></s:AttributeType>"
                    "<s:AttributeType name='c2' rs:name='ROWID' rs:number='3' rs:hidden='true'>"
                    "<s:datatype dt:type='string' dt:maxLength='18'/></s:AttributeType>"
                    "<s:AttributeType name='SEG07.CODIGO' rs:number='1'>"
                    "<s:datatype dt:type='int' dt:maxLength='4' rs:precision='10'/></s:AttributeType>"
                    "<s:AttributeType name='c3' rs:name='ROWID' rs:number='4'>"
                    "<s:datatype dt:type='string' dt:maxLength='18'/></s:AttributeType>")
                .constData(),
            "<rs:data><z:row SEG07.NOME='Ana' SEG07.CODIGO='123' c2='AAA' c3='BBB' EXTRA='x'/></rs:data>");
    TClientDataSet ds;
    RecordSetXmlReader::read(xml, ds);
    // Fields follow rs:number, not the order of declaration, which is 2, 3, 1, 4. The rs:hidden
    // column still becomes a field, while EXTRA, which no column declares, adds neither a field
    // nor an error.
    EXPECT_EQ(ds.fieldNames(), QStringList({"SEG07.CODIGO", "SEG07.NOME", "ROWID", "ROWID_1"}));
    EXPECT_EQ(ds.fieldByName("seg07.codigo")->asInteger(), 123);
    EXPECT_EQ(ds.fieldByName("SEG07.NOME")->asString(), "Ana");
    // Values are found by the attribute name c2, although the field carries the rs:name.
    EXPECT_EQ(ds.fieldByName("ROWID")->asString(), "AAA");
    EXPECT_EQ(ds.fieldByName("ROWID_1")->asString(), "BBB");
    ds.setFilter("CODDH = '1'"); // an unknown field in a filter is the dataset's error, not ours
    EXPECT_THROW(ds.setFiltered(true), DataSetError);
}

// The first row fills every column and the second only I, so one document covers both the text
// formats and the nulls that absent attributes give.
TEST(RecordSetXml, ValueFormatsAndNulls) {
    const QByteArray xml = doc(
        rowType("<s:AttributeType name='I' rs:number='1'><s:datatype dt:type='int'/></s:AttributeType>"
                "<s:AttributeType name='S' rs:number='2'><s:datatype dt:type='i2'/></s:AttributeType>"
                "<s:AttributeType name='F' rs:number='3'><s:datatype dt:type='float'/></s:AttributeType>"
                "<s:AttributeType name='C' rs:number='4'><s:datatype dt:type='number' "
                "rs:dbtype='currency'/></s:AttributeType>"
                "<s:AttributeType name='N' rs:number='5'><s:datatype dt:type='number' rs:dbtype='numeric' "
                "rs:precision='10' rs:scale='2'/></s:AttributeType>"
                "<s:AttributeType name='DT' rs:number='6'><s:datatype dt:type='dateTime' "
                "rs:dbtype='variantdate'/></s:AttributeType>"
                "<s:AttributeType name='D' rs:number='7'><s:datatype dt:type='date'/></s:AttributeType>"
                "<s:AttributeType name='T' rs:number='8'><s:datatype dt:type='time'/></s:AttributeType>"
                "<s:AttributeType name='B' rs:number='9'><s:datatype dt:type='bin.hex' "
                "rs:long='true'/></s:AttributeType>"
                "<s:AttributeType name='U' rs:number='10'><s:datatype dt:type='uuid' "
                "dt:maxLength='16'/></s:AttributeType>"
                "<s:AttributeType name='X' rs:number='11'/>"
                "<s:AttributeType name='M' rs:number='12' dt:type='string'><s:datatype rs:long='true' "
                "dt:maxLength='1073741823'/></s:AttributeType>")
            .constData(),
        "<rs:data>"
        "<z:row I='-1011' S='5' F='3.1415926535897932' C='12.12' N='1.25E+2' DT='1994-09-14T13:04:00.250Z'"
        " D='2013-05-15' T='14:30:05' B='00000000499602D2' U='{8AC68D3D-8A09-4403-8860-D0E494BBE894}' X='' "
        "M='São'/>"
        "<z:row I='7'/>"
        "</rs:data>");
    TClientDataSet ds;
    RecordSetXmlReader::read(xml, ds);
    EXPECT_EQ(ds.fieldByName("C")->dataType(), ftBCD);
    EXPECT_EQ(ds.fieldByName("N")->dataType(), ftFMTBcd);
    EXPECT_EQ(ds.fieldByName("N")->scale(), 2);
    // X declares no type at all and falls back to a wide memo. M has its dt:type on the
    // AttributeType and its rs:long on the datatype child, so the reader has to take account of
    // both elements.
    EXPECT_EQ(ds.fieldByName("X")->dataType(), ftWideMemo);
    EXPECT_EQ(ds.fieldByName("M")->dataType(), ftWideMemo);
    EXPECT_EQ(ds.fieldByName("I")->asInteger(), -1011);
    EXPECT_EQ(ds.fieldByName("S")->asInteger(), 5);
    EXPECT_DOUBLE_EQ(ds.fieldByName("F")->asFloat(), 3.1415926535897932);
    // A currency column keeps four decimals, so 12.12 reads back with two zeros added.
    EXPECT_EQ(ds.fieldByName("C")->asString(), "12.1200");
    // The exponent is worked out first, 1.25E+2 = 125, and then shown with the column's rs:scale
    // of 2.
    EXPECT_EQ(ds.fieldByName("N")->asString(), "125.00");
    // The expected value is a local time with the same clock digits as the text, so the trailing Z
    // must not shift the hour. The fraction .250 becomes 250 milliseconds.
    EXPECT_EQ(ds.fieldByName("DT")->asDateTime(), QDateTime(QDate(1994, 9, 14), QTime(13, 4, 0, 250)));
    EXPECT_EQ(ds.fieldByName("D")->asDateTime().date(), QDate(2013, 5, 15));
    EXPECT_EQ(ds.fieldByName("T")->value().toTime(), QTime(14, 30, 5));
    // Sixteen hex digits give eight bytes, and the leading zero bytes have to survive.
    EXPECT_EQ(ds.fieldByName("B")->value().toByteArray(), QByteArray::fromHex("00000000499602d2"));
    EXPECT_EQ(ds.fieldByName("U")->asString(), "{8AC68D3D-8A09-4403-8860-D0E494BBE894}");
    EXPECT_FALSE(ds.fieldByName("X")->isNull()); // an empty value is an empty text
    EXPECT_EQ(ds.fieldByName("M")->asString(), QString::fromUtf8("São"));
    ds.next();
    EXPECT_EQ(ds.fieldByName("I")->asInteger(), 7);
    // X is listed here although it was not null in the first row: an absent attribute is null, an
    // empty one is not.
    for (const char* name : {"S", "F", "C", "N", "DT", "D", "T", "B", "U", "X", "M"}) {
        EXPECT_TRUE(ds.fieldByName(name)->isNull()) << name;
    }
}

// Only the current state of a file with unsaved edits is loaded: updates are applied, deleted rows
// are dropped and inserted rows are added, in document order.
TEST(RecordSetXml, PendingChangesGiveTheCurrentRows) {
    const QByteArray xml =
        doc(rowType("<s:AttributeType name='ID' rs:number='1'><s:datatype dt:type='int'/></s:AttributeType>"
                    "<s:AttributeType name='NOME' rs:number='2' rs:nullable='true'><s:datatype "
                    "dt:type='string' dt:maxLength='20'/></s:AttributeType>"
                    "<s:AttributeType name='OBS' rs:number='3' rs:nullable='true'><s:datatype "
                    "dt:type='string' dt:maxLength='20'/></s:AttributeType>")
                .constData(),
            "<rs:data>"
            "<z:row ID='1' NOME='um' OBS='a'/>"
            "<rs:update><rs:original><z:row ID='2' NOME='dois' OBS='b'/></rs:original><z:row NOME='DOIS' "
            "rs:forcenull='OBS'/></rs:update>"
            "<rs:delete><z:row ID='3' NOME='tres'/></rs:delete>"
            "<rs:insert><z:row ID='4' NOME='quatro'/><z:row ID='5'/></rs:insert>"
            "</rs:data>");
    TClientDataSet ds;
    RecordSetXmlReader::read(xml, ds);
    QStringList seen;
    for (ds.first(); !ds.eof(); ds.next()) {
        seen << ds.fieldByName("ID")->asString() + "=" + ds.fieldByName("NOME")->asString() + "/" +
                    (ds.fieldByName("OBS")->isNull() ? "null" : ds.fieldByName("OBS")->asString());
    }
    // Row 2 takes its ID from rs:original and its NOME from the changed row, while rs:forcenull
    // clears the old OBS 'b'. Row 3 was deleted. Row 5 has no NOME, and a null reads as empty text
    // through asString(), which is why OBS is tested with isNull().
    EXPECT_EQ(seen, QStringList({"1=um/a", "2=DOIS/null", "4=quatro/null", "5=/null"}));
}

TEST(RecordSetXml, SchemaLevelTypesDoubleQuotesAndNoRows) {
    // Columns declared at schema level and referenced; other prefixes for the same namespaces.
    const QByteArray xml =
        "\xEF\xBB\xBF<xml xmlns:a=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
        "xmlns:b=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" xmlns:r=\"urn:schemas-microsoft-com:rowset\" "
        "xmlns:q=\"#RowsetSchema\">\r\n<a:Schema id=\"RowsetSchema\">"
        "<a:AttributeType name=\"COD\" r:number=\"1\"><a:datatype b:type=\"ui1\"/></a:AttributeType>"
        "<a:ElementType name=\"row\" content=\"eltOnly\"><a:attribute type=\"COD\"/></a:ElementType>"
        "</a:Schema><r:data/></xml>";
    TClientDataSet ds;
    RecordSetXmlReader::read(xml, ds);
    // With no rs:maybenull on the column, the field is not required.
    expectFields(ds, {{"COD", ftByte, -1, false}});
    // An rs:data element without rows still opens the dataset, unlike a missing one, which the
    // refusal table expects to fail.
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(ds.recordCount(), 0);
}

TEST(RecordSetXml, Utf16AndCodePage1252) {
    const QByteArray utf8 = doc(
        rowType(
            "<s:AttributeType name='N'><s:datatype dt:type='string' dt:maxLength='10'/></s:AttributeType>")
            .constData(),
        "<rs:data><z:row N='Ação'/></rs:data>");
    // The byte order mark is written on purpose, as the document has no XML declaration to name
    // its encoding.
    QStringEncoder toUtf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QByteArray utf16 = toUtf16(QString::fromUtf8(utf8));
    QByteArray cp1252 = utf8;
    // Only the accented letters differ, the rest being ASCII. 0xE7 opens a three-byte sequence in
    // UTF-8 but 0xE3 cannot continue it, so these bytes are not valid UTF-8 and have to be read as
    // code page 1252.
    cp1252.replace(QByteArray("Ação"), QByteArray("A\xE7\xE3o"));
    for (const QByteArray& bytes : {utf16, cp1252}) {
        TClientDataSet ds;
        RecordSetXmlReader::read(bytes, ds);
        EXPECT_EQ(ds.fieldByName("N")->asString(), QString::fromUtf8("Ação"));
    }
}

TEST(RecordSetXml, BrokenAndHostileDocumentsAreRefused) {
    const QByteArray intCol =
        rowType("<s:AttributeType name='I' rs:number='1'><s:datatype dt:type='int'/></s:AttributeType>");
    // The row text goes in as it stands, so a case may add anything that belongs inside rs:data.
    auto withRow = [&](const char* row) {
        return doc(intCol.constData(), (QByteArray("<rs:data>") + row + "</rs:data>").constData());
    };
    // type is pasted in as attribute text and may therefore carry several attributes. value lands
    // between single quotes without escaping, so it must not contain a single quote.
    auto typed = [&](const char* type, const char* value) {
        QByteArray cols =
            rowType((QByteArray("<s:AttributeType name='V'><s:datatype ") + type + "/></s:AttributeType>")
                        .constData());
        return doc(cols.constData(),
                   (QByteArray("<rs:data><z:row V='") + value + "'/></rs:data>").constData());
    };
    QByteArray manyColumns;
    for (int i = 0; i < 20; ++i) {
        // Twenty columns are twice the maxColumns set for these cases.
        manyColumns += "<s:AttributeType name='C" + QByteArray::number(i) + "'/>";
    }
    // Expanded, c would be 10 times b, which is 10 times the ten letters of a: 1000 characters.
    // The case expects a message naming the DTD, not one about the integer value.
    const QByteArray laughs =
        "<?xml version='1.0'?><!DOCTYPE xml [<!ENTITY a 'aaaaaaaaaa'>"
        "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'><!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>]>" +
        withRow("<z:row I='&c;'/>");
    const QByteArray external =
        "<!DOCTYPE xml [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>" + withRow("<z:row I='&x;'/>");
    // message is a fragment that the error text has to contain, chosen to show which check refused
    // the document. It is kept in the language the reader reports in, so rewording a message there
    // can break a case here.
    struct Case {
        const char* what;
        QByteArray xml;
        const char* message;
    };
    // Several inputs sit just past a boundary: 2147483648 is one above the largest 32-bit integer,
    // 1.234 has one decimal more than scale 2, ABCD one character more than maxLength 3, and ABC
    // half a byte too many. The truncated document stops after 150 bytes, still inside the opening
    // tag from kHead.
    const Case cases[] = {
        {"empty", "", "No document element"},
        {"not XML", "PK\x03\x04 binary", "element"},
        {"truncated", withRow("<z:row I='1'/>").left(150), "byte"},
        {"other root", "<rowset/>", "raiz"},
        {"no schema", QByteArray(kHead) + "<rs:data/></xml>", "s:Schema"},
        {"no data", QByteArray(kHead) + "<s:Schema id='RowsetSchema'>" + intCol + "</s:Schema></xml>",
         "rs:data"},
        {"no row type", doc("<s:ElementType name='other'/>", "<rs:data/>"), "'row'"},
        {"no columns", doc(rowType("").constData(), "<rs:data/>"), "colunas"},
        {"unknown type", typed("dt:type='picture'", "1"), "tipo 'picture'"},
        {"bad length", typed("dt:type='string' dt:maxLength='9999999999999999999999'", "1"), "maxLength"},
        {"wide scale", typed("dt:type='number' rs:dbtype='numeric' rs:scale='40'", "1"), "escala"},
        {"dangling reference",
         doc("<s:ElementType name='row'><s:attribute type='NOPE'/></s:ElementType>", "<rs:data/>"), "NOPE"},
        {"column twice",
         doc(rowType("<s:AttributeType name='A'/><s:AttributeType name='A'/>").constData(), "<rs:data/>"),
         "duas vezes"},
        {"too many columns", doc(rowType(manyColumns.constData()).constData(), "<rs:data/>"),
         "mais de 10 colunas"},
        {"letters in an int", withRow("<z:row I='12a'/>"), "'12a'"},
        {"int overflow", withRow("<z:row I='2147483648'/>"), "2147483648"},
        {"comma decimal", typed("dt:type='float'", "1,5"), "'1,5'"},
        {"infinity", typed("dt:type='float'", "inf"), "'inf'"},
        {"too many decimals", typed("dt:type='number' rs:dbtype='numeric' rs:scale='2'", "1.234"), "'1.234'"},
        {"decimal too long", typed("dt:type='number' rs:dbtype='currency'", "123456789012345678"),
         "inválido"},
        {"bad boolean", typed("dt:type='boolean'", "yes"), "'yes'"},
        {"bad month", typed("dt:type='dateTime'", "2013-13-01T00:00:00"), "2013-13-01"},
        {"bad hour", typed("dt:type='dateTime'", "2013-05-15T24:00:00"), "linha 1"},
        {"odd hex", typed("dt:type='bin.hex'", "ABC"), "'ABC'"},
        {"hex letters", typed("dt:type='bin.hex'", "zz"), "'zz'"},
        {"text too long", typed("dt:type='string' dt:maxLength='3'", "ABCD"), "de 3"},
        {"huge attribute", typed("dt:type='string' dt:maxLength='10'", QByteArray(100000, 'x').constData()),
         "100000"},
        {"entity expansion", laughs, "DTD"},
        {"external entity", external, "DTD"},
        {"over the size limit", withRow(QByteArray(200000, ' ').prepend("<z:row I='1'/>").constData()),
         "bytes"},
    };
    // The byte limit has to lie between two of the cases: above the 100000-character attribute, so
    // that it fails on its column length, and below the 200000 spaces, which must fail on document
    // size.
    RecordSetXmlReader::Limits limits;
    limits.maxBytes = 150000;
    limits.maxColumns = 10;
    for (const Case& c : cases) {
        TClientDataSet ds;
        // The dataset starts open with a field of its own, so the checks after the read prove that
        // a failed load clears earlier content, not merely that nothing was opened.
        ds.addField("OLD", ftInteger);
        ds.createDataSet();
        try {
            RecordSetXmlReader::read(c.xml, ds, limits);
            // This records a failure without stopping, so the remaining cases still run. An
            // exception of another type is not caught here and ends the test as a failure.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const RecordSetXmlError& e) {
            // The fragment is decoded as UTF-8 because some of them, such as the one for the
            // overlong decimal, contain accented letters.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << c.what << ": " << e.message().toStdString();
        }
        EXPECT_FALSE(ds.active()) << c.what;
        EXPECT_EQ(ds.fieldCount(), 0) << c.what;
    }
}

TEST(RecordSetXml, ToolsTellXmlFromPackets) {
    // Sixteen bytes are enough to decide, so a caller can look at the start of a file without
    // loading it.
    EXPECT_TRUE(RecordSetXmlReader::looksLikeXml(kAuthors.left(16)));
    EXPECT_TRUE(RecordSetXmlReader::looksLikeXml("\xEF\xBB\xBF  <xml"));
    // The explicit length keeps the final zero byte, which would otherwise end the string early.
    EXPECT_FALSE(RecordSetXmlReader::looksLikeXml(QByteArray("\x96\x19\xE0\xBD\x01\x00", 6)));
}
