/*
 * Checks the per-user store that stands in for registry keys with ini files. Each test points an
 * environment variable at a temporary folder, so the real user settings stay untouched. The last
 * test writes through one store object and reads through a second one on the same key, so values
 * have to pass between instances.
 */
#include "platform/win/userregistrystore.h"
#include "tests/support/envguard.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using varnelo::win::UserRegistryStore;

TEST(UserRegistryStore, LivesInTheConfiguredPerUserFolder) {
    QTemporaryDir base;
    EnvGuard reg("ZAV_USER_REGISTRY", base.path());
    // Each backslash starts a subfolder and the last part becomes the file name.
    EXPECT_EQ(UserRegistryStore::fileFor("Zav\\Config\\Grids"), base.path() + "/Zav/Config/Grids.ini");
    // a key path never climbs out of the store
    EXPECT_EQ(UserRegistryStore::fileFor("..\\..\\x"), base.path() + "/x.ini");
    // With no argument the store opens the key Zav\Config\Grids.
    UserRegistryStore store;
    EXPECT_EQ(store.fileName(), base.path() + "/Zav/Config/Grids.ini");
}

TEST(UserRegistryStore, WithoutTheSettingUsesTheUserConfigurationFolder) {
    QTemporaryDir config;
    EnvGuard reg("ZAV_USER_REGISTRY", std::nullopt);
    EnvGuard xdg("XDG_CONFIG_HOME", config.path());
    EXPECT_EQ(UserRegistryStore::baseFolder(), config.path() + "/zav-registry");
}

TEST(UserRegistryStore, ValuesOfSubkeys) {
    QTemporaryDir base;
    EnvGuard reg("ZAV_USER_REGISTRY", base.path());
    UserRegistryStore store;
    const QString grid = "ShowGridColumns.FormPrincipal.Grade1";
    EXPECT_FALSE(store.subkeyExists(grid));
    EXPECT_EQ(store.readString(grid, "PEDIDO", "1"), "1");
    EXPECT_TRUE(store.readBool(grid, "PEDIDO", true));

    store.writeString(grid, "PEDIDO", "0");
    store.writeBool(grid, "CLIENTE", true);
    store.writeInteger("Outra", "Largura", 120);
    // Opens the same file while store is still alive.
    UserRegistryStore again("Zav\\Config\\Grids");
    EXPECT_TRUE(again.subkeyExists("showgridcolumns.formprincipal.grade1"));
    // The default is true, so false can only come from the stored "0".
    EXPECT_FALSE(again.readBool(grid, "pedido", true));
    EXPECT_EQ(again.readString(grid, "CLIENTE", ""), "1");
    EXPECT_EQ(again.readInteger("outra", "LARGURA", 0), 120);
    // Names keep their written spelling and order; sorting would put CLIENTE first.
    EXPECT_EQ(again.valueNames(grid), (QStringList{"PEDIDO", "CLIENTE"}));

    again.deleteValue(grid, "PEDIDO");
    EXPECT_FALSE(store.valueExists(grid, "PEDIDO"));
    again.eraseSubkey(grid);
    EXPECT_FALSE(store.subkeyExists(grid));
    EXPECT_EQ(store.readInteger("Outra", "Largura", 0), 120);
}
