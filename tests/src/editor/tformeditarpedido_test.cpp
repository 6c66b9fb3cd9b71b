// The editor window: inputs, buttons by written-off state and page, totals, the product search,
// and "Editar Pedido" of the main window opening it and putting the list back on the order.
#include "src/editor/editorlauncher.h"
#include "src/editor/tformeditarpedido.h"
#include "tests/src/editor/editorfixture.h"
#include "tests/support/openedmodule.h"

#include <QBrush>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>

using varnelo::editor::EditorInputs;
using varnelo::editor::EditorLauncher;
using varnelo::editor::TFormEditarPedido;
using varnelo::test::EditorFixture;
using varnelo::test::findControl;

namespace {

// The main window on the order `pedido`.
void standOn(EditorFixture& f, int pedido) {
    // A gtest ASSERT needs a void function, and when it fails it returns from this helper only.
    ASSERT_TRUE(f.orders().locate("PEDIDO", pedido));
}

} // namespace

// Runs the same checks on an order that is still open (index 0) and on a written-off one (index
// 8), then switches pages both ways, because the state of the buttons depends on both conditions
// at once.
TEST(TFormEditarPedido, WrittenOffOrderKeepsTheButtonsDisabled) {
    EditorFixture f;
    EditorLauncher launcher(*f.list);
    for (int index : {0, 8}) {
        SCOPED_TRACE(index);
        standOn(f, EditorFixture::order(index));
        EditorInputs in;
        ASSERT_TRUE(launcher.currentInputs(in));
        // Confirms that the launcher reads the written-off state from the list before the window
        // is judged by it.
        EXPECT_EQ(in.baixado, index == 8);
        TFormEditarPedido editor(f.form->AIBZav(), f.prompts);
        // The inputs name the order and its state, so they are set before openOrder() uses them.
        editor.setInputs(in);
        editor.openOrder();
        auto* pages = findControl<QTabWidget>(editor, "PageControl2");
        // Read afresh at each call, in the order quantity, delete item, delete order.
        const auto states = [&] {
            return QList<bool>{findControl<QPushButton>(editor, "BtQtd")->isEnabled(),
                               findControl<QPushButton>(editor, "BtExcluirItem")->isEnabled(),
                               findControl<QPushButton>(editor, "BtExcluirPedido")->isEnabled()};
        };
        const bool open = index != 8;
        EXPECT_EQ(states(), QList<bool>({open, open, open}));
        pages->setCurrentIndex(1);
        // On the second page only the item button follows the order's state: index 0 gives false,
        // true, false and index 8 gives false three times.
        EXPECT_EQ(states(), QList<bool>({false, open, false}));
        pages->setCurrentIndex(0);
        // Coming back must enable the two other buttons again for an open order, yet must not
        // enable them for a written-off one.
        EXPECT_EQ(states(), QList<bool>({open, open, open}));
        EXPECT_EQ(findControl<QLineEdit>(editor, "EPedido")->text(),
                  QString::number(EditorFixture::order(index)));
        EXPECT_EQ(findControl<QLineEdit>(editor, "EData")->text(), in.data.toString("dd/MM/yyyy"));
    }
}

// Checks the amounts on the labels against the lines and the database, then the product search on
// the same open window.
TEST(TFormEditarPedido, TotalsByBandAndSearch) {
    EditorFixture f;
    EditorLauncher launcher(*f.list);
    standOn(f, EditorFixture::order(0));
    EditorInputs in;
    ASSERT_TRUE(launcher.currentInputs(in));
    TFormEditarPedido editor(f.form->AIBZav(), f.prompts);
    editor.setInputs(in);
    editor.openOrder();
    // One line in each band P50 ... P90: each band label shows its line's amount.
    auto& lines = editor.editing().lines();
    QMap<QString, QString> bands;
    for (lines.first(); !lines.eof(); lines.next()) {
        // The leading two digits of a seven-digit code choose the label: 5012345 / 100000 is 50,
        // hence "LP50". Codes below 5000000 belong to no band and are passed over.
        const int code = lines.fieldByName("CODIGO")->asInteger();
        if (code >= 5000000)
            bands[QString("LP%1").arg(code / 100000)] = lines.fieldByName("TOTAL")->asString();
    }
    // Fewer than five entries would leave a band label unchecked in the loop below.
    ASSERT_EQ(bands.size(), 5);
    for (auto it = bands.begin(); it != bands.end(); ++it) {
        const QString shown = findControl<QLabel>(editor, it.key().toLatin1().constData())->text();
        // The label holds local text with a decimal comma and the field does not, so both are
        // turned into numbers before they are compared.
        EXPECT_EQ(varnelo::text::Decimal::parseLocal(shown).toString().toDouble(), it.value().toDouble())
            << it.key().toStdString();
    }
    // Summed by the database rather than from the editor's lines, so the label is checked against
    // an independent result.
    const QString total =
        f.value(QString("select sum(quantidade * valor_unitario) from pedidos_produtos where cod_pedido = %1")
                    .arg(EditorFixture::order(0)));
    EXPECT_EQ(varnelo::text::Decimal::parseLocal(findControl<QLabel>(editor, "LTotal")->text()).toDouble(),
              total.toDouble());
    EXPECT_EQ(findControl<QLabel>(editor, "LTroca")->text(), "0,00");

    // Typed in lower case, searched in upper case.
    lines.setRecNo(4);
    const QString word = lines.fieldByName("NOME")->asString().section(' ', 0, 0);
    ASSERT_FALSE(word.contains(QRegularExpression("[0-9]")));
    // Leaves the fourth line again, so that only the search can bring the cursor to the word.
    lines.first();
    auto* search = findControl<QLineEdit>(editor, "ELocProduto");
    // No key is pressed: changing the text alone must start the search and turn the box to upper
    // case.
    search->setText(word.toLower());
    EXPECT_EQ(search->text(), word.toUpper());
    // Checks only the start of the name, since an earlier line may begin with the same word.
    EXPECT_TRUE(lines.fieldByName("NOME")->asString().startsWith(word.toUpper()));
    EXPECT_TRUE(f.prompts.shown().empty());
}

// Goes the whole way from the main window's button: the launcher opens the editor, a line is
// deleted there, the editor closes, and the list must stand on the same order again.
TEST(TFormEditarPedido, EditarPedidoOpensTheEditorAndReturnsToTheOrder) {
    EditorFixture f;
    EditorLauncher launcher(*f.list);
    const int pedido = EditorFixture::order(6);
    standOn(f, pedido);
    // Counted before the editor opens, to compare with the database afterwards.
    const int lines = f.lineCount(pedido);
    f.setRight("marca_falta", true);
    bool opened = false;
    // Runs while click() below is still busy, so the locals captured by reference are alive.
    QObject::connect(&launcher, &EditorLauncher::editorOpened, [&](TFormEditarPedido* editor) {
        opened = true;
        EXPECT_EQ(findControl<QLineEdit>(*editor, "EPedido")->text(), QString::number(pedido));
        EXPECT_EQ(editor->editing().lines().recordCount(), lines);
        // Deletes one line through the window's button, then closes.
        editor->editing().setDeletionAsker([](const QString&, const QString&, bool) {
            return varnelo::editor::DeletionAnswer{varnelo::editor::DeletionAnswer::Yes, {}};
        });
        // The zero timer waits for the event loop, by which time the editor is running and can be
        // closed by reject(). With the editor as context, the call is dropped if the editor is
        // destroyed first.
        QTimer::singleShot(0, editor, [editor] {
            findControl<QPushButton>(*editor, "BtExcluirItem")->click();
            editor->reject();
        });
    });
    f.orders().last(); // the list reloads and returns to the remembered order, not to its end
    standOn(f, pedido);
    // Returns only after the editor has closed, so the checks below see the finished deletion and
    // the reloaded list.
    findControl<QPushButton>(*f.form, "BtEditarPedidos")->click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(f.lineCount(pedido), lines - 1);
    EXPECT_EQ(f.orders().fieldByName("PEDIDO")->asInteger(), pedido);
    EXPECT_TRUE(f.prompts.informations().isEmpty()) << f.prompts.informations().join("\n").toStdString();
}

// Makes no launcher of its own, so the click reaches the editor only if the module has connected
// the button.
TEST(TFormEditarPedido, TheModuleWiresEditarPedido) {
    varnelo::test::widgetApp();
    varnelo::test::ModuleEnvironment env;
    varnelo::test::OpenedModule module(env);
    ASSERT_TRUE(module.form);
    ASSERT_FALSE(module.orders().isEmpty());
    // Stands on the second order, so that falling back to the first record would show in the last
    // check.
    module.orders().setRecNo(2);
    const QString pedido = module.orders().fieldByName("PEDIDO")->asString();
    QString shown;
    // Set before the click, which blocks while the editor is open. If another kind of window is
    // active, the cast gives null and shown stays empty, which fails the comparison below.
    QTimer::singleShot(0, [&shown] {
        if (auto* editor = qobject_cast<TFormEditarPedido*>(QApplication::activeModalWidget())) {
            shown = findControl<QLineEdit>(*editor, "EPedido")->text();
            editor->reject();
        }
    });
    module.ui<QPushButton>("BtEditarPedidos")->click();
    EXPECT_EQ(shown, pedido);
    EXPECT_EQ(module.orders().fieldByName("PEDIDO")->asString(), pedido);
}

TEST(TFormEditarPedido, LineColoursAndTitleSort) {
    EditorFixture f;
    const int pedido = EditorFixture::order(0);
    // Sold above the table on the first line, below on the second, at the table on the others.
    f.exec(QString("update pedidos_produtos set valor_unitario = valor_original where cod_pedido = %1")
               .arg(pedido));
    // Has to follow the update above, which puts each line of the order at its table price and
    // would wipe out this difference. The lowest sequence is expected in the first grid row, in
    // blue.
    f.exec(
        QString("update pedidos_produtos set valor_unitario = valor_original + 1 where cod_pedido = %1 and "
                "sequencia = (select min(sequencia) from pedidos_produtos where cod_pedido = %1)")
            .arg(pedido));
    // The highest sequence is expected in the last grid row, in red.
    f.exec(
        QString("update pedidos_produtos set valor_unitario = valor_original - 1 where cod_pedido = %1 and "
                "sequencia = (select max(sequencia) from pedidos_produtos where cod_pedido = %1)")
            .arg(pedido));
    standOn(f, pedido);
    EditorLauncher launcher(*f.list);
    EditorInputs in;
    ASSERT_TRUE(launcher.currentInputs(in));
    TFormEditarPedido editor(f.form->AIBZav(), f.prompts);
    editor.setInputs(in);
    editor.openOrder();
    auto* view = findControl<QTableView>(editor, "GradePedido");
    const int rows = view->model()->rowCount();
    // With three rows or more, row 1 is neither the first nor the last and can stand for a line
    // sold at the table price.
    ASSERT_GE(rows, 3);
    const auto fontOf = [view](int row) {
        // A cell without a colour gives a default brush, which is black, so it passes the checks
        // for neither blue nor red.
        return view->model()->data(view->model()->index(row, 2), Qt::ForegroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(fontOf(0), QColor(Qt::blue));
    EXPECT_EQ(fontOf(rows - 1), QColor(Qt::red));
    EXPECT_NE(fontOf(1), QColor(Qt::blue));
    EXPECT_NE(fontOf(1), QColor(Qt::red));

    // A title click sorts by that field, ascending.
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(view->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    // Read from the dataset and not from the view, so the click must have reordered the records
    // themselves.
    auto& lines = editor.editing().lines();
    QStringList names;
    // The decomposition splits an accented letter into its base and a mark, and the marks are
    // removed: "AÇÚCAR" becomes "ACUCAR". Without this the plain comparison below would place "Á"
    // after "Z".
    for (lines.first(); !lines.eof(); lines.next())
        names << lines.fieldByName("NOME")
                     ->asString()
                     .normalized(QString::NormalizationForm_KD)
                     .remove(QRegularExpression("\\p{Mn}")); // accents aside, as the index sort collates
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
}
