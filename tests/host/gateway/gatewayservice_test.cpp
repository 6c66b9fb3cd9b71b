// The gateway as an operator sees it: one log line per refused request with the client's address,
// a start-up URL that can be pasted, IPv6, and a statement cancelled when its client goes away.

#include "gatewayprogram.h"

#include <QElapsedTimer>
#include <thread>

using namespace varnelo;
using namespace gwtest;

TEST_F(GatewayProgram, EachRefusalIsLoggedOnceWithThePeer) {
    const QString base = start();
    const struct {
        QByteArray body;
        const char* status;
    } rows[] = {{"z=false&db=veldra", "status=400"}, {"q=%00", "status=400"}};
    for (const auto& r : rows) {
        RawClient c(port, "127.0.0.5");
        c.send(rawPost("/izavwebserver.dll/sql", r.body));
        c.receive();
    }
    RawClient c(port, "127.0.0.5");
    c.send(rawPost("/elsewhere", "x=1"));
    c.receive();
    stop();
    const QStringList lines = log().split('\n');
    EXPECT_EQ(lines.filter("peer=127.0.0.5").filter("status=400").size(), 2) << log().toStdString();
    EXPECT_EQ(lines.filter("peer=127.0.0.5").filter("status=404").size(), 1) << log().toStdString();
    EXPECT_EQ(lines.filter("peer=127.0.0.5").size(), 3) << log().toStdString();
}

TEST_F(GatewayProgram, ListensOnIPv6WithAUsableUrl) {
    const QString base = start({}, "bind = ::1\nport = 0");
    EXPECT_TRUE(QRegularExpression("^http://\\[::1\\]:\\d+$").match(base).hasMatch()) << base.toStdString();
    const auto r = sql(base, "false", "select id from t");
    EXPECT_EQ(r.status, 200);
    EXPECT_FALSE(r.body.contains(kTitle));
}

TEST_F(GatewayProgram, AStatementIsCancelledWhenItsClientGoesAway) {
    start();
    const QByteArray body =
        "z=false&db=veldra&u=" + user.toUtf8() + "&p=" + net::formEncode(password.toUtf8()) + "&q=" +
        net::formEncode("execute block as declare i bigint = 0; begin while (i < 10000000000) do "
                        "i = i + 1; end");
    QElapsedTimer t;
    t.start();
    {
        RawClient c(port);
        c.send(rawPost("/izavwebserver.dll/sql", body));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    } // closed while the statement runs
    while (!log().contains("client-gone") && t.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LT(t.elapsed(), 10000) << log().toStdString();
    EXPECT_TRUE(log().contains("client-gone"));
    // Nothing of it is left running on the server.
    const QVariant running = scalar("select count(*) from mon$statements where mon$state = 1 and "
                                    "mon$attachment_id <> current_connection");
    EXPECT_EQ(running.toInt(), 0);
}
