#include "host/gateway/attachmentpool.h"
#include "platform/firebird/databaseerror.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"

#include <QUuid>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using namespace varnelo;
using namespace varnelo::gateway;

namespace {

QString env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v)
        throw std::runtime_error(std::string("missing ") + name);
    return QString::fromLocal8Bit(v);
}

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        user = env("VARNELO_FB_USER");
        password = env("VARNELO_FB_PASSWORD");
        db = env("VARNELO_FB_HOST") + u':' + env("VARNELO_FB_DATA") + "/pool-" +
             QUuid::createUuid().toString(QUuid::Id128).left(12) + ".fdb";
        firebird::Attachment a;
        a.create(db, user, password);
    }
    void TearDown() override {
        try {
            firebird::Attachment a;
            a.attach(db, user, password);
            a.dropDatabase();
        } catch (...) {
        }
    }
    // User attachments to the database other than the one asking, as the server counts them.
    int otherAttachments() {
        firebird::Attachment a;
        a.attach(db, user, password);
        firebird::Transaction tr(a);
        tr.start();
        firebird::Statement st(
            tr,
            "select count(*) from mon$attachments where mon$attachment_id <> current_connection "
            "and mon$system_flag = 0",
            false);
        st.openCursor();
        st.fetch();
        const int n = st.value(0).toInt();
        st.closeCursor();
        tr.commit();
        return n;
    }
    QString user, password, db;
};

} // namespace

TEST_F(PoolTest, ReusesOnlyForTheSameCredentials) {
    AttachmentPool pool;
    auto a = pool.acquire(db, user, password, {});
    EXPECT_FALSE(a.reused);
    firebird::Attachment* first = a.attachment.get();
    pool.release(db, user, password, std::move(a));
    EXPECT_EQ(pool.idleCount(), 1u);

    // Another password never gets the idle attachment: the server is asked and refuses.
    EXPECT_THROW(pool.acquire(db, user, password + "x", {}), firebird::DatabaseError);
    EXPECT_EQ(pool.idleCount(), 1u);

    auto b = pool.acquire(db, user.toLower(), password, {});
    EXPECT_EQ(b.attachment.get(), first);
    EXPECT_TRUE(b.reused);
    EXPECT_EQ(pool.idleCount(), 0u);
    b.attachment->detach();
    pool.release(db, user, password, std::move(b)); // a detached attachment is not kept
    EXPECT_EQ(pool.idleCount(), 0u);
}

TEST_F(PoolTest, IdleLimitAndLifetimeCloseAttachmentsOnTheServer) {
    {
        // Idle limit: closed by expire() without any further request.
        AttachmentPool pool(16, std::chrono::seconds(1), std::chrono::seconds(60));
        pool.release(db, user, password, pool.acquire(db, user, password, {}));
        EXPECT_EQ(otherAttachments(), 1);
        EXPECT_EQ(pool.expire(), 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        EXPECT_EQ(pool.expire(), 1u);
        EXPECT_EQ(pool.idleCount(), 0u);
        EXPECT_EQ(otherAttachments(), 0);
    }
    {
        // Lifetime: counted from the login, not from the last use, so reuse does not extend it.
        AttachmentPool pool(16, std::chrono::seconds(60), std::chrono::seconds(2));
        auto a = pool.acquire(db, user, password, {});
        firebird::Attachment* first = a.attachment.get();
        pool.release(db, user, password, std::move(a));
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        auto b = pool.acquire(db, user, password, {});
        EXPECT_EQ(b.attachment.get(), first);
        pool.release(db, user, password, std::move(b));
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        auto c = pool.acquire(db, user, password, {});
        EXPECT_FALSE(c.reused);
        pool.release(db, user, password, std::move(c));
        EXPECT_EQ(otherAttachments(), 1);
    }
}

TEST_F(PoolTest, ABurstOnAnEmptyPoolIsServedAndARefusedLoginFreesItsTurn) {
    AttachmentPool pool;
    constexpr int kRequests = 6;
    std::atomic<int> served{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kRequests; ++i)
        threads.emplace_back([&] {
            auto l = pool.acquire(db, user, password, {});
            ++served;
            pool.release(db, user, password, std::move(l));
        });
    for (auto& t : threads)
        t.join();
    // Every request is served. How many logged in depends on when the first login's attachment
    // comes back relative to the waiters waking up, so it is not asserted.
    EXPECT_EQ(served.load(), kRequests);

    // A refused login frees its turn: the next attempt is refused by the server, not kept waiting.
    for (int i = 0; i < 2; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_THROW(pool.acquire(db, user, password + "x", {}), firebird::DatabaseError);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, AttachmentPool::kLoginWait);
    }
}

TEST_F(PoolTest, ALoginIsRenewedInTheBackgroundBeforeItsLifetimeEnds) {
    AttachmentPool pool(16, std::chrono::seconds(60), std::chrono::seconds(3));
    auto a = pool.acquire(db, user, password, {});
    firebird::Attachment* first = a.attachment.get();
    pool.release(db, user, password, std::move(a));
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    // Past two thirds: still served by the old login, which a new one replaces meanwhile.
    auto b = pool.acquire(db, user, password, {});
    EXPECT_EQ(b.attachment.get(), first);
    EXPECT_TRUE(b.retire);
    pool.release(db, user, password, std::move(b));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (pool.idleCount() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(otherAttachments(), 1); // the old one was closed on the server
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // Past the old login's lifetime, a request finds the renewed one.
    auto c = pool.acquire(db, user, password, {});
    EXPECT_TRUE(c.reused);
    EXPECT_FALSE(c.retire);
    pool.release(db, user, password, std::move(c));
}
