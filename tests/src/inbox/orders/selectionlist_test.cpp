#include "platform/ui/scriptedprompts.h"
#include "src/inbox/selectionlist.h"
#include "src/plugin/errorlog.h"
#include "tests/support/envguard.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using varnelo::inbox::SelectionList;

TEST(SelectionList, EntryLayout) {
    // "[" + CODDH in 20 + client in 10 zero-filled + order in 20 + ddmmyyyy + "]"
    const QString e = SelectionList::entry("ABC", 42, 1000001, QDate(2013, 5, 7));
    EXPECT_EQ(e, "[ABC                 00000000421000001             07052013]");
    EXPECT_EQ(e.size(), 60);
    // A CODDH longer than 20 characters keeps its first 20.
    EXPECT_EQ(SelectionList::entry("123456789012345678VEXTRA", 1, 2, QDate(2013, 5, 7)).mid(1, 20),
              "123456789012345678VE");
}

TEST(SelectionList, ToggleIsCaseInsensitiveAndConditionMatchesEveryEntry) {
    SelectionList list;
    list.toggle("abc", 1, 10, QDate(2024, 2, 29));
    list.toggle("O'X", 2, 20, QDate(2024, 3, 1));
    EXPECT_EQ(list.count(), 2);
    EXPECT_TRUE(list.isSelected("ABC", 1, 10, QDate(2024, 2, 29)));
    EXPECT_FALSE(list.isSelected("ABC", 1, 10, QDate(2024, 3, 1))); // another date is another entry
    list.toggle("ABC", 1, 10, QDate(2024, 2, 29));
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.condition(),
              "((pedidos_palm.codigo_cliente = 2 and pedidos_palm.pedido = '20' and "
              "substring(pedidos_palm.coddh from 1 for 20) = 'O''X' and pedidos_palm.data = '03/01/2024'))");
    list.clear();
    EXPECT_TRUE(list.condition().isEmpty());
}

TEST(SelectionList, StartUpAsksToClearAndWritesTheFileBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("CAIXAENTRADA.selist");
    varnelo::ui::ScriptedPrompts prompts;
    {
        SelectionList list;
        list.setFilePath(path);
        list.load(prompts); // no file: no question, an empty file
        EXPECT_TRUE(prompts.shown().empty());
        EXPECT_TRUE(QFile::exists(path));
        list.toggle("A", 1, 1, QDate(2024, 1, 2), true);
        list.toggle("B", 2, 2, QDate(2024, 1, 3), false); // memory only
    }
    struct Case {
        const char* name;
        bool clear;
        int left;
    } cases[] = {{"No keeps the entries", false, 1}, {"Yes clears them", true, 0}};
    for (const Case& c : cases) {
        prompts.clear();
        c.clear ? prompts.answerYes() : prompts.answerNo();
        SelectionList list;
        list.setFilePath(path);
        list.load(prompts);
        ASSERT_EQ(prompts.shown().size(), 1u) << c.name;
        EXPECT_EQ(prompts.shown()[0].text, "Há uma lista selecionada. Deseja limpar?");
        EXPECT_EQ(list.count(), c.left) << c.name;
        SelectionList again;
        again.setFilePath(path);
        varnelo::ui::ScriptedPrompts quiet;
        again.load(quiet);
        EXPECT_EQ(quiet.shown().size(), std::size_t(c.left)) << c.name; // asked again only with entries
    }
}

// The file is code page 1252 text: a line with € (0x80) and Š (0x8A) reads back as those
// characters, and the entries the module writes keep them byte for byte.
TEST(SelectionList, FileIsCodePage1252) {
    QTemporaryDir dir;
    const QString path = dir.filePath("CAIXAENTRADA.selist");
    const QByteArray written = "[AB\x80\x8a                00000000011000001             07052013]\r\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(written);
    }
    varnelo::ui::ScriptedPrompts prompts;
    prompts.answerNo();
    SelectionList list;
    list.setFilePath(path);
    list.load(prompts);
    ASSERT_EQ(list.count(), 1);
    EXPECT_TRUE(list.isSelected(QString::fromUtf8("AB€Š"), 1, 1000001, QDate(2013, 5, 7)));
    EXPECT_TRUE(list.condition().contains(QString::fromUtf8("= 'AB€Š'")));
    list.toggle(QString::fromUtf8("Š€"), 2, 2, QDate(2013, 5, 8), true);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray back = f.readAll();
    EXPECT_TRUE(back.startsWith(written));
    EXPECT_TRUE(back.contains("\r\n[\x8a\x80 "));
}

// A host installed in a folder the user cannot write in: the selection file and the error log go
// to the user's data folder, and are read from there at the next start; a writable host folder
// keeps them beside the program.
TEST(SelectionList, ReadOnlyHostFolderMovesTheFilesToTheUsersDataFolder) {
    QTemporaryDir dir;
    EnvGuard dataHome("XDG_DATA_HOME", dir.filePath("data"));
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(userData.startsWith(dir.filePath("data"))) << userData.toStdString();
    QDir().mkpath(dir.filePath("writable"));
    QDir().mkpath(dir.filePath("readonly"));
    QFile::setPermissions(dir.filePath("readonly"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        QFile blocker(dir.filePath("file")); // a file where the folder would be: nobody writes under it
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* name;
        QString host;
        QString expectedFolder;
    };
    QList<Case> cases = {{"writable", dir.filePath("writable"), dir.filePath("writable")},
                         {"under a file", dir.filePath("file/bin"), userData}};
    if (geteuid() != 0) // permission bits do not bind the superuser
        cases.append({"read-only", dir.filePath("readonly"), userData});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvGuard host("ZAV_HOST_DIR", c.host);
        QFile::remove(userData + "/CAIXAENTRADA.selist");
        varnelo::ui::ScriptedPrompts prompts;
        {
            SelectionList list;
            EXPECT_EQ(list.filePath(), c.expectedFolder + "/CAIXAENTRADA.selist");
            ASSERT_NO_THROW(list.load(prompts));
            ASSERT_NO_THROW(list.toggle("A", 1, 1, QDate(2024, 1, 2), true));
        }
        SelectionList next; // the next start finds the entry and asks
        prompts.answerNo();
        next.load(prompts);
        EXPECT_EQ(next.count(), 1);

        EXPECT_EQ(varnelo::plugin::errorLogPath(), c.expectedFolder + "/ZavError.log");
        varnelo::plugin::WriteErrorLog("falha " + QString(c.name), "Error", "", "Caixa de Entrada");
        QFile log(c.expectedFolder + "/ZavError.log");
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains(("falha " + QString(c.name)).toLatin1()));
    }
    QFile::setPermissions(dir.filePath("readonly"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
