/*
 * Pins down the exact SQL texts, the cash book key and the voucher texts used when a load is
 * saved. The functions are called without an object and take plain values, so no database is
 * needed and whole strings are compared. A changed blank, cast or column order fails here.
 */
#include "src/loads/loadstatements.h"
#include "src/loads/loadwriter.h"

#include <gtest/gtest.h>

using varnelo::loads::LoadStatements;
using varnelo::loads::LoadWriter;

TEST(LoadStatements, OrdersInListOrderWithoutBlanks) {
    EXPECT_EQ(LoadStatements::orders({101, 205}),
              "select cod_vendedor, pedido, tipo_pedido from pedidos_mestre where pedido in (101,205)");
}

TEST(LoadStatements, RouteNumbersEntriesAndDoublesQuotes) {
    // An empty route gives an empty statement, not a select without rows.
    EXPECT_EQ(LoadStatements::route({}), "");
    const QString route = LoadStatements::route({"MACEIÓ/AL", "OLHO D'ÁGUA DAS FLORES/AL"});
    // Each entry becomes one select numbered from 1. The apostrophe is doubled, since a single one
    // would end the SQL literal early.
    EXPECT_EQ(route, "select cast(1 as integer) as ordem, cast('AL' as varchar(2)) as uf, "
                     "cast('MACEIÓ' as varchar(30)) as cidade from rdb$database union "
                     "select cast(2 as integer) as ordem, cast('AL' as varchar(2)) as uf, "
                     "cast('OLHO D''ÁGUA DAS FLORES' as varchar(30)) as cidade from rdb$database ");
    EXPECT_EQ(LoadStatements::cityOf("SÃO PAULO/SP"), "SÃO PAULO");
    EXPECT_EQ(LoadStatements::stateOf("SÃO PAULO/SP"), "SP");
}

// The key joins date, time, three digits of milliseconds, weekday and a fixed ending: 20130515,
// 143005, 123, 4, MV.
TEST(LoadStatements, CashBookKeyHasMillisecondsAndWeekday) {
    // Wednesday 15 May 2013, 14:30:05.123.
    EXPECT_EQ(LoadStatements::cashBookKey(QDateTime(QDate(2013, 5, 15), QTime(14, 30, 5, 123))),
              "201305151430051234MV");
    // Sunday counts 1, Saturday 7; milliseconds keep their leading zeros.
    EXPECT_EQ(LoadStatements::cashBookKey(QDateTime(QDate(2013, 5, 19), QTime(8, 0, 0, 7))),
              "201305190800000071MV");
    EXPECT_EQ(LoadStatements::cashBookKey(QDateTime(QDate(2013, 5, 18), QTime(0, 0))),
              "201305180000000007MV");
}

TEST(LoadStatements, VoucherTextsAreCut) {
    struct Case {
        const char* driver;
        int load;
        const char* description;
        const char* document;
    } cases[] = {
        {"GENIVALDO LIMA", 12, "VALE VIAGEM MOTORISTA GENIVALDO LIMA - CARR: 12", "GENIVALDO LIMA"},
        {"ANTÔNIO MARCOS DA SILVA FERREIRA", 7,
         "VALE VIAGEM MOTORISTA ANTÔNIO MARCOS DA SILVA FERREIRA - CARR: 7", "ANTÔNIO MARCOS DA SI"},
        {"FRANCISCO DE ASSIS PEREIRA DO NASCIMENTO FILHO", 1234,
         "VALE VIAGEM MOTORISTA FRANCISCO DE ASSIS PEREIRA DO NASCIMENTO FILHO - CARR: 123",
         "FRANCISCO DE ASSIS P"},
    };
    // The third description would need 81 characters: 22 before the name, 46 for the name, 9 for
    // the separator and 4 digits. Cut to 80, it loses the last digit of 1234.
    for (const Case& c : cases) {
        EXPECT_EQ(LoadWriter::voucherDescription(c.driver, c.load), QString(c.description)) << c.driver;
        EXPECT_LE(LoadWriter::voucherDescription(c.driver, c.load).size(), 80);
        EXPECT_EQ(LoadWriter::voucherDocument(c.driver), QString(c.document)) << c.driver;
    }
}
