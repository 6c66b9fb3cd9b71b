// Session routines on a real database: a centre and a support database made by the schema
// library in a temporary folder, opened embedded (direct mode: there is no settings file).
#include "platform/firebird/databaseerror.h"
#include "platform/ui/scriptedprompts.h"
#include "schema/schema.h"
#include "src/db/tinfoibdatabase.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/plugin/appexceptionhandler.h"
#include "src/plugin/cachedtables.h"
#include "src/plugin/queryhelpers.h"
#include "tests/support/envguard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace varnelo;
using namespace varnelo::plugin;
using dataset::TClientDataSet;

namespace {

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SessionDbTest : public ::testing::Test {
protected:
    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline QString centreDb;
    static inline QString supportDb;

    static void SetUpTestSuite() {
        folder = std::make_unique<QTemporaryDir>();
        centreDb = folder->filePath("veldra.fdb");
        supportDb = folder->filePath("support.fdb");
        schema::createCentreDatabase(centreDb, "SYSDBA", "");
        schema::createSupportDatabase(supportDb, "SYSDBA", "");
    }
    static void TearDownTestSuite() { folder.reset(); }

    QTemporaryDir drive; // no Zav.ini under it: direct mode
    QTemporaryDir host;
    EnvGuard driveC{"ZAV_DRIVE_C", drive.path()};
    EnvGuard hostDir{"ZAV_HOST_DIR", host.path()};

    std::unique_ptr<db::TInfoIBDatabase> connect(const QString& database, const QString& password = "pw") {
        auto conn = std::make_unique<db::TInfoIBDatabase>();
        conn->setDatabaseName(database);
        conn->setLogin("SYSDBA", password);
        firebird::AttachOptions options;
        options.embeddedOnly = true;
        conn->setAttachOptions(options);
        conn->setConnected(true);
        return conn;
    }

    void exec(db::TInfoIBDatabase& conn, const QString& sql) {
        db::TInfoIBTransaction tr(&conn);
        db::TInfoIBQuery q(&conn, &tr);
        tr.setActive(false);
        tr.StartWork();
        q.setSQL(sql);
        q.ExecSQL();
        tr.CommitWork();
    }

    static int connectionId(db::TInfoIBDatabase& conn) {
        db::TInfoIBTransaction tr(&conn);
        db::TInfoIBQuery q(&conn, &tr);
        tr.setActive(false);
        tr.setActive(true);
        q.setSQL("select current_connection from rdb$database");
        q.OpenSQL();
        return int(q.fields(0)->asLargeInt());
    }
};

} // namespace

TEST_F(SessionDbTest, OneValueQueries) {
    auto conn = connect(centreDb);
    exec(*conn, "create table um_valor (id integer, nome varchar(20), valor numeric(15,2), d date)");
    exec(*conn, "insert into um_valor values (1, 'PRIMEIRO', 10.25, '2026-12-23')");
    exec(*conn, "insert into um_valor values (2, null, null, null)");

    EXPECT_EQ(QueryInteger(*conn, "select count(*) from um_valor where id < 3"), 2);
    EXPECT_DOUBLE_EQ(QueryFloat(*conn, "select valor from um_valor where id = 1"), 10.25);
    EXPECT_EQ(QueryString(*conn, "select nome from um_valor where id = 1"), "PRIMEIRO");
    EXPECT_EQ(QueryString(*conn, "select id from um_valor where id = 1"), "1");
    // null and no row give the empty values
    EXPECT_DOUBLE_EQ(QueryFloat(*conn, "select valor from um_valor where id = 2"), 0.0);
    EXPECT_EQ(QueryInteger(*conn, "select id from um_valor where id = 99"), 0);
    EXPECT_EQ(QueryString(*conn, "select nome from um_valor where id = 2"), "");
    EXPECT_EQ(QueryString(*conn, "select nome from um_valor where id = 99"), "");
    // values typed by the user are bound
    exec(*conn, "insert into um_valor (id, nome) values (3, 'D''ÁVILA')");
    EXPECT_EQ(QueryInteger(*conn, "select id from um_valor where nome = :xnome",
                           {{"xnome", QString::fromUtf8("D'ÁVILA")}}),
              3);
    EXPECT_EQ(QueryString(*conn, "select nome from um_valor where id = :xid", {{"XID", 3}}),
              QString::fromUtf8("D'ÁVILA"));
    EXPECT_EQ(
        QueryInteger(*conn, "select count(*) from um_valor where nome = :xnome", {{"xnome", "x' or '1'='1"}}),
        0);
    EXPECT_THROW(QueryInteger(*conn, "select count(*) from um_valor", {{"xnada", 1}}), varnelo::Error);
    // the caller's connection is not disturbed and errors propagate
    EXPECT_TRUE(conn->Connected());
    EXPECT_THROW(QueryInteger(*conn, "select count(*) from tabela_inexistente"), firebird::DatabaseError);
}

TEST_F(SessionDbTest, CountOverAnEmptyTableIsZero) {
    auto conn = connect(centreDb);
    exec(*conn, "create table vazia (id integer)");
    EXPECT_EQ(QueryInteger(*conn, "select count(*) from vazia"), 0);
    EXPECT_DOUBLE_EQ(QueryFloat(*conn, "select sum(id) from vazia"), 0.0);
}

TEST_F(SessionDbTest, SQLTypeOfEveryFieldType) {
    using namespace dataset;
    struct Case {
        TFieldType type;
        int size;
        const char* expected;
    };
    const Case cases[] = {
        {ftSmallint, 0, "INTEGER"},
        {ftInteger, 0, "INTEGER"},
        {ftWord, 0, "INTEGER"},
        {ftLargeint, 0, "INTEGER"},
        {ftAutoInc, 0, "INTEGER"},
        {ftFloat, 0, "DOUBLE PRECISION"},
        {ftCurrency, 0, "DOUBLE PRECISION"},
        {ftDate, 0, "DATE"},
        {ftTime, 0, "TIME"},
        {ftDateTime, 0, "TIMESTAMP"},
        {ftBlob, 0, "BLOB"},
        {ftMemo, 0, "BLOB"},
        {ftGraphic, 0, "BLOB"},
        {ftWideMemo, 0, "BLOB"},
        {ftBoolean, 0, "VARCHAR (3)"},
        {ftString, 40, "VARCHAR (40)"},
        {ftFixedChar, 3, "VARCHAR (3)"},
        {ftWideString, 12, "VARCHAR (12)"},
    };
    TClientDataSet data;
    int n = 0;
    for (const Case& c : cases)
        data.addField(QString("F%1").arg(n++), c.type, c.size);
    data.addBcdField("VALOR", 15, 2);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(SQLTypeOfField(*data.fields(i)), cases[i].expected)
            << fieldTypeName(cases[i].type).toStdString();
    EXPECT_EQ(SQLTypeOfField(*data.fieldByName("VALOR")), "VARCHAR (17)");
}

TEST_F(SessionDbTest, CreateTableFromTheFieldsOfAResultSet) {
    auto conn = connect(centreDb);
    db::TInfoIBTransaction tr(conn.get());
    db::TInfoIBQuery q(conn.get(), &tr);
    tr.setActive(false);
    tr.setActive(true);
    q.setSQL("select codigo, nome, cast(1.5 as double precision) as fator, current_date as dia, "
             "current_timestamp as momento from vendedores");
    q.OpenSQL();
    QList<const dataset::TField*> fields;
    for (int i = 0; i < q.fieldCount(); ++i)
        fields << q.fields(i);
    EXPECT_EQ(createTableStatement("copia_vend", fields),
              "CREATE TABLE COPIA_VEND\n(\nCODIGO INTEGER,\nNOME VARCHAR (50),\nFATOR DOUBLE PRECISION,\n"
              "DIA DATE,\nMOMENTO TIMESTAMP\n)");
    ASSERT_TRUE(CreateTableFromFields(*conn, "copia_vend", q));
    EXPECT_EQ(QueryInteger(*conn,
                           "select count(*) from rdb$relation_fields where rdb$relation_name = 'COPIA_VEND'"),
              5);
    exec(*conn, "insert into copia_vend (codigo, nome) values (7, 'GUARDADO')");

    // the table exists: false, and nothing changes
    EXPECT_FALSE(CreateTableFromFields(*conn, "COPIA_VEND", q));
    EXPECT_EQ(QueryInteger(*conn,
                           "select count(*) from rdb$relation_fields where rdb$relation_name = 'COPIA_VEND'"),
              5);
    EXPECT_EQ(QueryString(*conn, "select nome from copia_vend where codigo = 7"), "GUARDADO");

    // a name that is no identifier never reaches the server
    EXPECT_FALSE(CreateTableFromFields(*conn, "x (a integer); drop table copia_vend; --", q));
    EXPECT_EQ(QueryInteger(*conn, "select count(*) from copia_vend"), 1);
}

TEST_F(SessionDbTest, CacheSellersRewritesTheActiveSellers) {
    auto conn = connect(centreDb);
    exec(*conn, "delete from vendedores");
    exec(*conn, "insert into vendedores (codigo, nome, funcao, cod_fornecedor, ativo) values (1, 'ZULMIRA', "
                "'VENDEDOR', 10, 'SIM')");
    exec(*conn, "insert into vendedores (codigo, nome, funcao, cod_fornecedor, ativo) values (2, 'ANTÔNIO', "
                "'SUPERVISOR', 20, 'SIM')");
    exec(*conn, "insert into vendedores (codigo, nome, funcao, cod_fornecedor, ativo) values (3, 'BRUNO', "
                "'VENDEDOR', 30, 'NÃO')");

    CacheSellers(*conn);
    const QString file = host.path() + "/TempData/seg04.data";
    auto sellers = [&] {
        QStringList names;
        TClientDataSet data;
        data.loadFromFile(file);
        EXPECT_EQ(data.fieldNames(), (QStringList{"CODIGO", "NOME", "FUNCAO", "COD_FORNECEDOR"}));
        for (data.first(); !data.eof(); data.next())
            names << data.fieldByName("nome")->asString();
        return names;
    };
    EXPECT_EQ(sellers(), (QStringList{QString::fromUtf8("ANTÔNIO"), "ZULMIRA"}));

    // a seller set to inactive disappears at the next refresh
    exec(*conn, "update vendedores set ativo = 'NÃO' where codigo = 1");
    CacheSellers(*conn);
    EXPECT_EQ(sellers(), (QStringList{QString::fromUtf8("ANTÔNIO")}));
}

TEST_F(SessionDbTest, CachePaymentTypesWritesTheWholeTable) {
    auto conn = connect(supportDb);
    exec(*conn, "delete from tipos_prest");
    exec(*conn, "insert into tipos_prest (codigo, descricao, sigla, parcelas, prazos) values (1, 'BOLETO "
                "30', 'B30', 1, '30')");
    exec(*conn, "insert into tipos_prest (codigo, descricao, sigla, parcelas, prazos) values (2, 'A VISTA', "
                "'AV', 1, '0')");
    CachePaymentTypes(*conn);
    TClientDataSet data;
    data.loadFromFile(host.path() + "/TempData/seg09.data");
    EXPECT_EQ(data.fieldNames(),
              (QStringList{"CODIGO", "DESCRICAO", "SIGLA", "PARCELAS", "PRAZOS", "ATIVO"}));
    ASSERT_EQ(data.recordCount(), 2);
    data.first();
    EXPECT_EQ(data.fieldByName("DESCRICAO")->asString(), "A VISTA");
}

TEST_F(SessionDbTest, CachingWithoutATempDataFolderWritesNothing) {
    auto conn = connect(centreDb);
    // the folder's name is taken by a file
    QFile blocker(host.path() + "/TempData");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NO_THROW(CacheSellers(*conn));
    EXPECT_TRUE(QFileInfo(host.path() + "/TempData").isFile());
}

TEST_F(SessionDbTest, CachingPropagatesDatabaseErrors) {
    auto conn = connect(centreDb); // the centre database has no tipos_prest
    EXPECT_THROW(CachePaymentTypes(*conn), firebird::DatabaseError);
    EXPECT_FALSE(QFile::exists(host.path() + "/TempData/seg09.data"));
}

TEST_F(SessionDbTest, ADeadlockReconnectsSilently) {
    auto conn = connect(centreDb);
    exec(*conn, "delete from vendedores");
    exec(*conn, "insert into vendedores (codigo, nome) values (9, 'DISPUTADO')");

    // two transactions that do not wait for each other update the same row
    firebird::TransactionOptions nowait;
    nowait.wait = false;
    db::TInfoIBTransaction first(conn.get()), second(conn.get());
    first.setOptions(nowait);
    second.setOptions(nowait);
    db::TInfoIBQuery q1(conn.get(), &first), q2(conn.get(), &second);
    first.StartWork();
    second.StartWork();
    q1.setSQL("update vendedores set nome = 'UM' where codigo = 9");
    q1.ExecSQL();
    q2.setSQL("update vendedores set nome = 'DOIS' where codigo = 9");
    std::optional<firebird::DatabaseError> deadlock;
    try {
        q2.ExecSQL();
    } catch (const firebird::DatabaseError& e) {
        deadlock = e;
    }
    ASSERT_TRUE(deadlock.has_value()) << "the second update did not conflict";
    ASSERT_TRUE(deadlock->message().contains("deadlock"));

    const int before = connectionId(*conn);
    ui::ScriptedPrompts prompts;
    AppExceptionHandler handler(
        "Caixa de Entrada", [] { return QString("Grade1"); }, conn.get(), &prompts);
    handler.HandleAppException(nullptr, *deadlock);
    EXPECT_TRUE(conn->Connected());
    EXPECT_NE(connectionId(*conn), before);
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_FALSE(QFile::exists(host.path() + "/ZavError.log"));
}

TEST_F(SessionDbTest, ACapitalDeadlockIsLoggedAndShown) {
    auto conn = connect(centreDb, "segredo-da-conexao");
    const int before = connectionId(*conn);
    ui::ScriptedPrompts prompts;
    AppExceptionHandler handler(
        "Caixa de Entrada", [] { return QString(); }, conn.get(), &prompts);
    handler.HandleAppException(nullptr, varnelo::Error("Deadlock ao gravar; senha segredo-da-conexao"));

    EXPECT_EQ(connectionId(*conn), before);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].kind, ui::ScriptedPrompts::Kind::Information);
    EXPECT_EQ(
        prompts.shown()[0].text.toStdString(),
        QString::fromUtf8(
            "Deadlock ao gravar; senha ****\r\rPara mais informações fale com o Administrador do Sistema")
            .toStdString());
    const QByteArray log = readBytes(host.path() + "/ZavError.log");
    EXPECT_TRUE(log.startsWith(QByteArray(62, '=') + "\r\n\r\n"));
    EXPECT_NE(log.indexOf("Tipo de Erro.........: Error\r\n"), -1);
    EXPECT_NE(log.indexOf("Descri\xe7\xe3o............: Deadlock ao gravar; senha ****\r\n"), -1);
    EXPECT_NE(log.indexOf("Objeto com foco......: \r\n"), -1);
    EXPECT_NE(log.indexOf("M\xf3"
                          "dulo...............: Caixa de Entrada\r\n"),
              -1);
    EXPECT_EQ(log.indexOf("segredo-da-conexao"), -1);
}

TEST_F(SessionDbTest, ADatabaseErrorIsLoggedWithItsClass) {
    auto conn = connect(centreDb);
    ui::ScriptedPrompts prompts;
    AppExceptionHandler handler(
        "Caixa de Entrada", [] { return QString("BtConsultar"); }, conn.get(), &prompts);
    try {
        QueryInteger(*conn, "select count(*) from tabela_inexistente");
        FAIL() << "no error";
    } catch (...) {
        handler.handleCurrentException();
    }
    const QByteArray log = readBytes(host.path() + "/ZavError.log");
    EXPECT_NE(log.indexOf("Tipo de Erro.........: DatabaseError\r\n"), -1);
    EXPECT_NE(log.indexOf("TABELA_INEXISTENTE"), -1);
    EXPECT_NE(log.indexOf("Objeto com foco......: BtConsultar\r\n"), -1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(
        prompts.shown()[0].text.endsWith("Para mais informações fale com o Administrador do Sistema"));
}

TEST_F(SessionDbTest, WithoutTheSettingsFileEveryConnectionSettingIsItsDefault) {
    db::TInfoIBDatabase conn;
    conn.setDatabaseName(centreDb);
    conn.setLogin("SYSDBA", "pw");
    firebird::AttachOptions options;
    options.embeddedOnly = true;
    conn.setAttachOptions(options);
    // designed for the gateway, with a proxy: the missing file resets all of it
    db::TInfoMultiTierProps& props = conn.InfoMultiTierProps();
    props.Active = true;
    props.ShowWait = true;
    props.URL = "http://127.0.0.1:9";
    props.UseProxy = true;
    props.ProxyHost = "127.0.0.1";
    props.ProxyPort = 3128;
    props.ProxyUser = "u";
    props.ProxyPass = "p";
    conn.setConnected(true);
    EXPECT_FALSE(props.Active);
    EXPECT_FALSE(props.ShowWait);
    EXPECT_EQ(props.URL, "");
    EXPECT_FALSE(props.UseProxy);
    EXPECT_EQ(props.ProxyHost, "");
    EXPECT_EQ(props.ProxyPort, 0);
    EXPECT_EQ(props.ProxyUser, "");
    EXPECT_EQ(props.ProxyPass, "");
    // direct mode: a real attachment
    EXPECT_GT(connectionId(conn), 0);
    EXPECT_FALSE(QFile::exists(drive.path() + "/Zav/Bin/Zav.ini"));
}

TEST(FocusedControl, OnlyAControlOfTheMainWindowCounts) {
    QMainWindow window;
    window.setObjectName("FormPrincipal");
    auto* central = new QWidget(&window);
    auto* edit = new QLineEdit(central);
    edit->setObjectName("EPedido");
    window.setCentralWidget(central);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(AppExceptionHandler::focusedControlIn(&window), "EPedido");

    QWidget other;
    EXPECT_EQ(AppExceptionHandler::focusedControlIn(&other), "");
    edit->clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(AppExceptionHandler::focusedControlIn(&window), "");
}
