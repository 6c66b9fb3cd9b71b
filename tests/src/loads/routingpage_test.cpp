/*
 * Drives the routing tab of the main window and compares what its controls show with the same data
 * read by SQL. The page fills a box with the open loads; refreshing the current tab then takes the
 * chosen entry, or else the typed number, and shows that load's route in the grid and its sellers
 * in a list. The box is filled only on request, so a load made later is missing from it until the
 * next filling.
 */
#include "platform/dataset/tclientdataset.h"
#include "src/inbox/orderinbox.h"
#include "src/inbox/orderlist.h"
#include "src/loads/loadwriter.h"
#include "src/loads/routingpage.h"
#include "tests/src/loads/loadfixture.h"
#include "tests/support/findcontrol.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

using varnelo::loads::RoutingPage;
using varnelo::test::findControl;
using varnelo::text::Decimal;

// The line has fixed widths: 4 for the code, 25 for the name, 4 for the count and 10 for the
// amount. In the first example the name ends before its dash, and 1.234,50 gets two leading
// blanks. In the second, 1.234.567,80 is cut after the comma.
TEST(RoutingPageLine, SellerLineExample) {
    EXPECT_EQ(RoutingPage::sellerLine(7, "VENDEDOR UM - LESTE", 3, Decimal::parse(u"1234.5")),
              "0007 VENDEDOR UM               -   3-  1.234,50");
    // Longer texts are cut to their widths.
    EXPECT_EQ(RoutingPage::sellerLine(123456, "NOME DE VENDEDOR MUITO COMPRIDO DEMAIS", 12345,
                                      Decimal::parse(u"1234567.8")),
              "1234 NOME DE VENDEDOR MUITO CO -1234-1.234.567,");
}

namespace {

struct RoutingTest : varnelo::test::LoadFixture {
    // The routing tab must be the current one, because the tests reach the page through the
    // refresh of the current tab.
    void SetUp() override {
        LoadFixture::SetUp();
        pages = new varnelo::inbox::OrderInbox(*form);
        page = new RoutingPage(*pages);
        page->fillOpenLoads();
        findControl<QTabWidget>(*form, "PageControl1")->setCurrentIndex(3);
    }
    template <typename T> T* ui(const char* name) const { return findControl<T>(*form, name); }
    // Reads a combo box or a list widget by the same name lookup. A name that matches neither
    // gives an empty list.
    QStringList items(const char* name) const {
        QStringList out;
        if (auto* box = form->findChild<QComboBox*>(name))
            for (int i = 0; i < box->count(); ++i)
                out << box->itemText(i);
        if (auto* list = form->findChild<QListWidget*>(name))
            for (int i = 0; i < list->count(); ++i)
                out << list->item(i)->text();
        return out;
    }
    // Column 2 of the grid holds the town, so the result can be compared directly with a query on
    // cidade in route order.
    QStringList routeShown() const {
        QStringList out;
        auto* model = ui<QTableView>("GradeCarregamento")->model();
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, 2).data().toString();
        return out;
    }
    varnelo::inbox::OrderInbox* pages = nullptr;
    RoutingPage* page = nullptr;
};

TEST_F(RoutingTest, OpenLoadsListedAndAChosenEntryWinsOverATypedNumber) {
    // A load has one row per lot, hence the distinct. Loads that are written off or closed, and
    // the number 0, do not count as open.
    const QStringList open =
        rows("select distinct carregamento from lotes_mestre where status <> 'BAIXADO' and "
             "fechado = 'NÃO' and carregamento > 0");
    ASSERT_GE(open.size(), 2);
    EXPECT_EQ(items("CCarregamento").size(), open.size());
    // An entry starts with the load number, followed by a bar between blanks, so the first section
    // is the number.
    for (const QString& entry : items("CCarregamento"))
        EXPECT_TRUE(open.contains(entry.section(" | ", 0, 0))) << entry.toStdString();

    // Nothing chosen, nothing typed: nothing happens.
    pages->list().RefreshCurrentTab();
    EXPECT_TRUE(items("LVendedores").isEmpty());

    // A written-off load is not offered in the box, but it can still be shown by typing its
    // number.
    const QString closed = value("select first 1 carregamento from lotes_mestre where status = 'BAIXADO'");
    ui<QLineEdit>("ECarregamento")->setText(closed);
    pages->list().RefreshCurrentTab();
    EXPECT_EQ(routeShown(),
              rows(QString("select cidade from lotes_roteamento where num_carregamento = %1 order by "
                           "ordem")
                       .arg(closed)));
    EXPECT_FALSE(items("LVendedores").isEmpty());

    // The typed number is still in the edit field here. The route shown must now belong to the
    // chosen entry, which proves that the choice comes first.
    ui<QComboBox>("CCarregamento")->setCurrentIndex(0);
    const QString chosen = ui<QComboBox>("CCarregamento")->currentText().section(" | ", 0, 0);
    pages->list().RefreshCurrentTab();
    EXPECT_EQ(routeShown(),
              rows(QString("select cidade from lotes_roteamento where num_carregamento = %1 order by "
                           "ordem")
                       .arg(chosen)));
    // A seller may have more than one lot in a load but gets one line.
    EXPECT_EQ(items("LVendedores").size(),
              value(QString("select count(distinct cod_vendedor) from lotes_mestre where carregamento = %1")
                        .arg(chosen))
                  .toInt());
}

// The seller list must not depend on the route: a load saved without towns shows an empty grid and
// still two sellers.
TEST_F(RoutingTest, LoadWithoutRouteStillListsItsSellers) {
    const QList<qint64> orders = freeOrders(2);
    ASSERT_EQ(orders.size(), 2);
    varnelo::loads::LoadTrip t;
    t.driver = "GENIVALDO LIMA";
    t.vehicle = value("select first 1 placa from veiculos");
    t.departure = t.arrival = QDate(2026, 12, 1);
    t.odometer = 31337;
    t.orders = orders;
    // The text for the cost centre may stay empty, as no voucher is posted for this trip.
    const int load =
        varnelo::loads::LoadWriter(form->AIBZav(), form->Qry_Geral(), form->Tr_Geral())
            .create(t, {QDate(2026, 12, 1), QDateTime::currentDateTime(), "", "VELDRA"}, prompts);
    ASSERT_GT(load, 0);
    // Made while the page is open: only typed, until the list is filled again.
    EXPECT_FALSE(items("CCarregamento").join('\n').contains(QString("%1 | ").arg(load)));
    ui<QLineEdit>("ECarregamento")->setText(QString::number(load));
    pages->list().RefreshCurrentTab();
    EXPECT_TRUE(routeShown().isEmpty());
    const QStringList lines = items("LVendedores");
    ASSERT_EQ(lines.size(), 2);
    // Each seller has one order here, and the count is padded to four places.
    for (const QString& line : lines)
        EXPECT_TRUE(line.contains(" -   1-")) << line.toStdString();
    page->fillOpenLoads();
    EXPECT_TRUE(items("CCarregamento").join('\n').contains(QString("%1 | ").arg(load)));
}

} // namespace
