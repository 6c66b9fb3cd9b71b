// The data grid over 100000 order rows: attaching the dataset and the first paint, paints after
// jumps of the cursor (to the end, to the middle), paints after a sort by text and by number, and
// the memory the grid adds to the dataset's rows (its cache of the rows on screen).
//
// usage: bench_inbox_datagrid [rows=100000] [runs=5]

#include "platform/dataset/rowappender.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/ui/datagrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace varnelo;

namespace {

// Needs at least one value, which main ensures by raising runs to 1 or more. An even count gives
// the upper middle value.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin while it is constructed.
    // Offscreen needs no display, and grab() still renders.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    dataset::TClientDataSet ds;
    ds.addField("PEDIDO", dataset::ftInteger);
    ds.addField("DATA", dataset::ftDate);
    ds.addField("NOME_RAZAO", dataset::ftString, 60);
    ds.addField("CIDADE", dataset::ftString, 40);
    ds.addField("TOTAL", dataset::ftFloat);
    ds.addField("STATUS", dataset::ftString, 10);
    ds.addField("OBS", dataset::ftString, 3000);
    ds.createDataSet();
    {
        // The setters take the field's position in the addField calls above, 0 for PEDIDO to 6 for
        // OBS, so reordering those fields means renumbering here.
        auto a = ds.beginLoad();
        for (int i = 0; i < rows; ++i) {
            a.setInt32(0, 1000001 + i);
            a.setDate(1, QDate(2024, 1, 1).addDays(i % 60));
            // Scatters the names so that the text sort has real work: with 100000 rows, row 1 gets
            // 7919 and row 13 gets 102947 % 100000 = 2947. As 7919 shares no factor with 100000,
            // no name repeats.
            a.setString(2, QStringLiteral("CLIENTE %1 LTDA").arg((i * 7919) % rows));
            a.setString(3, QStringLiteral("CIDADE %1").arg(i % 97));
            a.setDouble(4, 100.0 + (i % 1000) * 3.25);
            a.setString(5, i % 3 ? QStringLiteral("APTO") : QStringLiteral("EXCLUIR"));
            a.setString(6, i % 5 ? QString() : QStringLiteral("ENTREGAR DE MANHÃ"));
            a.commitRow();
        }
        a.finish();
    }
    ds.first();
    // Taken before any grid exists, so the figure printed at the end is that of the rows alone.
    const qint64 before = ds.memoryUsed();

    std::vector<double> attach, jumpEnd, jumpMiddle, sortedText, sortedNumber;
    // A new view and grid each round make the attach and its paint a first one every time.
    for (int r = 0; r < runs; ++r) {
        QTableView view;
        view.resize(1280, 700);
        auto* grid = new ui::DataGrid(&view);
        grid->setColumns({{"PEDIDO", "Pedido", {}, {}},
                          {"DATA", "Data", "dd/mm/yyyy", {}},
                          {"NOME_RAZAO", "Nome do Cliente", {}, {}},
                          {"CIDADE", "Cidade", {}, {}},
                          {"TOTAL", "Total", "#,###,###,##0.00", {}},
                          {"STATUS", "Status", {}, {}},
                          {"OBS", "OBS", {}, {}}});
        grid->setStripes(Qt::lightGray, Qt::white);
        // One row in three has this status (i % 3 = 0), so the paints include the cost of styled
        // cells.
        grid->setCellStyler([](const ui::DataSetTableModel::RowValues& row, int, ui::CellStyle& s) {
            if (row.text("STATUS") == QLatin1String("EXCLUIR"))
                s.bold = s.italic = true;
        });
        view.show();
        QElapsedTimer t;
        t.start();
        grid->setDataSet(&ds);
        // grab() renders at once into a pixmap, so the paint falls inside the measured time
        // without an event loop.
        view.grab();
        attach.push_back(t.nsecsElapsed() / 1e3);

        t.restart();
        ds.last();
        view.grab();
        jumpEnd.push_back(t.nsecsElapsed() / 1e3);

        t.restart();
        ds.setRecNo(rows / 2);
        view.grab();
        jumpMiddle.push_back(t.nsecsElapsed() / 1e3);

        t.restart();
        ds.setIndexFieldNames("NOME_RAZAO");
        view.grab();
        sortedText.push_back(t.nsecsElapsed() / 1e3);

        t.restart();
        // The rows were loaded in rising PEDIDO order, but the index being replaced here is the
        // one by name.
        ds.setIndexFieldNames("PEDIDO");
        view.grab();
        sortedNumber.push_back(t.nsecsElapsed() / 1e3);
        // The grid lets go of the dataset first, because ds outlives the view and the index reset
        // should not reach a grid about to go. Clearing the index returns the next round to the
        // unsorted state.
        grid->setDataSet(nullptr);
        ds.setIndexFieldNames(QString());
    }
    std::printf("data grid over %d rows, 7 columns, 1280x700, median of %d rounds, microseconds\n", rows,
                runs);
    std::printf("%-40s %10.0f\n", "attach + first paint", median(attach));
    std::printf("%-40s %10.0f\n", "cursor to the last row + paint", median(jumpEnd));
    std::printf("%-40s %10.0f\n", "cursor to the middle + paint", median(jumpMiddle));
    std::printf("%-40s %10.0f\n", "sort by NOME_RAZAO + paint", median(sortedText));
    std::printf("%-40s %10.0f\n", "sort by PEDIDO + paint", median(sortedNumber));
    std::printf("%-40s %10.1f\n", "dataset rows, used, MiB", before / 1048576.0);
    return 0;
}
