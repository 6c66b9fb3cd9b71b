// The print dialog opened from the main window on a small demo centre, printing to files.

#include "platform/firebird/attachment.h"
#include "src/inbox/orderprinting.h"
#include "src/printing/printersettings.h"
#include "src/printing/tformimprimir.h"
#include "src/printing/tformvisualizarmatricial.h"
#include "tests/src/inbox/orders/inboxfixture.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using varnelo::printing::PrinterSettings;
using varnelo::printing::TFormImprimir;
using varnelo::test::findControl;
using varnelo::test::InboxFixture;

namespace {

// Adds direct database access and the driving of a modal dialog to the inbox fixture. Tests change
// rows with sql, reload the list, act on the dialog through openDialog, and read the outcome back
// with statusOf and countOf.
struct DialogFixture : InboxFixture {
    DialogFixture() : printing(new varnelo::inbox::OrderPrinting(*list)) {}

    // Each statement gets an attachment of its own, closed again before returning. Callers reload
    // the list afterwards, so that the dialog works on the new values.
    void sql(const QString& statement) const {
        varnelo::firebird::Attachment db;
        db.attach(env.mainDatabase(), env.demo().user, env.demo().password);
        db.executeImmediate(statement);
        db.detach();
    }
    // Takes the first row; value(0) gives an empty string when the query finds none, where
    // indexing would be out of range.
    QString value(const QString& query) const { return column(query).value(0); }
    QString statusOf(int order) const {
        return value(QString("select status from pedidos_palm where pedido = %1").arg(order));
    }
    // A null counter reads as 0, so an order not printed before can be compared with "count before
    // plus one". A missing row gives 0 as well, since toInt of an empty string is 0.
    int countOf(int order) const {
        return value(
                   QString("select coalesce(impcarreg, 0) from pedidos_mestre where pedido = %1").arg(order))
            .toInt();
    }
    // The first listed order in `status` whose client is validated; 0 when none.
    int orderIn(const QString& status) {
        // Returning from inside the loop leaves the cursor on the order found. Tests build on
        // that: they read the seller or the client name from the current record right after, and
        // the dialog opens on it.
        for (orders().first(); !orders().eof(); orders().next())
            if (orders().fieldByName("STATUS")->asString() == status &&
                orders().fieldByName("FLAG")->asInteger() == 0)
                return orders().fieldByName("PEDIDO")->asInteger();
        return 0;
    }
    // The order is located again after loading because the dialog opens on the current record. A
    // failed ASSERT leaves this helper but not the test that called it.
    void reloadAt(int order) {
        list->LoadOrders();
        ASSERT_TRUE(orders().locate("PEDIDO", order));
    }
    // Clicks BtImprimir; `step` runs on the dialog when it opens and closes it after. False when no
    // dialog opened.
    bool openDialog(const std::function<void(TFormImprimir&)>& step = {}) {
        bool opened = false;
        // The click below does not return while the dialog is open, so the work on the dialog is
        // queued beforehand and runs from the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TFormImprimir*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = true;
            if (step)
                step(*dialog);
            // The step may have closed the dialog already, as a completed list print or the Escape
            // key does; one still showing is rejected here so that the click can return.
            if (dialog->isVisible())
                dialog->reject();
        });
        ui<QPushButton>("BtImprimir")->click();
        return opened;
    }
    template <typename T> static T* on(TFormImprimir& d, const char* name) { return findControl<T>(d, name); }
    // Matricial on "Arquivo", the given file.
    static void toFile(TFormImprimir& d, const QString& path) {
        // The printer type is set first, because CPorta is disabled under RTipoImpressora_1. The
        // file port at index 10 is also the one that has ECaminho enabled.
        on<QRadioButton>(d, "RTipoImpressora_0")->click();
        on<QComboBox>(d, "CPorta")->setCurrentIndex(10);
        on<QLineEdit>(d, "ECaminho")->setText(path);
    }
    QByteArray fileText(const QString& path) const {
        // A file that cannot be opened reads as empty, so a test comparing two files must also
        // check that there is content.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    varnelo::inbox::OrderPrinting* printing;
};

} // namespace

// Takes one order through the checks made before the dialog opens. It starts with an unvalidated
// client, one print counted and status EXCLUIR, and each stage clears what stopped the stage
// before. A message therefore shows that its check runs ahead of those that would still fail.
TEST(PrintDialog, OpeningChecksInOrderWithTheirMessages) {
    DialogFixture f;
    const int order = f.orderIn("APTO");
    ASSERT_GT(order, 0);
    const QString client =
        f.value(QString("select codigo_cliente from pedidos_palm where pedido = %1").arg(order));

    // Not validated comes first, even for an order already printed in a wrong status.
    f.sql(QString("update clientes set flag = 1 where codigo = %1").arg(client));
    // One counted print makes the next one a reprint, which the second stage needs.
    f.sql(QString("update pedidos_mestre set impcarreg = 1 where pedido = %1").arg(order));
    f.sql(QString("update pedidos_palm set status = 'EXCLUIR' where pedido = %1").arg(order));
    f.reloadAt(order);
    EXPECT_FALSE(f.openDialog());
    EXPECT_EQ(f.prompts.informations().value(0), "Esse cliente não foi validado. Não é possível imprimir.");

    // Reprinting refused by the centre (lower-case "sim" refuses too).
    f.sql(QString("update clientes set flag = 0 where codigo = %1").arg(client));
    f.sql("update cds set impressao_pedido_livre = 'sim' where descricao = 'VELDRA'");
    // A change to cds is followed by rewriting the cached tables, unlike client and order rows,
    // for which reloading the list is enough.
    f.env.writeCachedTables();
    // Messages pile up in prompts; without clearing, value(0) would still return the one from the
    // previous stage.
    f.prompts.clear();
    f.reloadAt(order);
    EXPECT_FALSE(f.openDialog());
    EXPECT_EQ(f.prompts.informations().value(0),
              "Você não tem autorização para imprimir um pedido já imrpesso nesse CD");

    // Allowed: the status is checked next.
    f.sql("update cds set impressao_pedido_livre = 'SIM' where descricao = 'VELDRA'");
    f.env.writeCachedTables();
    f.prompts.clear();
    f.reloadAt(order);
    EXPECT_FALSE(f.openDialog());
    EXPECT_EQ(f.prompts.informations().value(0), "Status do pedido: EXCLUIR\n\nNão é possível imprimir.");

    // A printable status opens the dialog on the current order, its representative and dates.
    f.sql(QString("update pedidos_palm set status = 'ENT.BALCAO' where pedido = %1").arg(order));
    f.prompts.clear();
    f.reloadAt(order);
    const QString seller = f.orders().fieldByName("CODIGO_VENDEDOR")->asString();
    QString shownOrder, shownSeller, sellerName;
    QDate from;
    // The values are copied out inside the step, since the dialog is closed by the time openDialog
    // returns.
    EXPECT_TRUE(f.openDialog([&](TFormImprimir& d) {
        shownOrder = DialogFixture::on<QLineEdit>(d, "EPedido")->text();
        shownSeller = DialogFixture::on<QLineEdit>(d, "EVendLote")->text();
        sellerName = DialogFixture::on<QLabel>(d, "LVendMotorista")->text();
        from = DialogFixture::on<QDateEdit>(d, "D1")->date();
    }));
    EXPECT_TRUE(f.prompts.informations().isEmpty());
    EXPECT_EQ(shownOrder, QString::number(order));
    EXPECT_EQ(shownSeller, seller);
    EXPECT_FALSE(sellerName.isEmpty());
    EXPECT_EQ(from, f.ui<QDateEdit>("Data1")->date());
}

// Drives one dialog through its states in a row without printing, so each block of checks starts
// from what the clicks above it left. Moving a block changes what the later ones should expect.
TEST(PrintDialog, FormControlsDefaultsAndEnablingRules) {
    DialogFixture f;
    ASSERT_GT(f.orderIn("APTO"), 0);
    EXPECT_TRUE(f.openDialog([](TFormImprimir& d) {
        auto check = [&d](const char* name) { return DialogFixture::on<QCheckBox>(d, name); };
        auto radio = [&d](const char* name) { return DialogFixture::on<QRadioButton>(d, name); };
        EXPECT_EQ(d.windowTitle(), "Impressão de Pedidos");
        EXPECT_TRUE(radio("RTipoImpressora_0")->isChecked());
        EXPECT_TRUE(radio("REscopo_0")->isChecked());
        EXPECT_TRUE(radio("RTipoRelatorio_1")->isChecked());
        // Twelve entries put the network printer at index 11, the last one, right behind the file
        // entry at 10.
        EXPECT_EQ(DialogFixture::on<QComboBox>(d, "CPorta")->count(), 12);
        EXPECT_EQ(DialogFixture::on<QComboBox>(d, "CPorta")->itemText(11), "Impressora de Rede");
        EXPECT_FALSE(DialogFixture::on<QLineEdit>(d, "ECaminho")->isEnabled());
        EXPECT_EQ(DialogFixture::on<QLabel>(d, "Label1")->text(), "&Pedido:");
        EXPECT_EQ(check("CVias")->text(), "2 &Vias");
        EXPECT_EQ(DialogFixture::on<QComboBox>(d, "CParciais")->currentText(), "TODAS");
        // Dot-matrix: no bar codes, no address order; the route group only for the route scope.
        EXPECT_FALSE(check("CBarras")->isEnabled());
        EXPECT_FALSE(check("CBarras")->isChecked());
        EXPECT_FALSE(DialogFixture::on<QGroupBox>(d, "GRota")->isEnabled());
        EXPECT_EQ(d.focusWidget(), DialogFixture::on<QLineEdit>(d, "EPedido"));
        EXPECT_FALSE(DialogFixture::on<QPushButton>(d, "BtImprimirLista")->isEnabled());

        radio("RTipoImpressora_1")->click();
        EXPECT_FALSE(DialogFixture::on<QComboBox>(d, "CPorta")->isEnabled());
        EXPECT_TRUE(check("CBarras")->isEnabled());
        // Changing the printer type ticks the box as well as enabling it; it was disabled and
        // unticked a moment ago.
        EXPECT_TRUE(check("CBarras")->isChecked());
        EXPECT_TRUE(check("CEndereco")->isChecked());
        // The report type has its own say: under RTipoRelatorio_0 these three options are disabled
        // although the printer type would allow bar codes.
        radio("RTipoRelatorio_0")->click();
        EXPECT_FALSE(check("CBarras")->isEnabled());
        EXPECT_FALSE(check("CVias")->isEnabled());
        EXPECT_FALSE(check("CUsarCAT")->isEnabled());

        radio("RTipoImpressora_0")->click();
        radio("RTipoRelatorio_1")->click();
        // CEntrega governs two other boxes. Ticking it ticks CVias and both clears and disables
        // CUsarCAT; unticking it below reverses the two ticks.
        check("CEntrega")->click();
        EXPECT_TRUE(check("CVias")->isChecked());
        EXPECT_FALSE(check("CUsarCAT")->isChecked());
        EXPECT_FALSE(check("CUsarCAT")->isEnabled());
        check("CEntrega")->click();
        EXPECT_FALSE(check("CVias")->isChecked());
        EXPECT_TRUE(check("CUsarCAT")->isChecked());

        radio("REscopo_2")->click();
        EXPECT_TRUE(DialogFixture::on<QGroupBox>(d, "GRota")->isEnabled());
        EXPECT_FALSE(DialogFixture::on<QGroupBox>(d, "GPedidos")->isEnabled());
        radio("RTipoRota_1")->click();
        EXPECT_EQ(DialogFixture::on<QLabel>(d, "Label11")->text(), "Sel:");
        EXPECT_FALSE(DialogFixture::on<QDateEdit>(d, "D1")->isEnabled());

        // Letters are not typed into the order box.
        radio("REscopo_0")->click();
        // The scope went back to REscopo_0 first, since the route scope disables GPedidos.
        QLineEdit* edit = DialogFixture::on<QLineEdit>(d, "EPedido");
        edit->clear();
        // Simulated keys pass through the widget's input handling, which setText would not show:
        // of 12a3 the letter is dropped and 123 remains.
        QTest::keyClicks(edit, "12a3");
        EXPECT_EQ(edit->text(), "123");
    }));
}

// Prints one order with the Return key and others with the button, then opens the dialog again to
// see the saved printer choice. APTO turns into IMPRESSO, while SEPARADO keeps its status and is
// counted just the same.
TEST(PrintDialog, IndividualPrintMovesAptoToImpressoAndCountsEveryPrint) {
    DialogFixture f;
    const int apto = f.orderIn("APTO");
    // The data may hold no SEPARADO order, and 0 then skips that part. The search also moves the
    // cursor, so the test types its order numbers instead of using the one the dialog opens with.
    const int separado = f.orderIn("SEPARADO") ? f.orderIn("SEPARADO") : 0;
    ASSERT_GT(apto, 0);
    const int aptoCount = f.countOf(apto);
    const QString path = f.env.path("pedido.txt");
    QString afterPrint;
    ASSERT_TRUE(f.openDialog([&](TFormImprimir& d) {
        DialogFixture::toFile(d, path);
        QLineEdit* edit = DialogFixture::on<QLineEdit>(d, "EPedido");
        edit->setText(QString::number(apto));
        // Return in the order box prints at once and empties the box for the next number.
        QTest::keyClick(edit, Qt::Key_Return);
        afterPrint = edit->text();
        // Not found: the message, nothing printed or counted.
        edit->setText("999999");
        DialogFixture::on<QPushButton>(d, "BtImprimirPedido")->click();
        if (separado) {
            edit->setText(QString::number(separado));
            DialogFixture::on<QPushButton>(d, "BtImprimirPedido")->click();
        }
    }));
    EXPECT_TRUE(afterPrint.isEmpty());
    EXPECT_EQ(f.statusOf(apto), "IMPRESSO");
    EXPECT_EQ(f.countOf(apto), aptoCount + 1);
    // The whole list is compared, so the successful prints must not have added a message of their
    // own.
    EXPECT_EQ(f.prompts.informations(), QStringList{"Pedido não encontrado: 999999"});
    if (separado) {
        EXPECT_EQ(f.statusOf(separado), "SEPARADO");
        // At least 1 and not an exact number, because this order's count was not read before
        // printing.
        EXPECT_GE(f.countOf(separado), 1);
    }
    EXPECT_TRUE(QFile::exists(path));

    // The printer choice was saved on closing and comes back on the next opening.
    const PrinterSettings saved = PrinterSettings::load();
    EXPECT_EQ(saved.PrinterType, 0);
    EXPECT_EQ(saved.Choice.PortIndex, 10);
    EXPECT_EQ(saved.Choice.Path, path);
    // The order has been printed by now and the dialog must still open for it: IMPRESSO is a
    // printable status too.
    f.reloadAt(apto);
    QString port, shownPath;
    bool pathEnabled = false;
    EXPECT_TRUE(f.openDialog([&](TFormImprimir& d) {
        port = DialogFixture::on<QComboBox>(d, "CPorta")->currentText();
        shownPath = DialogFixture::on<QLineEdit>(d, "ECaminho")->text();
        pathEnabled = DialogFixture::on<QLineEdit>(d, "ECaminho")->isEnabled();
        // Changing the type from 0 to 1 makes the second save recognisable: the load at the end
        // can return 1 only if closing with Escape stored it.
        DialogFixture::on<QRadioButton>(d, "RTipoImpressora_1")->click();
        QTest::keyClick(&d, Qt::Key_Escape); // Escape saves too
    }));
    EXPECT_EQ(port, "Arquivo");
    EXPECT_EQ(shownPath, path);
    EXPECT_TRUE(pathEnabled);
    EXPECT_EQ(PrinterSettings::load().PrinterType, 1);
}

// Prints the same short list twice. With validated clients the walk reaches the end and the dialog
// closes by itself; with one client not validated the walk stops there and the dialog stays.
TEST(PrintDialog, ListPrintsEveryPrintableOrderIntoOneFileAndStopsAtAnInvalidClient) {
    DialogFixture f;
    // A short list: the orders of one seller.
    ASSERT_GT(f.orderIn("APTO"), 0);
    const int seller = f.orders().fieldByName("CODIGO_VENDEDOR")->asInteger();
    f.ui<QLineEdit>("EVendedor")->setText(QString::number(seller));
    QTest::keyClick(f.ui<QLineEdit>("EVendedor"), Qt::Key_Return);
    f.list->LoadOrders();
    // Status and count of each order before printing, because the checks below compare every order
    // with its own starting state.
    std::map<int, std::pair<QString, int>> before;
    for (f.orders().first(); !f.orders().eof(); f.orders().next()) {
        const int order = f.orders().fieldByName("PEDIDO")->asInteger();
        before[order] = {f.orders().fieldByName("STATUS")->asString(), f.countOf(order)};
    }
    // With a single order the test could not show that the walk goes on past the first.
    ASSERT_GE(before.size(), 2u);
    // Every client validated, so the walk reaches the end.
    for (auto& [order, _] : before)
        f.sql(
            QString(
                "update clientes set flag = 0 where codigo = (select codigo_cliente from pedidos_palm where "
                "pedido = %1)")
                .arg(order));
    f.list->LoadOrders();
    // The dialog opens on the current record, so after the reload the cursor is put on an order
    // again.
    f.orders().first();

    const QString path = f.env.path("lista.txt");
    bool closedByList = false;
    ASSERT_TRUE(f.openDialog([&](TFormImprimir& d) {
        DialogFixture::toFile(d, path);
        DialogFixture::on<QRadioButton>(d, "REscopo_1")->click();
        DialogFixture::on<QPushButton>(d, "BtImprimirLista")->click();
        // Read inside the step: openDialog rejects a dialog still showing, and after that it would
        // look closed either way.
        closedByList = !d.isVisible();
    }));
    EXPECT_TRUE(closedByList);
    const QByteArray printed = f.fileText(path);
    const QStringList printable{"APTO", "IMPRESSO", "SEPARADO", "CONFERIDO", "EMBALADO", "CARREGADO"};
    for (auto& [order, was] : before) {
        // An order in another status is passed over and the walk goes on. For example, APTO with
        // count 2 must end as IMPRESSO with 3, SEPARADO with count 2 as SEPARADO with 3, and
        // EXCLUIR with count 2 must stay as it was.
        const bool prints = printable.contains(was.first);
        EXPECT_EQ(f.countOf(order), was.second + (prints ? 1 : 0)) << order;
        EXPECT_EQ(f.statusOf(order), was.first == "APTO" ? "IMPRESSO" : was.first) << order;
        if (prints) {
            // Looking for each number in the one file shows that the orders follow one another
            // there; if each print had rewritten the file, just the last would be found.
            EXPECT_TRUE(printed.contains(QByteArray::number(order)))
                << "order " << order << " missing in the file";
        }
    }

    // A client not validated stops the walk with its message; the orders before it are printed
    // and the dialog stays open.
    f.orders().first();
    const int first = f.orders().fieldByName("PEDIDO")->asInteger();
    const int firstClient = f.orders().fieldByName("CODIGO_CLIENTE")->asInteger();
    int invalid = 0;
    // The client to invalidate must differ from the first order's client, so that at least one
    // order comes before the stop.
    for (; !f.orders().eof(); f.orders().next())
        if (f.orders().fieldByName("CODIGO_CLIENTE")->asInteger() != firstClient) {
            invalid = f.orders().fieldByName("CODIGO_CLIENTE")->asInteger();
            break;
        }
    ASSERT_GT(invalid, 0);
    // Flag 2 here, where the opening test uses 1: both count as not validated, and 0 alone marks a
    // validated client in these tests.
    f.sql(QString("update clientes set flag = 2 where codigo = %1").arg(invalid));
    f.list->LoadOrders();
    ASSERT_TRUE(f.orders().locate("PEDIDO", first));
    QString invalidName;
    // The message quotes the client's name, so it is taken from the first flagged record in list
    // order, the one at which the walk will stop.
    for (f.orders().first(); !f.orders().eof(); f.orders().next())
        if (f.orders().fieldByName("FLAG")->asInteger() >= 1) {
            invalidName = f.orders().fieldByName("NOME_RAZAO")->asString();
            break;
        }
    // The loop above left the cursor on the client not validated, where the dialog would refuse to
    // open.
    ASSERT_TRUE(f.orders().locate("PEDIDO", first));
    // Read anew, because the first part of the test has already raised this count.
    const int firstCount = f.countOf(first);
    f.prompts.clear();
    bool stayed = false;
    ASSERT_TRUE(f.openDialog([&](TFormImprimir& d) {
        DialogFixture::toFile(d, path);
        DialogFixture::on<QRadioButton>(d, "REscopo_1")->click();
        DialogFixture::on<QPushButton>(d, "BtImprimirLista")->click();
        stayed = d.isVisible();
    }));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(f.prompts.informations(),
              QStringList{"Esse cliente: " + invalidName + " não foi validado.\nNão é possível imprimir"});
    // The print made before the stop stays counted; stopping undoes nothing.
    EXPECT_EQ(f.countOf(first), firstCount + 1);
}

// Gives the route scope two bad inputs, an unknown representative and a malformed exception list.
// Each must end in its message, and no output file may appear.
TEST(PrintDialog, RouteReportsCheckTheRepresentativeAndTheExceptions) {
    DialogFixture f;
    ASSERT_GT(f.orderIn("APTO"), 0);
    const QString path = f.env.path("rota.txt");
    ASSERT_TRUE(f.openDialog([&](TFormImprimir& d) {
        DialogFixture::toFile(d, path);
        DialogFixture::on<QRadioButton>(d, "REscopo_2")->click();
        QLineEdit* rep = DialogFixture::on<QLineEdit>(d, "EVendLote");
        const QString seller = rep->text();
        rep->setText("99999");
        DialogFixture::on<QPushButton>(d, "BtImprimirRota")->click(); // no exception box before this
        rep->setText(seller);
        // The answer is queued before the key press, since the input box is served from the script
        // while keyClick is still running. The part 4x5 is not a number, and it spoils the whole
        // list: nothing is printed although 123 is well formed.
        f.prompts.answerInput("123;4x5");
        QTest::keyClick(rep, Qt::Key_Return);
    }));
    EXPECT_EQ(f.prompts.informations(), QStringList{"Representante não encontrado."});
    EXPECT_EQ(f.prompts.errors(), QStringList{"Dados inválidos como exceção"});
    const auto inputs = f.prompts.texts(varnelo::ui::ScriptedPrompts::Kind::Input);
    // A single input shows that the unknown representative was turned down before the question
    // about exceptions was asked.
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs[0], "Especifique a lista de pedidos para a exceção. Ex: 99999;99999;99999");
    EXPECT_FALSE(QFile::exists(path));
}

// Opens the preview from the print dialog, saves its bytes to one file and prints them to another.
// Both files must be equal, and the port file must not exist until printing is asked for.
TEST(PrintDialog, DotMatrixPreviewShowsTheBytesAndSendsThemOnlyWhenAsked) {
    DialogFixture f;
    const int apto = f.orderIn("APTO");
    ASSERT_GT(apto, 0);
    const QString client = f.orders().fieldByName("NOME_RAZAO")->asString();
    const QString port = f.env.path("porta.prn");
    const QString saved = f.env.path("salvo.prn");
    // Starts as true, so the test fails if the preview step does not run.
    bool sentBeforePrint = true;
    int pages = 0;
    bool orderShown = false;
    ASSERT_TRUE(f.openDialog([&](TFormImprimir& d) {
        DialogFixture::toFile(d, port);
        DialogFixture::on<QCheckBox>(d, "CVisualizar")->setChecked(true);
        DialogFixture::on<QLineEdit>(d, "EPedido")->setText(QString::number(apto));
        // The preview is modal as well and holds up the button click below, so it needs a queued
        // step of its own. The step of openDialog cannot serve, as it is the one now running.
        QTimer::singleShot(0, [&] {
            auto* preview =
                qobject_cast<varnelo::printing::TFormVisualizarMatricial*>(QApplication::activeModalWidget());
            if (!preview)
                return;
            sentBeforePrint = QFile::exists(port);
            pages = preview->pageCount();
            for (int p = 0; p < pages; ++p)
                orderShown = orderShown || preview->pageLines(p).join('\n').contains(client);
            // Stands in for the file dialog, which would wait for a user.
            preview->setSaveFileChooser([&] { return saved; });
            findControl<QPushButton>(*preview, "BtSalvar")->click();
            findControl<QPushButton>(*preview, "BtImprimir")->click();
        });
        DialogFixture::on<QPushButton>(d, "BtImprimirPedido")->click();
    }));
    EXPECT_FALSE(sentBeforePrint);
    EXPECT_GE(pages, 1);
    EXPECT_TRUE(orderShown);
    const QByteArray sent = f.fileText(port);
    // Two unreadable files would compare equal below, so content is required first.
    EXPECT_FALSE(sent.isEmpty());
    EXPECT_EQ(f.fileText(saved), sent);
    EXPECT_EQ(f.statusOf(apto), "IMPRESSO");
}

// A dot-matrix preview closed without printing sends nothing and leaves the order as it was: the
// check before printing must not spend the order's print.
TEST(PrintDialog, DotMatrixPreviewClosedWithoutPrintingCountsNothing) {
    DialogFixture f;
    const int apto = f.orderIn("APTO");
    ASSERT_GT(apto, 0);
    const int countBefore = f.countOf(apto);
    const QString port = f.env.path("porta.prn");
    bool shown = false;
    ASSERT_TRUE(f.openDialog([&](TFormImprimir& d) {
        DialogFixture::toFile(d, port);
        DialogFixture::on<QCheckBox>(d, "CVisualizar")->setChecked(true);
        DialogFixture::on<QLineEdit>(d, "EPedido")->setText(QString::number(apto));
        // Queued before the print button is clicked, for the same reason as in the test above;
        // this time the preview is closed with BtFechar.
        QTimer::singleShot(0, [&] {
            auto* preview =
                qobject_cast<varnelo::printing::TFormVisualizarMatricial*>(QApplication::activeModalWidget());
            if (!preview)
                return;
            shown = true;
            findControl<QPushButton>(*preview, "BtFechar")->click();
        });
        DialogFixture::on<QPushButton>(d, "BtImprimirPedido")->click();
    }));
    // Without this check, an untouched order could also mean that the print did not get as far as
    // the preview.
    EXPECT_TRUE(shown);
    EXPECT_FALSE(QFile::exists(port));
    EXPECT_EQ(f.statusOf(apto), "APTO");
    EXPECT_EQ(f.countOf(apto), countBefore);
}

// Selects two APTO orders, narrows the list to them and prints it. The orders left out are checked
// too, as their counts must not move.
TEST(PrintDialog, ListPrintsOnlyTheSelectedOrdersWhenTheSelectionIsOn) {
    DialogFixture f;
    // Every client is validated, because one that is not would stop the list print before its end.
    f.sql("update clientes set flag = 0");
    f.list->LoadOrders();
    std::vector<int> all, chosen;
    for (f.orders().first(); !f.orders().eof(); f.orders().next()) {
        const int order = f.orders().fieldByName("PEDIDO")->asInteger();
        all.push_back(order);
        if (chosen.size() < 2 && f.orders().fieldByName("STATUS")->asString() == "APTO") {
            chosen.push_back(order);
            f.list->selection().toggle(f.orders().fieldByName("CODDH")->asString(),
                                       f.orders().fieldByName("CODIGO_CLIENTE")->asInteger(), order,
                                       f.orders().fieldByName("DATA")->asDateTime().date());
        }
    }
    ASSERT_EQ(chosen.size(), 2u);
    // A third order is needed, or printing the selection and printing the whole list would look
    // the same.
    ASSERT_GT(all.size(), 2u);
    std::map<int, int> before;
    // Counts are taken for all orders and not just the chosen two, so that a print of an
    // unselected order would show.
    for (int order : all)
        before[order] = f.countOf(order);
    f.form->setSelectionChecked(true);
    // The selection takes effect when the list is loaded: after this reload only the two chosen
    // orders are left in it.
    f.list->LoadOrders();
    ASSERT_EQ(f.orders().recordCount(), 2);

    const QString path = f.env.path("selecao.txt");
    ASSERT_TRUE(f.openDialog([&](TFormImprimir& d) {
        DialogFixture::toFile(d, path);
        DialogFixture::on<QRadioButton>(d, "REscopo_1")->click();
        DialogFixture::on<QPushButton>(d, "BtImprimirLista")->click();
    }));
    for (int order : all) {
        const bool selected = std::find(chosen.begin(), chosen.end(), order) != chosen.end();
        EXPECT_EQ(f.countOf(order), before[order] + (selected ? 1 : 0)) << order;
        if (selected) {
            EXPECT_EQ(f.statusOf(order), "IMPRESSO");
        }
    }
}
