/*
 * Pins down how INI files are read and edited, mostly by comparing the bytes on disk. Tests put
 * raw content in a temporary file, work on it through IniFile and read it back without it. Reads
 * fall back on the caller's default, while writes touch only the entry concerned and raise
 * IniFileError when they cannot be done. The file is looked at anew on each call, so content may
 * change between two calls on the same object.
 */
#include "platform/win/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using varnelo::win::IniFile;
using varnelo::win::IniFileError;

namespace {

// A file that cannot be opened reads as empty, so use this only where the expected content is not
// empty.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly replaces the old content, and f closes on return, so the bytes are on disk before the
// test goes on. ASSERT_TRUE requires a void function and leaves only this helper when it fails.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class IniFileTest : public ::testing::Test {
protected:
    // Has to stay above path, which is built from it, as members are initialised in declaration
    // order. Each test gets a new folder, at first without the INI file.
    QTemporaryDir dir;
    QString path = dir.filePath("Zav.ini");
};

} // namespace

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault) {
    IniFile ini(path);
    EXPECT_EQ(ini.readString("General", "StoreDefault", "VELDRA"), "VELDRA");
    EXPECT_EQ(ini.readInteger("Imp_Matricial", "Porta", 7), 7);
    EXPECT_TRUE(ini.readBool("General", "WebServerActive", true));
    EXPECT_FALSE(QFile::exists(path)) << "reading must not create the file";

    // The object made before the file existed now has to find its content.
    writeBytes(path, "[General]\r\nURLBase=http://127.0.0.1\r\n");
    EXPECT_EQ(ini.readString("Outra", "URLBase", "x"), "x");
    EXPECT_EQ(ini.readString("General", "ProxyHost", "y"), "y");
    EXPECT_EQ(ini.readString("General", "URLBase", "z"), "http://127.0.0.1");
}

TEST_F(IniFileTest, NamesAreCaseInsensitiveAndTheFirstOccurrenceWins) {
    writeBytes(
        path,
        "[general]\r\n  storedefault =  CD NORTE  \r\nStoreDefault=SEGUNDO\r\n[GENERAL]\r\nDBSuporte=x\r\n");
    IniFile ini(path);
    // Blanks around name and value are dropped, but the one inside the value stays.
    EXPECT_EQ(ini.readString("General", "StoreDefault", ""), "CD NORTE");
    // a repeated section header is not searched
    EXPECT_EQ(ini.readString("General", "DBSuporte", "default"), "default");
    EXPECT_TRUE(ini.sectionExists("GeNeRaL"));
    EXPECT_TRUE(ini.valueExists("GENERAL", "STOREDEFAULT"));
    // Names are listed as first spelled in the file, and repeats are left out.
    EXPECT_EQ(ini.sections(), QStringList{"general"});
    EXPECT_EQ(ini.keys("General"), QStringList{"storedefault"});
}

TEST_F(IniFileTest, NumbersAndBooleans) {
    struct Case {
        const char* name;
        const char* stored;
        int integer;  // read with default -1
        bool boolean; // read with default true
    };
    // The boolean column follows the integer one: zero is false, another number is true, and text
    // that is no whole number gives the default. 4294967296 is 2^32, too big for a 32-bit int, and
    // has to give -1 instead of wrapping round to 0.
    const Case cases[] = {
        {"zero", "0", 0, false},          {"one", "1", 1, true},
        {"other number", "2", 2, true},   {"negative", "-15", -15, true},
        {"plus sign", "+3", 3, true},     {"hex dollar", "$1F", 31, true},
        {"hex 0x", "0x10", 16, true},     {"empty", "", -1, true},
        {"text", "sim", -1, true},        {"trailing text", "12abc", -1, true},
        {"inner blank", "1 2", -1, true}, {"too large", "4294967296", -1, true},
        {"fraction", "1.5", -1, true},
    };
    for (const Case& c : cases) {
        writeBytes(path, QByteArray("[S]\r\nK=") + c.stored + "\r\n");
        IniFile ini(path);
        EXPECT_EQ(ini.readInteger("S", "K", -1), c.integer) << c.name;
        EXPECT_EQ(ini.readBool("S", "K", true), c.boolean) << c.name;
        // With a default of true alone, a reader that always fell back on true would pass some
        // rows, so false is tried too.
        EXPECT_FALSE(ini.readBool("S", "missing", false)) << c.name;
    }
}

TEST_F(IniFileTest, QuotesAndCommentsAreDropped) {
    // Only a matching pair of quotes is removed, and the blanks inside it stay; the lone quote in
    // C is kept as text. D is split at its first "=", giving "a=b".
    writeBytes(path,
               "; comment=1\r\n[S]\r\n;K=commented\r\nA=\"  quoted  \"\r\nB='x'\r\nC=\"open\r\nD = a=b\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("S", "K", "none"), "none");
    EXPECT_EQ(ini.readString("S", "A", ""), "  quoted  ");
    EXPECT_EQ(ini.readString("S", "B", ""), "x");
    EXPECT_EQ(ini.readString("S", "C", ""), "\"open");
    EXPECT_EQ(ini.readString("S", "D", ""), "a=b");
}

TEST_F(IniFileTest, ContentIsCodePage1252) {
    // The literal is broken after \xed because a hex escape takes in every hex digit that follows,
    // and the "da" of the word would become part of it.
    writeBytes(path, "[Imp_Matricial]\r\nImp_Matricial=C:\\Sa\xed"
                     "da\\Impress\xe3o.txt\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Imp_Matricial", "Imp_Matricial", ""),
              QString::fromUtf8("C:\\Saída\\Impressão.txt"));
    ini.writeString("Imp_Matricial", "Observação", QString::fromUtf8("não"));
    // Both sides are turned into hex with a blank between bytes, so that a failure prints
    // readably. The accented letters are one byte each, such as e7 and e3.
    EXPECT_EQ(readBytes(path).toHex(0x20).toStdString(),
              QByteArray("[Imp_Matricial]\r\nImp_Matricial=C:\\Sa\xed"
                         "da\\Impress\xe3o.txt\r\nObserva\xe7\xe3o=n\xe3o\r\n")
                  .toHex(0x20)
                  .toStdString());
}

TEST_F(IniFileTest, NewFileGetsCrLfLines) {
    // Neither folder exists yet, so the first write has to create both.
    IniFile ini(dir.filePath("novo/pasta/Zav.ini"));
    ini.writeInteger("Imp_Matricial", "Porta", 2);
    ini.writeBool("General", "WebServerActive", true);
    ini.writeBool("General", "ProxyEnabled", false);
    EXPECT_EQ(
        readBytes(ini.fileName()),
        QByteArray("[Imp_Matricial]\r\nPorta=2\r\n[General]\r\nWebServerActive=1\r\nProxyEnabled=0\r\n"));
}

TEST_F(IniFileTest, WritingKeepsEveryOtherLine) {
    // comments, blank lines, odd bytes (0x81 has no character in 1252) and unknown keys survive
    const QByteArray before =
        "; gerado pelo Zav\r\n[General]\r\nStoreDefault=CD\x81SUL\r\n\r\n"
        "[Imp_Matricial]\r\nTipo_Impressora=0\r\n  porta = 1 \r\nOutro=x\r\n\r\n\r\n[Fim]\r\nA=1";
    writeBytes(path, before);
    IniFile ini(path);
    // The line is found despite case and blanks, and written back as "porta=3": the file's
    // spelling stays, the blanks around name and value go.
    ini.writeInteger("imp_matricial", "PORTA", 3);
    // A new key goes after the last filled line of its section, ahead of the blank lines that
    // separate it from the next one.
    ini.writeString("Imp_Matricial", "Imp_Matricial", "LPT1");
    // The last line, "A=1", has no line end, so one has to be added before the new section or the
    // header would be glued to it.
    ini.writeString("Nova", "Chave", "v");
    EXPECT_EQ(readBytes(path),
              QByteArray("; gerado pelo Zav\r\n[General]\r\nStoreDefault=CD\x81SUL\r\n\r\n"
                         "[Imp_Matricial]\r\nTipo_Impressora=0\r\nporta=3\r\nOutro=x\r\n"
                         "Imp_Matricial=LPT1\r\n\r\n\r\n[Fim]\r\nA=1\r\n[Nova]\r\nChave=v\r\n"));
}

TEST_F(IniFileTest, AnExistingFileKeepsItsLineEnds) {
    // With bare LF in the file, the added line has to end in LF too, not in the CR LF of a new
    // file.
    writeBytes(path, "[S]\nA=1\n");
    IniFile(path).writeString("S", "B", "2");
    EXPECT_EQ(readBytes(path), QByteArray("[S]\nA=1\nB=2\n"));
}

TEST_F(IniFileTest, EveryCallSeesTheFileAsItIsNow) {
    IniFile ini(path);
    writeBytes(path, "[S]\r\nA=1\r\n");
    EXPECT_EQ(ini.readInteger("S", "A", 0), 1);
    writeBytes(path, "[S]\r\nA=2\r\n");
    EXPECT_EQ(ini.readInteger("S", "A", 0), 2);
    // Written through a second object, so ini can only learn of the 5 from the file.
    IniFile(path).writeInteger("S", "A", 5);
    EXPECT_EQ(ini.readInteger("S", "A", 0), 5);
}

TEST_F(IniFileTest, DeleteKeyAndEraseSection) {
    writeBytes(path, "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    IniFile ini(path);
    ini.deleteKey("a", "X");
    ini.eraseSection("b");
    // Deleting from a section that does not exist is no error and leaves the file as it is.
    ini.deleteKey("none", "x");
    EXPECT_EQ(readBytes(path), QByteArray("[A]\r\ny=2\r\n"));
}

TEST_F(IniFileTest, AnEntryThatWouldSplitALineIsRefusedAndChangesNothing) {
    const QByteArray before = "[S]\r\nA=1\r\n";
    writeBytes(path, before);
    IniFile ini(path);
    // Written as is, this value would start a new section. The "=" in the next key would be taken
    // as the separator, and the "]" in the section name would close the header early.
    EXPECT_THROW(ini.writeString("S", "A", "1\r\n[General]\r\nWebServerActive=1"), IniFileError);
    EXPECT_THROW(ini.writeString("S", "B=C", "1"), IniFileError);
    EXPECT_THROW(ini.writeString("S]x", "B", "1"), IniFileError);
    EXPECT_THROW(ini.writeString("S", "", "1"), IniFileError);
    EXPECT_EQ(readBytes(path), before);
}

TEST_F(IniFileTest, AFailedWriteThrows) {
    // the folder the file should be in is a plain file
    writeBytes(dir.filePath("bloqueado"), "x");
    IniFile blocked(dir.filePath("bloqueado/Zav.ini"));
    EXPECT_THROW(blocked.writeString("S", "A", "1"), IniFileError);

    // the file's name is taken by a folder
    ASSERT_TRUE(QDir().mkpath(path));
    IniFile ini(path);
    // Caught by hand because the message has to be examined: it must name the file.
    try {
        ini.writeString("S", "A", "2");
        ADD_FAILURE() << "no error";
    } catch (const IniFileError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    // The failed write must not have removed or replaced the folder.
    EXPECT_TRUE(QFileInfo(path).isDir());
}
