// A request is never served on credentials the server would refuse now: a pooled login is trusted
// for a short lifetime only, and a dropped or deactivated user is refused at the next request.
// Idle pooled attachments are really closed on the server.

#include "gatewayprogram.h"

#include <thread>

using namespace varnelo;
using namespace gwtest;

namespace {

class GatewayUsers : public GatewayProgram {
protected:
    void SetUp() override {
        GatewayProgram::SetUp();
        name = "GW_" + QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper();
        admin("create user " + name + " password 'primeira'");
        admin("grant select on t to " + name);
    }
    void TearDown() override {
        try {
            admin("drop user " + name);
        } catch (...) {
        }
        GatewayProgram::TearDown();
    }
    void admin(const QString& q) {
        firebird::Attachment att;
        att.attach(database, user, password);
        att.executeImmediate(q);
    }
    bool served(const QString& base, const QString& pw) {
        const auto r = sql(base, "false", "select s from t where id = 1", pw, name);
        return r.status == 200 && !r.body.contains(kTitle) && r.body.contains("um");
    }
    bool loginOk(const QString& base, const QString& pw) {
        return http.postForm(base + "/izavwebserver.dll/login",
                             {{"db", "veldra"}, {"u", name.toUtf8()}, {"p", pw.toUtf8()}})
                   .body == "true";
    }
    QString name;
};

} // namespace

TEST_F(GatewayUsers, AChangedPasswordIsRefusedOnceTheLoginLifetimeIsOver) {
    const QString base = start("attachment_lifetime_s = 2");
    ASSERT_TRUE(served(base, "primeira"));
    admin("alter user " + name + " password 'segunda'");
    EXPECT_FALSE(loginOk(base, "primeira"));
    EXPECT_TRUE(loginOk(base, "segunda"));
    // Kept busy the whole time, so an idle limit cannot be what ends the old login.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    while (std::chrono::steady_clock::now() < until) {
        served(base, "primeira");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(served(base, "primeira"));
    EXPECT_TRUE(served(base, "segunda"));
}

TEST_F(GatewayUsers, ADroppedOrDeactivatedUserIsRefusedAtTheNextRequest) {
    // The user is looked up at every request here; by default once a second.
    const QString base = start("attachment_lifetime_s = 600\nattachment_idle_s = 600\nuser_check_ms = 0");
    ASSERT_TRUE(served(base, "primeira"));
    ASSERT_TRUE(served(base, "primeira")); // now from the pool
    admin("alter user " + name + " inactive");
    EXPECT_FALSE(served(base, "primeira"));
    admin("alter user " + name + " active");
    EXPECT_TRUE(served(base, "primeira"));
    ASSERT_TRUE(served(base, "primeira"));
    admin("drop user " + name);
    const auto r = sql(base, "false", "select s from t where id = 1", "primeira", name);
    EXPECT_TRUE(r.body.contains(kTitle));
    EXPECT_TRUE(r.body.contains("Your user name and password are not defined")) << r.body.toStdString();
}

TEST_F(GatewayUsers, WithTheDefaultLookUpADroppedUserIsRefusedWithinASecond) {
    const QString base = start("attachment_lifetime_s = 600\nattachment_idle_s = 600");
    ASSERT_TRUE(served(base, "primeira"));
    ASSERT_TRUE(served(base, "primeira"));
    admin("drop user " + name);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_FALSE(served(base, "primeira"));
}

TEST_F(GatewayProgram, IdlePooledAttachmentsAreClosedOnTheServer) {
    const QString base = start("attachment_idle_s = 1\nattachment_lifetime_s = 600");
    const QString others =
        "select count(*) from mon$attachments where mon$attachment_id <> current_connection "
        "and mon$system_flag = 0";
    ASSERT_EQ(sql(base, "false", "select id from t").status, 200);
    EXPECT_EQ(scalar(others).toInt(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    EXPECT_EQ(scalar(others).toInt(), 0);
}
