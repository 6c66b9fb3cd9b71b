// Filter expressions over a small table of sellers: each case names the rows it must keep.

#include "platform/dataset/dataseterror.h"
#include "platform/dataset/tclientdataset.h"

#include <gtest/gtest.h>

using namespace varnelo::dataset;

namespace {

// Checks filter expressions on a TClientDataSet by listing the codes of the rows that stay
// visible. fill creates the same four sellers in a new dataset for each case, and kept walks the
// filtered rows. The table holds nulls, accents, a quote inside a name and dates with and without
// a time, and the cases rely on these exact values. Further tests cover refused expressions,
// changing the filter while it is on, and edits that move a row out of view.
void fill(TClientDataSet& ds) {
    ds.addField("CODIGO", ftInteger);
    ds.addField("NOME", ftString, 40);
    ds.addBcdField("LIMITE", 15, 2);
    ds.addField("TAXA", ftFloat);
    ds.addField("ADMISSAO", ftDate);
    ds.addField("ULTIMA", ftDateTime);
    ds.addField("ATIVO", ftBoolean);
    ds.addField("OBS", ftMemo);
    ds.createDataSet();
    // A null `limit` or `obs` leaves the field unset, which the "is null" cases need.
    struct Row {
        int code;
        const char* name;
        const char* limit;
        double rate;
        QDate hired;
        QDateTime last;
        bool active;
        const char* obs;
    };
    const Row rows[] = {
        {1, "ANA", "100.50", 0.1, QDate(2020, 1, 15), QDateTime(QDate(2024, 1, 31), QTime(8, 0)), true,
         nullptr},
        {2, "O'NEIL", "2000.00", 1.5, QDate(2021, 6, 1), QDateTime(QDate(2024, 1, 31), QTime(18, 30)), false,
         "ok"},
        {3, "João", "0.00", 2.25, QDate(2019, 12, 31), QDateTime(), true, "vip"},
        {4, "joão", nullptr, 0, QDate(), QDateTime(QDate(2023, 5, 2), QTime(0, 0)), false, nullptr},
    };
    for (const Row& r : rows) {
        ds.append();
        ds.fieldByName("CODIGO")->setAsInteger(r.code);
        ds.fieldByName("NOME")->setAsString(QString::fromUtf8(r.name));
        if (r.limit) {
            ds.fieldByName("LIMITE")->setAsString(QLatin1String(r.limit));
        }
        ds.fieldByName("TAXA")->setAsFloat(r.rate);
        ds.fieldByName("ADMISSAO")->setAsDate(r.hired);
        ds.fieldByName("ULTIMA")->setAsDateTime(r.last);
        ds.fieldByName("ATIVO")->setAsBoolean(r.active);
        if (r.obs) {
            ds.fieldByName("OBS")->setAsString(QLatin1String(r.obs));
        }
        ds.post();
    }
}

// Moves the cursor and leaves it at the end, so a test that edits a row afterwards must position
// it again.
QList<int> kept(TClientDataSet& ds) {
    QList<int> out;
    for (ds.first(); !ds.eof(); ds.next()) {
        out << ds.fieldByName("codigo")->asInteger();
    }
    return out;
}

} // namespace

TEST(Filter, ExpressionsKeepTheRightRows) {
    struct Case {
        const char* filter;
        QList<int> rows;
        bool caseInsensitive = false;
    };
    // Without the case option, 'joão' finds only row 4; with it, 'JOÃO' finds rows 3 and 4,
    // accented letter included. Row 1 has a limit of 100.50, so "limite > 100.5" leaves it out. A
    // date without a time counts as midnight: "ultima >= '2024-01-31'" keeps 08:00 and 18:30 of
    // that day. Row 4 has no hire date and is not taken as earlier than 2020. Comparing with null
    // keeps no row, and a blank filter keeps them all.
    const Case cases[] = {
        {"nome = 'ANA'", {1}},
        {"NOME = 'O''NEIL'", {2}},
        {"nome = 'joão'", {4}},
        {"nome = 'JOÃO'", {3, 4}, true},
        {"nome <> 'ANA'", {2, 3, 4}},
        {"codigo >= 2 and codigo < 4", {2, 3}},
        {"codigo = 1 or codigo = 4", {1, 4}},
        {"not (codigo = 1 or codigo = 4)", {2, 3}},
        {"(codigo = 1 or codigo = 2) and ativo", {1}},
        {"ativo = false", {2, 4}},
        {"limite > 100.5", {2}},
        {"limite = 100.50", {1}},
        {"limite = '0'", {3}},
        {"limite is null", {4}},
        {"limite is not null and limite < 1000", {1, 3}},
        {"taxa = 0.1", {1}},
        {"taxa > -1.5e0", {1, 2, 3, 4}},
        {"admissao < '2020-01-01'", {3}},
        {"admissao >= '15/01/2020'", {1, 2}},
        {"ultima = '2024-01-31 18:30'", {2}},
        {"ultima >= '2024-01-31'", {1, 2}},
        {"ultima < admissao", {}},
        {"obs = 'vip'", {3}},
        {"obs is null", {1, 4}},
        {"nome > 'B'", {2, 3, 4}},
        {"[NOME] = 'ANA' or \"codigo\" = 3", {1, 3}},
        {"1 = codigo", {1}},
        {"codigo = null", {}},
        {"  ", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        TClientDataSet ds;
        fill(ds);
        ds.setFilterCaseInsensitive(c.caseInsensitive);
        ds.setFilter(QString::fromUtf8(c.filter));
        ds.setFiltered(true);
        EXPECT_EQ(kept(ds), c.rows) << c.filter;
        // The record count follows the filter and does not count hidden rows.
        EXPECT_EQ(ds.recordCount(), c.rows.size()) << c.filter;
    }
}

TEST(Filter, ErrorsNameTheProblem) {
    struct Case {
        const char* filter;
        const char* messagePart;
    };
    const Case cases[] = {
        {"vendedor = 'X'", "'vendedor'"},
        {"nome = 'unterminated", "aspa"},
        {"(codigo = 1", ")"},
        {"codigo = 'abc'", "'abc'"},
        {"admissao = 'ontem'", "'ontem'"},
        {"codigo = 1 and", "fim"},
        {"codigo # 1", "#"},
        {"codigo = nome", "não podem ser comparados"},
    };
    const QString deepParens = QString(5000, '(') + "codigo = 1" + QString(5000, ')');
    // Has no brackets at all, yet 3000 joined conditions must be refused like deep nesting.
    const QString longChain = QString("codigo = 1 and ").repeated(3000) + "codigo = 1";
    const QString manyNots = QString("not ").repeated(5000) + "ativo";
    for (const Case& c : cases) {
        TClientDataSet ds;
        fill(ds);
        // Outside the try block because setting a bad text while filtering is off must not throw;
        // the error comes when the filter is switched on.
        ds.setFilter(QString::fromUtf8(c.filter));
        try {
            ds.setFiltered(true);
            ADD_FAILURE() << c.filter << ": no error";
        } catch (const DataSetError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart)))
                << c.filter << ": " << e.message().toStdString();
        }
        // A failed filter changes nothing.
        EXPECT_FALSE(ds.filtered());
        EXPECT_EQ(ds.recordCount(), 4);
    }
    // Nesting that would exhaust the stack is refused instead.
    for (const QString& text : {deepParens, longChain, manyNots}) {
        TClientDataSet ds;
        fill(ds);
        ds.setFilter(text);
        EXPECT_THROW(ds.setFiltered(true), DataSetError) << text.left(20).toStdString();
    }
    TClientDataSet ds;
    fill(ds);
    // The limit must not be too low: 100 nested brackets and 100 chained conditions still work.
    ds.setFilter(QString(100, '(') + "codigo = 1" + QString(100, ')') +
                 QString(" or codigo = 2").repeated(100));
    ds.setFiltered(true);
    EXPECT_EQ(kept(ds), QList<int>({1, 2}));
}

TEST(Filter, OnOffAndChangeWhileFiltered) {
    TClientDataSet ds;
    fill(ds);
    ds.setFilter("codigo > 2");
    // The filter text has no effect until filtering is switched on.
    EXPECT_EQ(ds.recordCount(), 4);
    ds.setFiltered(true);
    EXPECT_EQ(kept(ds), QList<int>({3, 4}));
    ds.setFilter("codigo = 1");
    EXPECT_EQ(kept(ds), QList<int>({1}));
    // With filtering on, a new text is applied at once, so the error comes from setFilter itself.
    // The old text and its rows must stay in force.
    EXPECT_THROW(ds.setFilter("nada = 1"), DataSetError);
    EXPECT_EQ(ds.filter(), "codigo = 1");
    EXPECT_EQ(kept(ds), QList<int>({1}));
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 4);
}

TEST(Filter, EditedRowLeavesTheFilteredView) {
    TClientDataSet ds;
    fill(ds);
    ds.setFilter("ativo = true");
    ds.setFiltered(true);
    ASSERT_EQ(kept(ds), QList<int>({1, 3}));
    // kept left the cursor at the end, so it has to return to row 1 before the edit.
    ds.first();
    ds.edit();
    ds.fieldByName("ATIVO")->setAsBoolean(false);
    ds.post();
    // The row drops out as soon as its new value is posted, without setting the filter again; the
    // row appended below joins the view in the same way.
    EXPECT_EQ(kept(ds), QList<int>({3}));
    ds.append();
    ds.fieldByName("CODIGO")->setAsInteger(9);
    ds.fieldByName("ATIVO")->setAsBoolean(true);
    ds.post();
    EXPECT_EQ(kept(ds), QList<int>({3, 9}));
}
