// What a request says is what runs: form fields from the body only, split the standard way, no NUL,
// no field twice; a statement of real size within the configured body limit.

#include "gatewayprogram.h"
#include "platform/dataset/tclientdataset.h"

using namespace varnelo;
using namespace gwtest;

TEST_F(GatewayProgram, FormFieldsAreTakenAsSentAndOnlyFromTheBody) {
    const QString base = start();
    const QByteArray target = "/izavwebserver.dll/sql";
    const QByteArray login =
        "z=false&db=veldra&u=" + user.toUtf8() + "&p=" + net::formEncode(password.toUtf8());
    struct Row {
        const char* name;
        QByteArray target;
        QByteArray body;
        int status;
        const char* answer; // in the body
    };
    const Row rows[] = {
        // A raw "=" inside a value belongs to the value (split at the first "=" only).
        {"raw '=' in the value", target, login + "&q=select s from t where id = 1", 200, "um"},
        {"NUL in the statement", target, login + "&q=delete from t%00 where id = 1", 400, "nulo"},
        {"NUL in a name", target, login + "&q%00=x&q=select s from t", 400, "nulo"},
        {"field given twice", target, login + "&q=select s from t&q=delete from t", 400, "mais de uma vez"},
        // The query string is never read: its q neither replaces the body's nor stands in for it.
        {"query string beside the body", target + "?q=delete+from+t",
         login + "&q=select s from t where id = 2", 200, "dois"},
        {"query string only", target + "?z=false&db=veldra&u=SYSDBA&q=delete+from+t", "p=x", 400,
         "falta o campo"},
    };
    for (const Row& r : rows) {
        RawClient c(port);
        ASSERT_TRUE(c.connected());
        c.send(rawPost(r.target, r.body));
        const QByteArray answer = c.receive();
        EXPECT_EQ(statusOf(answer), r.status) << r.name << ": " << answer.toStdString();
        EXPECT_TRUE(answer.contains(r.answer)) << r.name << ": " << answer.toStdString();
    }
    // No delete ran.
    EXPECT_EQ(scalar("select count(*) from t").toInt(), 2);
}

TEST_F(GatewayProgram, AStatementOfRealSizeIsServedUnderTheDefaultBodyLimit) {
    {
        firebird::Attachment att;
        att.attach(database, user, password);
        att.executeImmediate("create table carga (n integer, tamanho integer)");
        att.executeImmediate("create procedure p_carregamento1 (n integer, pedidos varchar(12000)) as begin "
                             "insert into carga values (:n, char_length(:pedidos)); end");
    }
    // 150 orders of a load: about 10 KB once encoded.
    QString orders;
    for (int i = 0; i < 150; ++i)
        orders += QStringLiteral("%1;%2;'CLIENTE %3 LTDA';'RUA DAS FLORES, %3';12/24/2026;%4;'SIM'|")
                      .arg(100000 + i)
                      .arg(i % 7)
                      .arg(i)
                      .arg(i * 13.5, 0, 'f', 2);
    const QString q =
        QStringLiteral("execute procedure p_carregamento1(7, '%1')").arg(QString(orders).replace("'", "''"));
    const QString base = start(); // max_request_bytes not set: the default applies
    const auto r = sql(base, "false", q);
    EXPECT_EQ(r.status, 200);
    EXPECT_FALSE(r.body.contains(kTitle)) << r.body.toStdString();
    EXPECT_GT(net::formBody({{"q", q.toUtf8()}}).size(), 9000);
    EXPECT_EQ(scalar("select tamanho from carga where n = 7").toInt(), orders.size());
}
