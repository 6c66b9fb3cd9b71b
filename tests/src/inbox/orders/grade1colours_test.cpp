/*
 * Checks the colours and fonts that Grade1Colours gives to the cells of a grid. The first test
 * fills an in-memory dataset from a table of rows, attaches the rules to the grid and reads the
 * result through the model's roles, so nothing has to be painted. The rules draw on the record, on
 * the selection list and on two legend labels, which must be styled before the cells are read. The
 * second test does the same for the cancelled grid, which has its own rules.
 */
#include "platform/dataset/tclientdataset.h"
#include "platform/ui/datagrid.h"
#include "src/inbox/grade1colours.h"
#include "src/inbox/selectionlist.h"
#include "tests/support/moduleenvironment.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QTableView>
#include <gtest/gtest.h>

using varnelo::dataset::TClientDataSet;
using varnelo::inbox::Grade1Colours;

namespace {

// The fields down to selected are written to the dataset or the selection; the rest are the
// expected look. PEDIDO and OBS have separate backgrounds because a note colours only its own
// cell.
struct Row {
    const char* name;
    QString status;
    QString autorizacao;
    QString obs;
    QString baixado;
    int flag;
    QString loteCompleto;
    bool selected;
    // expected, on the PEDIDO column and on the OBS column
    unsigned font;       // 0xBBGGRR; ~0u: the palette's text (no colour set)
    unsigned background; // ~0u: the stripe
    bool boldItalic;
    unsigned obsBackground;
};

// Lies outside the 24-bit colours, so it cannot be mistaken for one, not even for black, which is
// 0.
const unsigned kNone = ~0u;

// The position of a row matters: it gives the stripe, the order number and the date, and the last
// check of the test addresses "client not validated" as row 7. The two note rows mark the limit: 4
// characters change nothing, 5 turn the font and the OBS cell red.
const Row kRows[] = {
    {"plain", "APTO", "", "", "NÃO", 0, "SIM", false, kNone, kNone, false, kNone},
    {"re-authorised", "APTO", "PEDIDO REAUTORIZADO", "", "NÃO", 0, "SIM", false, 0x000000, 0x00FFFF, false,
     0x00FFFF},
    {"analysis", "ANALISANDO", "", "", "NÃO", 0, "SIM", false, 0x008080, kNone, true, kNone},
    {"to delete and selected", "EXCLUIR", "", "", "NÃO", 0, "SIM", true, 0xFFFFFF, 0x0000FF, true, 0x0000FF},
    {"note of 4 characters", "APTO", "", "ABCD", "NÃO", 0, "SIM", false, kNone, kNone, false, kNone},
    {"note of 5 characters", "APTO", "", "ABCDE", "NÃO", 0, "SIM", false, 0x0000FF, kNone, false, 0x0000FF},
    {"settled", "APTO", "", "", "SIM", 0, "SIM", false, 8421504, kNone, false, kNone},
    {"client not validated", "APTO", "", "", "NÃO", 1, "SIM", false, 0xFFFFFF, 0xF47A00, false, 0xF47A00},
    {"not validated and lot incomplete", "APTO", "", "", "NÃO", 1, "NÃO", false, 0xFFFFFF, 0x008000, false,
     0x008000},
};

} // namespace

TEST(Grade1Colours, RulesInTheirOrder) {
    varnelo::test::widgetApp();
    TClientDataSet ds;
    for (const char* f : {"STATUS", "AUTORIZACAO", "OBS", "BAIXADO", "LOTE_COMPLETO", "CODDH"})
        ds.addField(f, varnelo::dataset::ftString, 40);
    ds.addField("PEDIDO", varnelo::dataset::ftInteger);
    ds.addField("CODIGO_CLIENTE", varnelo::dataset::ftInteger);
    ds.addField("DATA", varnelo::dataset::ftDate);
    ds.addField("FLAG", varnelo::dataset::ftInteger);
    ds.createDataSet();
    varnelo::inbox::SelectionList selection;
    int number = 0;
    for (const Row& r : kRows) {
        ds.append();
        ds.fieldByName("STATUS")->setAsString(r.status);
        ds.fieldByName("AUTORIZACAO")->setAsString(r.autorizacao);
        ds.fieldByName("OBS")->setAsString(r.obs);
        ds.fieldByName("BAIXADO")->setAsString(r.baixado);
        ds.fieldByName("LOTE_COMPLETO")->setAsString(r.loteCompleto);
        // Raises the counter that the lines below reuse, so the first row becomes DH1, order 1,
        // dated the 1st. As the number is also the day of the month, the table can hold 31 rows at
        // most.
        ds.fieldByName("CODDH")->setAsString(QString("DH%1").arg(++number));
        ds.fieldByName("PEDIDO")->setAsInteger(number);
        ds.fieldByName("CODIGO_CLIENTE")->setAsInteger(7);
        ds.fieldByName("DATA")->setAsDate(QDate(2024, 5, number));
        ds.fieldByName("FLAG")->setAsInteger(r.flag);
        ds.post();
        // The selection gets the same code, client, order and date as the record just posted. Only
        // the fourth row is selected, as DH4.
        if (r.selected)
            selection.toggle(QString("DH%1").arg(number), 7, number, QDate(2024, 5, number));
    }
    ds.first();

    QTableView view;
    QLabel invalido("Inválido");
    QLabel incompleto("Incompleto");
    // Gives the two labels the colours that the rules for clients not validated take over, so it
    // comes before the cells are read. The other labels are not needed here and are passed as
    // null.
    Grade1Colours::styleLegend(nullptr, nullptr, nullptr, &invalido, &incompleto);
    varnelo::ui::DataGrid grid(&view);
    // Only two columns are shown, yet the rules still read the other fields of the record.
    grid.setColumns({{"PEDIDO", "Pedido", {}, {}}, {"OBS", "OBS", {}, {}}});
    grid.setDataSet(&ds);
    Grade1Colours::apply(grid, selection, &invalido, &incompleto);
    auto& m = grid.model();
    // Ends the run at once if the model breaks the contract of Qt item models.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);

    const QColor light3D = QApplication::palette().color(QPalette::Midlight);
    const QColor window = QApplication::palette().color(QPalette::Base);
    for (int i = 0; i < int(std::size(kRows)); ++i) {
        const Row& r = kRows[i];
        const QColor stripe = i % 2 == 0 ? light3D : window; // record 1 is odd: light 3D
        const QModelIndex pedido = m.index(i, 0);
        const QModelIndex obs = m.index(i, 1);
        const QVariant font = m.data(pedido, Qt::ForegroundRole);
        // No colour must mean an invalid value, not black: the view then falls back to the
        // palette's text.
        if (r.font == kNone)
            EXPECT_FALSE(font.isValid()) << r.name;
        else
            EXPECT_EQ(font.value<QColor>(), Grade1Colours::hostColour(r.font)) << r.name;
        EXPECT_EQ(m.data(pedido, Qt::BackgroundRole).value<QColor>(),
                  r.background == kNone ? stripe : Grade1Colours::hostColour(r.background))
            << r.name;
        EXPECT_EQ(m.data(obs, Qt::BackgroundRole).value<QColor>(),
                  r.obsBackground == kNone ? stripe : Grade1Colours::hostColour(r.obsBackground))
            << r.name;
        const QFont f = m.data(pedido, Qt::FontRole).value<QFont>();
        // An unstyled cell may return no font at all, so validity is tested along with bold and
        // italic.
        EXPECT_EQ(m.data(pedido, Qt::FontRole).isValid() && f.bold() && f.italic(), r.boldItalic) << r.name;
    }
    // Rule 6 takes the label's colour when the cell is painted.
    QPalette p = invalido.palette();
    p.setColor(QPalette::Window, Qt::cyan);
    invalido.setPalette(p);
    // The rules are not applied again: after this refresh, row 7 must show cyan in place of the
    // 0xF47A00 checked above.
    grid.refreshStyles();
    EXPECT_EQ(m.data(m.index(7, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::cyan));
}

// The stripes run opposite to the first test: here the first row has the Base colour and the
// second Midlight.
TEST(Grade1Colours, CancelledGridStripesAndDeletedOrders) {
    varnelo::test::widgetApp();
    TClientDataSet ds;
    ds.addField("AUTORIZACAO", varnelo::dataset::ftString, 40);
    ds.createDataSet();
    for (const char* a : {"PEDIDO EXCLUIDO", "OUTRO"}) {
        ds.append();
        ds.fieldByName("AUTORIZACAO")->setAsString(a);
        ds.post();
    }
    QTableView view;
    varnelo::ui::DataGrid grid(&view);
    // No columns are set, so column 0 is the dataset's only field.
    grid.setDataSet(&ds);
    Grade1Colours::applyCancelled(grid);
    auto& m = grid.model();
    EXPECT_EQ(m.data(m.index(0, 0), Qt::BackgroundRole).value<QColor>(),
              QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(m.data(m.index(1, 0), Qt::BackgroundRole).value<QColor>(),
              QApplication::palette().color(QPalette::Midlight));
    // 8421504 is 0x808080, a mid grey, and marks the deleted order; the other text gets no colour.
    EXPECT_EQ(m.data(m.index(0, 0), Qt::ForegroundRole).value<QColor>(), Grade1Colours::hostColour(8421504));
    EXPECT_FALSE(m.data(m.index(1, 0), Qt::ForegroundRole).isValid());
}
