/*
 * Drives the sending of scheduled mail reports end to end, with rows of consulta_enviar_email in
 * an embedded Firebird database on one side and a local SMTP sink on the other. One database file
 * serves the whole suite, while each test empties the table and gets a new connection and a new
 * sink. A test writes rows with insert(), lets the sender, the start-up scheduler or the
 * command-line program process them, then compares the summary, the captured mails and the rows
 * read back through state(). The rule behind most checks is that ultimo_envio becomes today when a
 * mail went out or the statement gave no row, and stays as it was after a failure, so that the
 * report is due again.
 */
#include "schema/schema.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/integrations/emailreportsender.h"
#include "src/integrations/scheduledreports.h"
#include "tests/support/envguard.h"
#include "tests/support/smtpsink.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace varnelo;
using namespace varnelo::integrations;

namespace {

const QString kUser = QStringLiteral("relatorios");
// Must stay free of single quotes, because the failure test pastes it into a quoted SQL literal
// through exec().
const QString kPassword = QStringLiteral("Senh@-smtp:1");

// One row of consulta_enviar_email; `lastSent` is days before today, or null when negative.
struct Row {
    int id;
    QString sql;
    // Goes to dias_enviar. A report is due once this many days have passed since the last sending:
    // with 7, a lastSent of 7 is due today and a lastSent of 6 is not.
    int days = 7;
    int lastSent = -1;
    // Goes to the flag column, which is matched against the group number given to SendDueReports.
    int group = 1;
    int port = 0; // 0: the test's server
    QString password = kPassword;
    QString title = QStringLiteral("RELATÓRIO");
};

// Holds the shared database file and, per test, the connection, the sink and the options. The
// per-test members are destroyed before TearDownTestSuite removes the directory, so no connection
// of the fixture is still open on the file by then.
class EmailReportsTest : public ::testing::Test {
protected:
    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline QString database;

    // Runs once for the suite, so whatever one test commits is still in the file when the next one
    // starts; SetUp has to clear it.
    static void SetUpTestSuite() {
        folder = std::make_unique<QTemporaryDir>();
        database = folder->filePath(QStringLiteral("veldra.fdb"));
        schema::createCentreDatabase(database, QStringLiteral("SYSDBA"), QString());
    }
    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override {
        conn = connect();
        // Rows left by the previous test would repeat the ids used here and add to the due counts.
        exec(QStringLiteral("delete from consulta_enviar_email"));
        options.connectTimeoutMs = 3000;
        options.timeoutMs = 10000;
        // Collects the messages in place of the module's error log, so a test can demand that
        // nothing was reported. The lambda holds this, so it must not be called after the fixture
        // is gone.
        options.onError = [this](const QString& message, const QString&) { logged << message; };
    }

    static std::unique_ptr<db::TInfoIBDatabase> connect() {
        auto c = std::make_unique<db::TInfoIBDatabase>();
        c->setUseRegProps(false);
        c->setDatabaseName(database);
        c->setLogin(QStringLiteral("SYSDBA"), QStringLiteral("unused"));
        firebird::AttachOptions attach;
        // Attaches to the file within this process, with no database server involved; the password
        // given above is just a placeholder.
        attach.embeddedOnly = true;
        c->setAttachOptions(attach);
        // Comes last because the name, login and attach options above have to be in place when the
        // connection is opened.
        c->setConnected(true);
        return c;
    }

    // Runs one statement in a transaction of its own and commits it, so that the sender's and
    // state()'s later transactions see the change.
    void exec(const QString& sql) {
        db::TInfoIBTransaction tr(conn.get());
        db::TInfoIBQuery q(conn.get(), &tr);
        tr.setActive(false);
        tr.StartWork();
        q.setSQL(sql);
        q.ExecSQL();
        tr.CommitWork();
    }

    // Writes one report row. Host, sender and recipients are the same for each row; the recipient
    // list has blanks, capitals and an empty entry on purpose, which the first test expects to
    // come out as two clean lower-case addresses.
    void insert(const Row& r) {
        db::TInfoIBTransaction tr(conn.get());
        db::TInfoIBQuery q(conn.get(), &tr);
        tr.setActive(false);
        tr.StartWork();
        // The last sending is computed by the server from its own current_date, the same clock
        // state() subtracts from: antes = 7 stores the date a week ago, and a null antes makes the
        // whole dateadd null.
        q.setSQL(QStringLiteral(
            "insert into consulta_enviar_email (id, sql, descricao, cd, dias_enviar, ultimo_envio, flag, "
            "host, porta, "
            "usuario, senha, email_de, nome_de, lista_emails) values (:id, :sql, :descricao, 'VELDRA', "
            ":dias, "
            "dateadd(0 - :antes day to current_date), :flag, '127.0.0.1', :porta, :usuario, :senha, "
            "'relatorios@veldra.example.test', 'Relatórios Veldra', ' Gerencia@Example.TEST,, "
            "financeiro@example.test ')"));
        q.ParamByName(QStringLiteral("id")).setAsInteger(r.id);
        q.ParamByName(QStringLiteral("sql")).setAsMemo(r.sql);
        q.ParamByName(QStringLiteral("descricao")).setAsString(r.title);
        q.ParamByName(QStringLiteral("dias")).setAsInteger(r.days);
        // Null stands for a report that was never sent; 0 would mean sent today, which is why the
        // marker in Row is a negative number.
        if (r.lastSent < 0)
            q.ParamByName(QStringLiteral("antes")).clear();
        else
            q.ParamByName(QStringLiteral("antes")).setAsInteger(r.lastSent);
        q.ParamByName(QStringLiteral("flag")).setAsInteger(r.group);
        // The sink's port is known at run time only, so 0 in the row is replaced here; a test that
        // wants a dead or silent server passes its own port.
        q.ParamByName(QStringLiteral("porta")).setAsInteger(r.port ? r.port : sink->port());
        q.ParamByName(QStringLiteral("usuario")).setAsString(kUser);
        q.ParamByName(QStringLiteral("senha")).setAsString(r.password);
        q.ExecSQL();
        tr.CommitWork();
    }

    // "days ago/flag" of a report: "-/1" for a null ultimo_envio.
    QString state(int id) {
        db::TInfoIBTransaction tr(conn.get());
        db::TInfoIBQuery q(conn.get(), &tr);
        tr.setActive(false);
        tr.setActive(true);
        // Subtracting two dates gives whole days in Firebird, and null if the report has never
        // been sent.
        q.setSQL(QStringLiteral(
            "select current_date - ultimo_envio, flag from consulta_enviar_email where id = :id"));
        q.ParamByName(QStringLiteral("id")).setAsInteger(id);
        q.OpenSQL();
        q.first();
        // A missing row gives a text that no existing row can produce, so a failed comparison
        // shows which of the two happened.
        if (q.eof())
            return QStringLiteral("<none>");
        // A report sent today in group 1 reads "0/1", one sent six days ago "6/1".
        return (q.fields(0)->isNull() ? QStringLiteral("-") : q.fields(0)->asString()) + QLatin1Char('/') +
               q.fields(1)->asString();
    }

    // Lets the system pick a free port, notes its number and closes the listener on return, so
    // that a connection to it is refused. The number holds as long as no other process takes the
    // port in the meantime.
    static int closedPort() {
        QTcpServer s;
        EXPECT_TRUE(s.listen(QHostAddress::LocalHost));
        return s.serverPort();
    }

    // Created anew for each test, so messages() starts empty and its size counts the mails of that
    // test over all its runs. It knows a single login; the failure test expects code 535 for
    // another password.
    std::unique_ptr<SmtpSink> sink = std::make_unique<SmtpSink>(kUser, kPassword);
    std::unique_ptr<db::TInfoIBDatabase> conn;
    EmailReportOptions options;
    QStringList logged;
};

// Reports come in the order the database returns them, which no statement fixes.
QList<int> sorted(QList<int> ids) {
    // Works on its own copy, as the list is passed by value, so the summary keeps its order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// rdb$database is the Firebird system table with exactly one row, which makes it handy for a
// report of known size.
const QString kOneRow = QStringLiteral("select 1 as n from rdb$database");
const QString kNoRow = QStringLiteral("select 1 as n from rdb$database where 1 = 0");

} // namespace

TEST_F(EmailReportsTest, TheMailCarriesTheTableWithEscapedTextsRegionalAmountsAndDashesForNull) {
    // Each column exercises one formatting rule: two decimals with comma and thousands dots, "-"
    // for null, escaped markup, a negative fraction, an integer without decimals, three decimals
    // cut to two (1234567.891 gives 1.234.567,89), a date and a timestamp.
    insert({1,
            QStringLiteral(
                "select cast(1234.5 as numeric(15,2)) as valor, cast(null as varchar(10)) as nome, "
                "'OFICINA <ZE> & FILHOS' as cliente, cast(-0.5 as double precision) as saldo, 42 as qtd, "
                "cast(1234567.891 as numeric(18,3)) as grande, cast('2026-12-20' as date) as dia, "
                "cast('2026-12-20 14:30:05' as timestamp) as quando from rdb$database"),
            7, -1, 1, 0, kPassword, QStringLiteral("VENDAS <SEMANA> & CIA")});
    const EmailReportsSummary s = EmailReportSender::SendDueReports(*conn, 1, options);
    EXPECT_EQ(s.sent, QList<int>{1});
    EXPECT_TRUE(logged.isEmpty()) << logged.join(u'\n').toStdString();

    const auto got = sink->messages();
    ASSERT_EQ(got.size(), 1);
    const auto& m = got[0];
    EXPECT_EQ(m.json[QStringLiteral("login")].toString(), kUser);
    EXPECT_EQ(m.json[QStringLiteral("password")].toString(), kPassword);
    EXPECT_EQ(m.json[QStringLiteral("mail_from")].toString(),
              QStringLiteral("relatorios@veldra.example.test"));
    EXPECT_EQ(m.recipients(), (QStringList{QStringLiteral("gerencia@example.test"),
                                           QStringLiteral("financeiro@example.test")}));
    EXPECT_EQ(m.header("from"), QStringLiteral("Relatórios Veldra <relatorios@veldra.example.test>"));
    // The subject carries the title as stored, whereas the same title is escaped in the HTML body
    // below.
    EXPECT_EQ(m.header("subject"), QStringLiteral("VENDAS <SEMANA> & CIA"));
    EXPECT_EQ(m.header("x-priority"), QStringLiteral("1 (Highest)"));
    EXPECT_EQ(m.json[QStringLiteral("content_type")].toString(), QStringLiteral("text/html"));
    // The heading cell spans the eight columns of the statement. The column names are in capitals
    // because Firebird folds unquoted aliases to upper case.
    EXPECT_EQ(
        m.body().trimmed(),
        QStringLiteral(
            "<table border=1 bgcolor='white'><tr bgcolor='yellow'><td colspan=8>VENDAS &lt;SEMANA&gt; &amp; "
            "CIA - CD:VELDRA</td></tr><tr border=1 bgcolor='yellow'><td>VALOR</td><td>NOME</td>"
            "<td>CLIENTE</td><td>SALDO</td><td>QTD</td><td>GRANDE</td><td>DIA</td><td>QUANDO</td></"
            "tr><tr><td>1.234,50</td><td>-</td>"
            "<td>OFICINA &lt;ZE&gt; &amp; "
            "FILHOS</td><td>-0,50</td><td>42</td><td>1.234.567,89</td><td>20/12/2026</td><td>20/12/2026 "
            "14:30:05</td></tr>"
            "</table>"));
    EXPECT_EQ(state(1), QStringLiteral("0/1"));
}

TEST_F(EmailReportsTest, OnlyDueReportsOfTheGroupRunAndEachWaitsItsDaysAfterwards) {
    insert({1, kOneRow, 7, -1});    // never sent: due at once
    insert({2, kOneRow, 7, 7});     // last sent a week ago: due today
    insert({3, kOneRow, 7, 6});     // not yet due
    insert({4, kOneRow, 1, -1, 2}); // another group
    insert({5, kNoRow, 3, -1});     // due, no row: marked, nothing mailed

    EmailReportsSummary s = EmailReportSender::SendDueReports(*conn, 1, options);
    // Counts reports 1, 2 and 5: a report whose statement gives no row is due like the others and
    // is told apart only in the empty list.
    EXPECT_EQ(s.due, 3);
    EXPECT_EQ(sorted(s.sent), (QList<int>{1, 2}));
    EXPECT_EQ(s.empty, QList<int>{5});
    EXPECT_EQ(sink->messages().size(), 2);
    EXPECT_EQ(state(1), QStringLiteral("0/1"));
    EXPECT_EQ(state(2), QStringLiteral("0/1"));
    // Untouched rows keep their date: 3 has waited 6 of its 7 days, and 4 belongs to group 2.
    EXPECT_EQ(state(3), QStringLiteral("6/1"));
    EXPECT_EQ(state(4), QStringLiteral("-/2"));
    EXPECT_EQ(state(5), QStringLiteral("0/1"));

    // The same day nothing is due any more; dias_enviar days later the report is due again.
    s = EmailReportSender::SendDueReports(*conn, 1, options);
    EXPECT_EQ(s.due, 0);
    // Report 5 has an interval of 3 days, so a date 3 days back is the first day on which it is
    // due again.
    exec(QStringLiteral("update consulta_enviar_email set ultimo_envio = current_date - 3 where id = 5"));
    // Report 1 has an interval of 7 days, so 6 days back is one day short and it must not be sent.
    exec(QStringLiteral("update consulta_enviar_email set ultimo_envio = current_date - 6 where id = 1"));
    s = EmailReportSender::SendDueReports(*conn, 1, options);
    EXPECT_EQ(s.empty, QList<int>{5});
    EXPECT_TRUE(s.sent.isEmpty());
    // Still the two mails of the first run, since the sink counts over all three runs.
    EXPECT_EQ(sink->messages().size(), 2);
    EXPECT_TRUE(logged.isEmpty()) << logged.join(u'\n').toStdString();
}

TEST_F(EmailReportsTest, FailedStatementsAndMailsStayDueAndAreLoggedWithoutThePassword) {
    QTemporaryDir hostDir;
    // Directs the module's error log to a temporary directory, where ZavError.log is read below.
    // Declared after hostDir, the guard is destroyed before the directory is.
    EnvGuard host("ZAV_HOST_DIR", hostDir.path());
    options.onError = {}; // the module's error log

    insert({1, QStringLiteral("select * from tabela_que_nao_existe"), 7, -1});
    insert({2, kOneRow, 7, -1});
    insert({3, kOneRow, 7, 9, 1, 0, QStringLiteral("outra-Senha-9")}); // refused login
    // Kept in a variable because the log is searched for this very port further down.
    const int nobody = closedPort();
    insert({4, kOneRow, 7, -1, 1, nobody}); // nobody listens
    insert({5, kOneRow, 7, -1});

    // The failing reports 1, 3 and 4 lie around the good ones 2 and 5, so the run shows that one
    // failure does not stop the rest.
    const EmailReportsSummary s = EmailReportSender::SendDueReports(*conn, 1, options);
    EXPECT_EQ(sorted(s.sent), (QList<int>{2, 5}));
    EXPECT_EQ(sorted(s.failed), (QList<int>{1, 3, 4}));
    EXPECT_EQ(sink->messages().size(), 2);
    EXPECT_EQ(state(1), QStringLiteral("-/1"));
    EXPECT_EQ(state(2), QStringLiteral("0/1"));
    // The old date is kept rather than cleared or moved: 9 days ago before the run and after it.
    EXPECT_EQ(state(3), QStringLiteral("9/1"));
    EXPECT_EQ(state(4), QStringLiteral("-/1"));
    EXPECT_EQ(state(5), QStringLiteral("0/1"));

    ASSERT_EQ(s.errors.size(), 3);
    EXPECT_TRUE(s.errors[0].contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"), Qt::CaseInsensitive))
        << s.errors[0].toStdString();
    EXPECT_TRUE(s.errors[1].contains(QStringLiteral("535")))
        << s.errors[1].toStdString(); // the server's answer
    QFile log(hostDir.filePath(QStringLiteral("ZavError.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Latin-1 maps each byte to a character, so the search works whatever bytes the log contains.
    const QString text = QString::fromLatin1(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("535"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.1:%1").arg(nobody))) << text.toStdString();
    // Looks through the summary's errors and the log file alike, for both the accepted and the
    // refused password.
    for (const QString& e : s.errors + QStringList{text}) {
        EXPECT_FALSE(e.contains(kPassword)) << e.toStdString();
        EXPECT_FALSE(e.contains(QStringLiteral("outra-Senha-9"))) << e.toStdString();
    }

    // The next run sends what failed before once the cause is gone.
    exec(QStringLiteral(
        "update consulta_enviar_email set sql = 'select 2 as n from rdb$database' where id = 1"));
    exec(QStringLiteral("update consulta_enviar_email set senha = '%1' where id = 3").arg(kPassword));
    const EmailReportsSummary again = EmailReportSender::SendDueReports(*conn, 1, options);
    EXPECT_EQ(sorted(again.sent), (QList<int>{1, 3}));
    // Its port still has no listener, so this one fails again while the two repaired reports go
    // out.
    EXPECT_EQ(again.failed, QList<int>{4});
}

TEST_F(EmailReportsTest, StartUpSendingLeavesTheEventLoopFreeWhileAServerIsSilent) {
    QTcpServer silent; // accepts connections (the kernel does) and never greets
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    insert({1, kOneRow, 7, -1, 1, silent.serverPort()});
    insert({2, kOneRow, 7, -1});
    // Bounds the wait for the silent server: report 1 has to fail after about 1.5 s, well before
    // the 30 s limit of the loop below.
    options.timeoutMs = 1500;
    bool loggedOnThisThread = true; // the error log is written by the thread that owns the window
    options.onError = [&](const QString& message, const QString&) {
        logged << message;
        // Starts true and is combined with each call, so a single message from another thread
        // leaves it false for good.
        loggedOnThisThread =
            loggedOnThisThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    };

    QObject window;
    std::optional<EmailReportsSummary> result;
    // Returns without waiting; the callback fills result, which is what ends the loop below.
    ScheduledReports::start(*conn, 1, &window, options, [&](const EmailReportsSummary& s) { result = s; });
    EXPECT_EQ(state(2), QStringLiteral("-/1")); // nothing happens before the event loop runs again

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // At 50 ms a wait of 1.5 s has room for about 30 ticks. The 10 demanded below leave slack for
    // a slow machine, yet a blocked loop would not reach them.
    ticker.start(50);
    QElapsedTimer clock;
    clock.start();
    // The time limit turns a callback that never comes into a failed assertion instead of a test
    // that hangs.
    while (!result && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(result);
    // About 1.5 s spent waiting for the silent server, the loop kept running all along.
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_GE(ticks, 10);
    EXPECT_EQ(result->sent, QList<int>{2});
    EXPECT_EQ(result->failed, QList<int>{1});
    EXPECT_EQ(state(1), QStringLiteral("-/1"));
    EXPECT_EQ(state(2), QStringLiteral("0/1"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort())))
        << logged[0].toStdString();
    EXPECT_TRUE(loggedOnThisThread);
}

TEST_F(EmailReportsTest, CommandLineSendsTheDueReportsOfAGroup) {
    insert({1, kOneRow, 7, -1, 1});
    insert({2, kOneRow, 7, -1, 2, 0, kPassword, QStringLiteral("GRUPO DOIS")});
    conn->setConnected(false); // the program attaches the embedded database itself

    QTemporaryDir hostDir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program is given the name of this variable, not the password itself.
    env.insert(QStringLiteral("MAIL_TEST_PASSWORD"), QStringLiteral("unused"));
    env.insert(QStringLiteral("ZAV_HOST_DIR"), hostDir.path());
    p.setProcessEnvironment(env);
    const QStringList common{QStringLiteral("--database"), database,
                             QStringLiteral("--user"),     QStringLiteral("SYSDBA"),
                             QStringLiteral("--embedded"), QStringLiteral("--due")};
    p.start(QStringLiteral(VARNELO_MAIL_EXE),
            common + QStringList{QStringLiteral("--group"), QStringLiteral("2"),
                                 QStringLiteral("--password-env"), QStringLiteral("MAIL_TEST_PASSWORD")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Report 1 is in group 1, so neither count includes it.
    EXPECT_TRUE(p.readAllStandardOutput().contains("due: 1 sent: 1"));
    const auto got = sink->messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].header("subject"), QStringLiteral("GRUPO DOIS"));

    // A password written directly on the command line is refused with exit code 2, as is a call
    // without any password source.
    p.start(QStringLiteral(VARNELO_MAIL_EXE),
            common + QStringList{QStringLiteral("--password"), QStringLiteral("x")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    p.start(QStringLiteral(VARNELO_MAIL_EXE), common); // no password source
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);

    // state() reads through this connection, which was closed while the program used the file.
    conn->setConnected(true);
    EXPECT_EQ(state(1), QStringLiteral("-/1"));
    EXPECT_EQ(state(2), QStringLiteral("0/2"));
}
