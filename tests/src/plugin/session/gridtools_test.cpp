#include "src/plugin/gridtools.h"
#include "src/plugin/tableviewgridcolumns.h"
#include "tests/support/envguard.h"

#include <QHeaderView>
#include <QImage>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace varnelo::plugin;
using varnelo::win::UserRegistryStore;

namespace {

// The main window with its order grid, columns labelled for people and named by field.
class GridFixture : public ::testing::Test {
protected:
    QTemporaryDir base;
    EnvGuard reg{"ZAV_USER_REGISTRY", base.path()};
    QMainWindow window;
    QTableView* grid = new QTableView(&window);
    QStandardItemModel model{2, 4};

    void SetUp() override {
        window.setObjectName("FormPrincipal");
        grid->setObjectName("Grade1");
        const char* fields[] = {"PEDIDO", "CLIENTE", "TOTAL", "STATUS"};
        const char* labels[] = {"Pedido", "Cliente", "Total", "Situação"};
        for (int c = 0; c < 4; ++c) {
            model.setHeaderData(c, Qt::Horizontal, QString::fromUtf8(labels[c]), Qt::DisplayRole);
            model.setHeaderData(c, Qt::Horizontal, QString(fields[c]), Qt::UserRole);
        }
        grid->setModel(&model);
        window.setCentralWidget(grid);
    }

    std::vector<bool> visibility() const {
        std::vector<bool> v;
        for (int c = 0; c < model.columnCount(); ++c)
            v.push_back(!grid->isColumnHidden(c));
        return v;
    }
};

} // namespace

TEST_F(GridFixture, AdapterReadsNamesFromTheView) {
    TableViewGridColumns columns(grid);
    EXPECT_EQ(columns.ownerName(), "FormPrincipal");
    EXPECT_EQ(columns.gridName(), "Grade1");
    EXPECT_EQ(columns.columnCount(), 4);
    EXPECT_EQ(columns.columnFieldName(2), "TOTAL");
    EXPECT_EQ(gridColumnsSubkey(columns), "ShowGridColumns.FormPrincipal.Grade1");
    // without a field-name role the title text is the name
    TableViewGridColumns byTitle(grid, Qt::UserRole + 7);
    EXPECT_EQ(byTitle.columnFieldName(0), "Pedido");
}

TEST_F(GridFixture, VisibilityComesFromTheStore) {
    struct Case {
        const char* name;
        QByteArray store; // content of the store file, empty = no file
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"no store file", "", {true, true, true, true}},
        {"other grid only",
         "[ShowGridColumns.FormPrincipal.Grade2]\r\nPEDIDO=0\r\n",
         {true, true, true, true}},
        {"zero hides, missing shows",
         "[ShowGridColumns.FormPrincipal.Grade1]\r\nCLIENTE=0\r\nTOTAL=1\r\n",
         {true, false, true, true}},
        {"names without regard to case",
         "[showgridcolumns.formprincipal.GRADE1]\r\npedido=0\r\nstatus=0\r\n",
         {false, true, true, false}},
    };
    TableViewGridColumns columns(grid);
    const QString file = UserRegistryStore::fileFor("Zav\\Config\\Grids");
    for (const Case& c : cases) {
        QFile::remove(file);
        if (!c.store.isEmpty()) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.store);
        }
        // start from the opposite of what is expected, so every column must be set
        for (int col = 0; col < 4; ++col)
            grid->setColumnHidden(col, c.expected[col]);
        ApplyGridColumnVisibility(columns);
        EXPECT_EQ(visibility(), c.expected) << c.name;
    }
}

TEST_F(GridFixture, TitlesGetTheTitleColourAndAWhiteBoldFont) {
    TableViewGridColumns columns(grid);
    StyleGridTitles(columns);
    window.resize(500, 200);
    window.show();
    QHeaderView* header = grid->horizontalHeader();
    const QImage image = header->grab().toImage();
    // a pixel inside the first title, away from its text and border
    const int x = header->sectionViewportPosition(0) + header->sectionSize(0) - 4;
    EXPECT_EQ(QColor(image.pixel(x, header->height() / 2)), QColor(86, 125, 176));
    EXPECT_EQ(QColor(86, 125, 176).rgb() & 0xFFFFFF, kGridTitleColor);
    // white text, and bold: more white than the same titles in a normal weight
    auto whitePixels = [&](const QImage& img) {
        int n = 0;
        for (int px = 0; px < img.width(); ++px)
            for (int py = 0; py < img.height(); ++py)
                n += QColor(img.pixel(px, py)) == QColor(Qt::white);
        return n;
    };
    const int bold = whitePixels(image);
    columns.setTitleStyle(kGridTitleColor, kGridTitleFontColor, false);
    const int normal = whitePixels(header->grab().toImage());
    EXPECT_GT(normal, 0);
    EXPECT_GT(bold, normal);
}
