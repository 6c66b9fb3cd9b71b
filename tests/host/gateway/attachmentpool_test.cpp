#include "host/gateway/attachmentpool.h"
#include "platform/firebird/databaseerror.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace varnelo;
using namespace varnelo::gateway;

namespace {

QString env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v)
        throw std::runtime_error(std::string("missing ") + name);
    return QString::fromLocal8Bit(v);
}

} // namespace

TEST(AttachmentPool, ReusesOnlyForTheSameCredentials) {
    const QString user = env("VARNELO_FB_USER"), password = env("VARNELO_FB_PASSWORD");
    const QString db = env("VARNELO_FB_HOST") + u':' + env("VARNELO_FB_DATA") + "/pool-" +
                       QUuid::createUuid().toString(QUuid::Id128).left(12) + ".fdb";
    {
        firebird::Attachment a;
        a.create(db, user, password);
    }
    AttachmentPool pool;
    auto a = pool.acquire(db, user, password, {});
    firebird::Attachment* first = a.get();
    pool.release(db, user, password, std::move(a));
    EXPECT_EQ(pool.idleCount(), 1u);

    // Another password never gets the idle attachment: the server is asked and refuses.
    EXPECT_THROW(pool.acquire(db, user, password + "x", {}), firebird::DatabaseError);
    EXPECT_EQ(pool.idleCount(), 1u);

    auto b = pool.acquire(db, user.toLower(), password, {});
    EXPECT_EQ(b.get(), first);
    EXPECT_EQ(pool.idleCount(), 0u);
    b->dropDatabase();
    pool.release(db, user, password, std::move(b)); // a detached attachment is not kept
    EXPECT_EQ(pool.idleCount(), 0u);
}
