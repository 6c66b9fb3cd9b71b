/*
 * Tests the combo box that lists centres from a dataset and switches a database connection when
 * the user picks one. LoadItems fills the list and positions the table without touching the
 * connection; a key press then looks the centre up in the table, reconnects and emits
 * centreSelected. The fixture gives it a table with two working centres and one whose database is
 * absent, and collects errors through a guard.
 */
#include "platform/dataset/tclientdataset.h"
#include "platform/ui/scriptedprompts.h"
#include "src/db/tinfoibdatabase.h"
#include "src/inbox/tinfocddbcombobox.h"
#include "tests/support/moduleenvironment.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using varnelo::dataset::TClientDataSet;
using varnelo::inbox::TInfoCDDBComboBox;

namespace {

// A centre table like the host's "seg07.data": name and database per row.
std::unique_ptr<TClientDataSet> centreTable(const QList<QPair<QString, QString>>& rows) {
    // The fields must be defined before createDataSet builds the table from them. The caller owns
    // the result; the combo is handed a plain pointer, so the table has to outlive it.
    auto t = std::make_unique<TClientDataSet>();
    t->addField("NOME", varnelo::dataset::ftString, 30);
    t->addField("DB", varnelo::dataset::ftString, 255);
    t->createDataSet();
    for (const auto& [nome, db] : rows) {
        t->append();
        t->fieldByName("NOME")->setAsString(nome);
        t->fieldByName("DB")->setAsString(db);
        t->post();
    }
    return t;
}

QStringList entries(const QComboBox& c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}

} // namespace

TEST(TInfoCDDBComboBox, LoadItemsSelectsTheDefaultOrTheFirst) {
    varnelo::test::widgetApp();
    auto table = centreTable({{"ARAPIRACA", "a.fdb"}, {"VELDRA", "v.fdb"}, {"CORVALE", "c.fdb"}});
    struct Case {
        const char* name;
        QString defaultName;
        QString selected;
    };
    // The default is matched without regard to case, and the combo shows the table's spelling:
    // "corvale" selects "CORVALE". An unknown or empty name falls back to the first row.
    const Case cases[] = {
        {"exact", "VELDRA", "VELDRA"},
        {"other case", "corvale", "CORVALE"},
        {"not among the centres", "NENHUM", "ARAPIRACA"},
        {"empty", "", "ARAPIRACA"},
    };
    // The table is shared by the cases, so LoadItems must move it each time: "other case" leaves
    // it on the last row and the next case expects the first.
    for (const Case& c : cases) {
        TInfoCDDBComboBox combo;
        EXPECT_FALSE(combo.isEditable());
        EXPECT_EQ(combo.DescFieldName(), QStringLiteral("NOME"));
        EXPECT_EQ(combo.DBFieldName(), QStringLiteral("DB"));
        combo.setCDDataSet(table.get());
        combo.LoadItems(c.defaultName);
        EXPECT_EQ(entries(combo), (QStringList{"ARAPIRACA", "VELDRA", "CORVALE"})) << c.name;
        EXPECT_EQ(combo.currentText(), c.selected) << c.name;
        EXPECT_EQ(table->fieldByName("NOME")->asString(), c.selected) << c.name; // table positioned
    }

    // With no table set, LoadItems still clears the old entries, so "velho" does not remain.
    TInfoCDDBComboBox noTable;
    noTable.addItem("velho");
    noTable.LoadItems("VELDRA");
    EXPECT_EQ(noTable.count(), 0);
}

class TInfoCDDBComboBoxOnDemo : public varnelo::test::DemoFixture {
protected:
    void SetUp() override {
        DemoFixture::SetUp();
        if (HasFatalFailure())
            return;
        const auto& c = env->demo().centres;
        table = centreTable(
            {{c[0].name, c[0].database}, {c[1].name, c[1].database}, {"SEM BANCO", env->path("nada/x.fdb")}});
        connection.setDatabaseName(c[0].database);
        connection.setLogin(env->demo().user, env->demo().password);
        connection.setConnected(true);
        combo.setCDDataSet(table.get());
        combo.setInfoIBDatabase(&connection);
        combo.setPrompts(&prompts);
        // The combo runs its reaction through this guard. An exception, such as a failed connect,
        // is kept as text here instead of escaping through Qt's event handling.
        combo.setGuard([this](const std::function<void()>& f) {
            try {
                f();
            } catch (const std::exception& e) {
                errors << QString::fromUtf8(e.what());
            }
        });
        combo.LoadItems(c[0].name);
        combo.show();
    }

    // Members are destroyed in reverse order, so the combo goes before the prompts, connection and
    // table it points to.
    std::unique_ptr<TClientDataSet> table;
    varnelo::db::TInfoIBDatabase connection;
    varnelo::ui::ScriptedPrompts prompts;
    TInfoCDDBComboBox combo;
    QStringList errors;
};

TEST_F(TInfoCDDBComboBoxOnDemo, LoadingLeavesTheConnectionAlone) {
    EXPECT_EQ(connection.DatabaseName(), env->demo().centres[0].database);
    EXPECT_TRUE(connection.Connected());
}

TEST_F(TInfoCDDBComboBoxOnDemo, ChoosingACentreSwitchesTheConnectionThenReacts) {
    QSignalSpy reacted(&combo, &TInfoCDDBComboBox::centreSelected);
    QTest::keyClick(&combo, Qt::Key_Down); // the user picks the next centre
    EXPECT_EQ(combo.currentText(), env->demo().centres[1].name);
    EXPECT_EQ(connection.DatabaseName(), env->demo().centres[1].database);
    EXPECT_TRUE(connection.Connected());
    // The login survives the switch; only the database name changes.
    EXPECT_EQ(connection.Params(),
              (QStringList{"user_name=" + env->demo().user, "password=" + env->demo().password}));
    EXPECT_EQ(reacted.count(), 1);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TInfoCDDBComboBoxOnDemo, ACentreGoneFromTheTableIsNotFound) {
    QSignalSpy reacted(&combo, &TInfoCDDBComboBox::centreSelected);
    // deleteRecord removes the current row, so locate must come first. The combo keeps the entry
    // it loaded earlier, which is how a centre can be chosen that the table no longer has.
    ASSERT_TRUE(table->locate("NOME", env->demo().centres[1].name));
    table->deleteRecord();
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(prompts.informations(), QStringList{"CD não encontrado"});
    EXPECT_EQ(reacted.count(), 0);
    // The lookup fails before the connection is touched, so the old centre stays open.
    EXPECT_EQ(connection.DatabaseName(), env->demo().centres[0].database);
    EXPECT_TRUE(connection.Connected());
}

TEST_F(TInfoCDDBComboBoxOnDemo, AFailedConnectIsReportedAndLeavesTheConnectionClosed) {
    QSignalSpy reacted(&combo, &TInfoCDDBComboBox::centreSelected);
    // Selecting from code is not a user choice: it emits no centreSelected, and only moves to row
    // 1 so that the next Down reaches row 2.
    combo.setCurrentIndex(1);
    QTest::keyClick(&combo, Qt::Key_Down); // "SEM BANCO": its database does not exist
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(reacted.count(), 0);
    EXPECT_FALSE(connection.Connected());
    // The new database name stays set after the failure; the combo does not go back to the
    // previous centre.
    EXPECT_EQ(connection.DatabaseName(), env->path("nada/x.fdb"));
}
