#include "src/plugin/errorlog.h"
#include "tests/support/envguard.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnelo::plugin;

namespace {

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Written from the record layout: 62 "=" for a new file, 62 "-" between records, labels padded
// with dots to column 24, code page 1252, CR LF.
const QByteArray kFirst = "==============================================================\r\n"
                          "\r\n"
                          "DATA/HORA............: 05/03/2026 09:07:01\r\n"
                          "Tipo de Erro.........: DatabaseError\r\n"
                          "Descri\xe7\xe3o............: Tabela desconhecida PEDIDOS\r\n"
                          "Objeto com foco......: Grade1\r\n"
                          "M\xf3"
                          "dulo...............: Caixa de Entrada\r\n"
                          "\r\n";
const QByteArray kSecond = "\r\n"
                           "--------------------------------------------------------------\r\n"
                           "\r\n"
                           "DATA/HORA............: 23/12/2026 14:30:59\r\n"
                           "Tipo de Erro.........: DataSetError\r\n"
                           "Descri\xe7\xe3o............: N\xe3o h\xe1 linha\r\n"
                           "Objeto com foco......: \r\n"
                           "M\xf3"
                           "dulo...............: Caixa de Entrada\r\n"
                           "\r\n";

} // namespace

TEST(ErrorLog, FirstAndSecondRecordByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ZavError.log");
    const auto regional = varnelo::text::RegionalSettings::brazilian();
    ASSERT_TRUE(appendErrorLog(path,
                               {QDateTime(QDate(2026, 3, 5), QTime(9, 7, 1)), "DatabaseError",
                                "Tabela desconhecida PEDIDOS", "Grade1", "Caixa de Entrada"},
                               regional));
    EXPECT_EQ(readBytes(path).toStdString(), kFirst.toStdString());
    ASSERT_TRUE(appendErrorLog(path,
                               {QDateTime(QDate(2026, 12, 23), QTime(14, 30, 59)), "DataSetError",
                                QString::fromUtf8("Não há linha"), "", "Caixa de Entrada"},
                               regional));
    EXPECT_EQ(readBytes(path).toStdString(), (kFirst + kSecond).toStdString());
}

TEST(ErrorLog, LinesInsideAMessageEndInCrLf) {
    const QByteArray bytes =
        formatErrorLogRecord({QDateTime(QDate(2026, 3, 5), QTime(9, 7, 1)), "DatabaseError",
                              "Dynamic SQL Error\n-SQL error code = -204", "", ""},
                             false, varnelo::text::RegionalSettings::brazilian());
    EXPECT_NE(bytes.indexOf("Dynamic SQL Error\r\n-SQL error code = -204\r\n"), -1);
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
}

TEST(ErrorLog, SecretsInTheMessageAreMasked) {
    const QByteArray bytes =
        formatErrorLogRecord({QDateTime(QDate(2026, 3, 5), QTime(9, 7, 1)), "DatabaseError",
                              "attach failed: user_name=SYSDBA password=segredo1", "", ""},
                             true, varnelo::text::RegionalSettings::brazilian());
    EXPECT_EQ(bytes.indexOf("segredo1"), -1);
    EXPECT_EQ(bytes.indexOf("SYSDBA"), -1);
    EXPECT_NE(bytes.indexOf("password=****"), -1);
}

TEST(ErrorLog, WriteErrorLogAppendsBesideTheHostProgram) {
    QTemporaryDir host;
    EnvGuard dir("ZAV_HOST_DIR", host.path());
    EXPECT_EQ(errorLogPath(), host.path() + "/ZavError.log");
    WriteErrorLog("primeiro", "Error", "BtConsultar", "Caixa de Entrada");
    WriteErrorLog("segundo", "Error", "", "Caixa de Entrada");
    const QByteArray bytes = readBytes(host.path() + "/ZavError.log");
    EXPECT_TRUE(bytes.startsWith(QByteArray(62, '=') + "\r\n\r\nDATA/HORA............: "));
    EXPECT_EQ(bytes.count(QByteArray(62, '-')), 1);
    EXPECT_NE(
        bytes.indexOf("Descri\xe7\xe3o............: primeiro\r\nObjeto com foco......: BtConsultar\r\n"), -1);
    EXPECT_NE(bytes.indexOf("Descri\xe7\xe3o............: segundo\r\nObjeto com foco......: \r\n"), -1);
}

TEST(ErrorLog, AnUnwritableLogLosesTheRecordSilently) {
    QTemporaryDir host;
    // the log's name is taken by a folder
    ASSERT_TRUE(QDir(host.path()).mkdir("ZavError.log"));
    EXPECT_FALSE(
        appendErrorLog(host.filePath("ZavError.log"), {QDateTime::currentDateTime(), "E", "m", "", ""}));
    EnvGuard dir("ZAV_HOST_DIR", host.path());
    EXPECT_NO_THROW(WriteErrorLog("m", "E", "", ""));
}
