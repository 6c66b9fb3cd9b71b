/*
 * Decides the colours of the order grids and of the legend labels that explain them. styleLegend()
 * paints the labels, and the cell styler set by apply() takes two of its colour pairs back from
 * those labels, so grid and legend agree. The styler runs its rules in a fixed order on one style,
 * a later rule overwriting what an earlier one set.
 */
#include "src/inbox/grade1colours.h"

#include "platform/ui/datagrid.h"
#include "src/inbox/selectionlist.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

namespace varnelo::inbox {

namespace {

QColor window() {
    return QApplication::palette().color(QPalette::Base);
}

QColor light3D() {
    return QApplication::palette().color(QPalette::Midlight);
}

// A missing label is skipped. Filling the background is switched on because a QLabel does not
// paint its Window colour by default.
void legend(QLabel* label, unsigned font, unsigned background) {
    if (!label)
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::Window, Grade1Colours::hostColour(background));
    p.setColor(QPalette::WindowText, Grade1Colours::hostColour(font));
    label->setPalette(p);
    label->setAutoFillBackground(true);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
}

} // namespace

// Red sits in the lowest byte, the reverse of the usual RRGGBB: 0x00FFFF gives red 255, green 255,
// blue 0, which is yellow, and 0xF47A00 gives 0, 122, 244, a blue.
QColor Grade1Colours::hostColour(unsigned bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void Grade1Colours::styleLegend(QLabel* analise, QLabel* obs, QLabel* naoAutorizado, QLabel* invalido,
                                QLabel* incompleto) {
    legend(analise, 0x008080, 0x00FFFF);
    legend(obs, 0x0000FF, 0x00FFFF);
    legend(naoAutorizado, 0x000080, 0x00FFFF);
    legend(invalido, 0xFFFFFF, 0xF47A00);
    legend(incompleto, 0xFFFFFF, 0x008000);
}

void Grade1Colours::apply(ui::DataGrid& grade1, const SelectionList& selection, const QLabel* invalido,
                          const QLabel* incompleto) {
    grade1.setStripes(light3D(), window());
    ui::DataSetTableModel* model = &grade1.model();
    // The styler keeps a reference to the selection and pointers to the labels and the model, so
    // these must outlive its use. It reads them each time it runs, so a change in the selection
    // shows at the next painting without calling apply() again.
    grade1.setCellStyler([&selection, invalido, incompleto,
                          model](const ui::DataSetTableModel::RowValues& row, int column, ui::CellStyle& s) {
        const QString status = row.text(QStringLiteral("STATUS"));
        // 1. Re-authorised and ready.
        if (status == QLatin1String("APTO") &&
            row.text(QStringLiteral("AUTORIZACAO")).contains(QLatin1String("REAUTORIZADO"))) {
            s.font = Qt::black;
            s.background = hostColour(0x00FFFF);
        }
        // 2., 3. Under analysis, to be deleted.
        if (status == QLatin1String("ANALISANDO")) {
            s.font = hostColour(0x008080);
            s.bold = s.italic = true;
        }
        if (status == QLatin1String("EXCLUIR")) {
            // Bold and italic set here survive the later rules, which replace colours only: a row
            // to be deleted that is also settled turns grey but stays bold italic.
            s.font = hostColour(0x000080);
            s.bold = s.italic = true;
        }
        // 4. A note worth reading.
        if (row.text(QStringLiteral("OBS")).size() > 4) {
            // Notes of four characters or fewer do not count.
            s.font = hostColour(0x0000FF);
            if (model->fieldNameOf(column).compare(QLatin1String("OBS"), Qt::CaseInsensitive) == 0)
                s.background = hostColour(0x0000FF);
        }
        // 5. Settled.
        if (row.text(QStringLiteral("BAIXADO")) == QLatin1String("SIM"))
            s.font = hostColour(8421504);
        // 6. Client not validated.
        if (row.value(QStringLiteral("FLAG")).toDouble() > 0 && invalido) {
            // Without the label there is no colour to borrow, so the rule is skipped.
            s.font = invalido->palette().color(QPalette::WindowText);
            s.background = invalido->palette().color(QPalette::Window);
        }
        // 7. In the selection list.
        if (selection.isSelected(row.text(QStringLiteral("CODDH")),
                                 row.value(QStringLiteral("CODIGO_CLIENTE")).toLongLong(),
                                 row.value(QStringLiteral("PEDIDO")).toLongLong(),
                                 row.value(QStringLiteral("DATA")).toDate())) {
            // Client, order number and date are compared along with the order code.
            s.font = hostColour(0xFFFFFF);
            s.background = hostColour(0x0000FF);
        }
        // 8. Lot incomplete.
        if (row.text(QStringLiteral("LOTE_COMPLETO")) == QStringLiteral("NÃO") && incompleto) {
            // Being last, this wins over the selection: a selected row with an incomplete lot
            // shows the incomplete colours.
            s.font = incompleto->palette().color(QPalette::WindowText);
            s.background = incompleto->palette().color(QPalette::Window);
        }
    });
}

void Grade1Colours::applyCancelled(ui::DataGrid& grade4) {
    applyStripes(grade4);
    grade4.setCellStyler([](const ui::DataSetTableModel::RowValues& row, int, ui::CellStyle& s) {
        if (row.text(QStringLiteral("AUTORIZACAO")) == QLatin1String("PEDIDO EXCLUIDO"))
            s.font = hostColour(8421504);
    });
}

// Passes the two stripe colours in the opposite order from apply().
void Grade1Colours::applyStripes(ui::DataGrid& grid) {
    grid.setStripes(window(), light3D());
}

} // namespace varnelo::inbox
