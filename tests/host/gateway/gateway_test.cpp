// The gateway as a person starts it: the real varnelo-gateway program with a settings file, on a
// free loopback port, in front of the private Firebird server.

#include "gatewayprogram.h"
#include "platform/dataset/tclientdataset.h"

#include <zlib.h>

using namespace varnelo;
using namespace gwtest;

namespace {

// Unpacks a zlib stream. The compressed data does not say how long its content is, so a fixed 64
// MiB buffer is offered: `size` goes in as the capacity and comes back as the real length. Damaged
// input, or content over 64 MiB, gives an empty array.
QByteArray inflate(const QByteArray& z) {
    QByteArray out(64 * 1024 * 1024, '\0');
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(z.constData()),
                   uLong(z.size())) != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

} // namespace

TEST_F(GatewayProgram, AnswersPlainAndCompressedSelectsAndWrites) {
    const QString base = start();
    auto r = sql(base, "false", "select id, s from t order by id");
    ASSERT_EQ(r.status, 200);
    dataset::TClientDataSet ds;
    ds.loadFromBuffer(r.body);
    EXPECT_EQ(ds.recordCount(), 2);
    // A freshly loaded dataset stands on its first row, and the order by makes that id 1.
    EXPECT_EQ(ds.fieldByName("S")->asString(), "um");

    r = sql(base, "true", "select id, s from t order by id");
    ASSERT_EQ(r.status, 200);
    dataset::TClientDataSet dz;
    dz.loadFromBuffer(inflate(r.body));
    EXPECT_EQ(dz.recordCount(), 2);

    r = sql(base, "false", "insert into t values (3, 'três')");
    EXPECT_EQ(r.status, 200);
    // Failed statements come back with status 200 too, so the empty body is what shows that the
    // insert worked.
    EXPECT_TRUE(r.body.isEmpty());
    // Committed on its own: visible to a new request.
    r = sql(base, "false", "select count(*) from t");
    dataset::TClientDataSet dc;
    dc.loadFromBuffer(r.body);
    // The two rows from createDatabase() plus the one inserted above.
    EXPECT_EQ(dc.fields(0)->asInteger(), 3);
}

TEST_F(GatewayProgram, LoginAnswersTrueOrFalse) {
    const QString base = start();
    const auto login = [&](const QString& db, const QString& pw) {
        return http
            .postForm(base + "/izavwebserver.dll/login",
                      {{"db", db.toUtf8()}, {"u", user.toUtf8()}, {"p", pw.toUtf8()}})
            .body;
    };
    EXPECT_EQ(login("veldra", password), "true");
    EXPECT_EQ(login("veldra", password + "x"), "false");
    // Only veldra is listed under [databases]; an unlisted name gets the same plain "false" as a
    // wrong password.
    EXPECT_EQ(login("unknown", password), "false");
    // stderrText is filled by stop() or log(), so the checks below need this call first.
    stop();
    // Nothing in the log carries the password.
    EXPECT_FALSE(stderrText.contains(password)) << stderrText.toStdString();
    // Shows that the log was really captured; with an empty one the password check above would
    // pass for nothing.
    EXPECT_TRUE(stderrText.contains("/login")) << stderrText.toStdString();
}

TEST_F(GatewayProgram, MalformedRequestsGetTheErrorPageAndServingGoesOn) {
    const QString base = start("max_request_bytes = 4096");
    struct Row {
        const char* name;
        QString path;
        QByteArray body;
        QByteArray type;
        int status;
    };
    // Bodies are posted exactly as written. "q=+" decodes to a single blank, which counts as no
    // statement, and 8192 bytes is twice the cap set above. Broken percent escapes are no reason
    // for a 400: that request fails later and so gets the error page with status 200.
    const Row rows[] = {
        {"missing fields", "/izavwebserver.dll/sql", "z=false&db=veldra", "application/x-www-form-urlencoded",
         400},
        {"not a form", "/izavwebserver.dll/sql", "{\"q\":1}", "application/json", 400},
        {"bad z", "/izavwebserver.dll/sql", "z=maybe&db=veldra&u=a&p=b&q=select+1+from+rdb%24database",
         "application/x-www-form-urlencoded", 400},
        {"empty statement", "/izavwebserver.dll/sql", "z=false&db=veldra&u=a&p=b&q=+",
         "application/x-www-form-urlencoded", 400},
        {"unknown route", "/other/sql", "z=false", "application/x-www-form-urlencoded", 404},
        {"too large", "/izavwebserver.dll/sql", QByteArray(8192, 'a'), "application/x-www-form-urlencoded",
         413},
        {"broken escapes", "/izavwebserver.dll/sql", "z=false&db=%zz&u=%&p=%4&q=%",
         "application/x-www-form-urlencoded", 200},
    };
    for (const Row& r : rows) {
        const auto res = http.post(base + r.path, r.body, r.type);
        EXPECT_EQ(res.status, r.status) << r.name;
        EXPECT_TRUE(res.body.contains(kTitle)) << r.name << ": " << res.body.toStdString();
    }
    // Still serving.
    const auto ok = sql(base, "false", "select id from t");
    EXPECT_EQ(ok.status, 200);
    EXPECT_FALSE(ok.body.contains(kTitle));
}

TEST_F(GatewayProgram, StatementErrorsAndCapsComeBackAsTheErrorPage) {
    const QString base = start("max_rows = 1\nstatement_timeout_ms = 700");
    struct Row {
        const char* name;
        QString q;
        QString pw;
        QByteArray expected;
    };
    // An empty password makes sql() use the fixture's own. Firebird folds unquoted names to upper
    // case, hence NAO_EXISTE. Table t holds two rows against max_rows = 1, and the billion-step
    // loop cannot end within 700 ms.
    const Row rows[] = {
        {"unknown table", "select * from nao_existe", {}, "NAO_EXISTE"},
        {"wrong password", "select id from t", password + "x", "Your user name and password are not defined"},
        {"more rows than allowed", "select id from t", {}, "1"},
        {"too long",
         "execute block as declare i bigint = 0; begin while (i < 1000000000) do i = i + 1; end",
         {},
         "cancel"},
    };
    for (const Row& r : rows) {
        const auto res = sql(base, "false", r.q, r.pw);
        EXPECT_EQ(res.status, 200) << r.name;
        EXPECT_TRUE(res.body.contains(kTitle)) << r.name;
        EXPECT_TRUE(res.body.contains(r.expected)) << r.name << ": " << res.body.toStdString();
    }
}

TEST_F(GatewayProgram, WorksBehindAPrefix) {
    const QString base = start("prefix = /zav");
    // The printed URL already includes the prefix, so sql() posts below it unchanged.
    EXPECT_TRUE(base.endsWith("/zav")) << base.toStdString();
    const auto res = sql(base, "false", "select id from t");
    EXPECT_EQ(res.status, 200);
    EXPECT_FALSE(res.body.contains(kTitle));
    // Cutting the 4 characters of "/zav" leaves the bare host and port. The empty form would earn
    // a 400 on a known route, so 404 shows that the path was refused first.
    EXPECT_EQ(http.postForm(base.left(base.size() - 4) + "/izavwebserver.dll/sql", {}).status, 404);
}
