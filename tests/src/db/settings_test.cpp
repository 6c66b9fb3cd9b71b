/*
 * Checks how a database component takes its multi-tier settings from an ini source and how it
 * behaves before a request is sent. LoadRegProps copies the file's entries over the component's
 * properties, unless that is switched off, and the connection calls then act on the result. No
 * server runs here: the tests that open the database use a URL with nothing behind it, so opening
 * has to stay local.
 */
#include "dbtestsupport.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibtransaction.h"

using namespace varnelo::db;
using dbtest::SettingsFile;

TEST(LoadRegProps, ReadsTheGeneralSection) {
    SettingsFile ini;
    ini.write("WebServerActive=1\r\nWebServerShowWait=1\r\nURLBase=http://127.0.0.1:1\r\nProxyEnabled=1\r\n"
              "ProxyHost=proxy.local\r\nProxyPorta=3128\r\nProxyUsuario=ana\r\nProxySenha=s3gredo");
    TInfoIBDatabase db;
    db.setHostSettings(ini.source());
    db.InfoMultiTierProps().WebServer = "outro.dll";
    db.InfoMultiTierProps().Compressed = true;
    db.LoadRegProps();
    const TInfoMultiTierProps& p = db.InfoMultiTierProps();
    EXPECT_TRUE(p.Active);
    EXPECT_TRUE(p.ShowWait);
    EXPECT_EQ(p.URL, "http://127.0.0.1:1");
    EXPECT_TRUE(p.UseProxy);
    EXPECT_EQ(p.ProxyHost, "proxy.local");
    EXPECT_EQ(p.ProxyPort, 3128);
    EXPECT_EQ(p.ProxyUser, "ana");
    EXPECT_EQ(p.ProxyPass, "s3gredo");
    // Not in the file: the component's values stay.
    EXPECT_EQ(p.WebServer, "outro.dll");
    // Not set by this test either: this is the component's own default.
    EXPECT_EQ(p.AltWebServer, "zavwebserver.exe");
    EXPECT_TRUE(p.Compressed);
}

TEST(LoadRegProps, MissingFileGivesDirectModeDefaults) {
    SettingsFile ini; // never written
    TInfoIBDatabase db;
    db.setHostSettings(ini.source());
    // Unlike WebServer and Compressed in the test above, Active and URL do not keep their values
    // when the file has no entry for them: the load puts them back to false and empty.
    db.InfoMultiTierProps().Active = true; // designed for multi-tier
    db.InfoMultiTierProps().URL = "http://x";
    db.LoadRegProps();
    EXPECT_FALSE(db.InfoMultiTierProps().Active);
    EXPECT_EQ(db.InfoMultiTierProps().URL, "");
    EXPECT_EQ(db.InfoMultiTierProps().ProxyPort, 0);
}

TEST(LoadRegProps, OffWhenUseRegPropsIsFalse) {
    SettingsFile ini;
    ini.write("WebServerActive=1");
    TInfoIBDatabase db;
    db.setHostSettings(ini.source());
    // The file asks for multi-tier mode, but with this off the load leaves Active at its default
    // of false.
    db.setUseRegProps(false);
    db.LoadRegProps();
    EXPECT_FALSE(db.InfoMultiTierProps().Active);
}

TEST(MultiTierConnect, WithoutAlwaysConnectedSendsNothingAndReadsConnected) {
    SettingsFile ini;
    // Nothing listens on port 1: a request would fail.
    ini.write("WebServerActive=1\r\nURLBase=http://127.0.0.1:1");
    dbtest::RecordingHooks hooks;
    TInfoIBDatabase db;
    db.setHostSettings(ini.source());
    db.setUiHooks(&hooks);
    db.setDatabaseName("veldra");
    db.setConnected(true);
    EXPECT_TRUE(db.Connected());
    EXPECT_TRUE(hooks.events.isEmpty());

    // A transaction never becomes active in multi-tier mode, and says so without an error.
    TInfoIBTransaction tr(&db);
    EXPECT_NO_THROW(tr.setActive(true));
    EXPECT_FALSE(tr.Active());
    EXPECT_NO_THROW(tr.StartWork());
    EXPECT_FALSE(tr.Active());
    EXPECT_NO_THROW(tr.CommitWork());

    db.setConnected(false);
    EXPECT_FALSE(db.Connected());
}

TEST(Connection, DatabaseNameChangesOnlyWhenDisconnected) {
    SettingsFile ini;
    ini.write("WebServerActive=1\r\nURLBase=http://127.0.0.1:1");
    TInfoIBDatabase db;
    db.setHostSettings(ini.source());
    db.setDatabaseName("a");
    db.open();
    // The refusal depends on the open state alone, since open() has contacted no server in this
    // mode.
    EXPECT_THROW(db.setDatabaseName("b"), varnelo::Error);
    db.close();
    db.setDatabaseName("b");
    EXPECT_EQ(db.DatabaseName(), "b");
}

TEST(Connection, ParamsLines) {
    TInfoIBDatabase db;
    // A line is split at its first =, so the password here is a=b and not a.
    db.setParams({"user_name=SYSDBA", "password=a=b"});
    EXPECT_EQ(db.paramValue("USER_NAME"), "SYSDBA");
    EXPECT_EQ(db.paramValue("password"), "a=b");
    // Replaces both entries in place instead of appending, so the list still has two lines.
    db.setLogin("ANA", "x");
    EXPECT_EQ(db.Params(), QStringList({"user_name=ANA", "password=x"}));
}
