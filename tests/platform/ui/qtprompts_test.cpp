/*
 * Checks prompts that open real Qt dialogs, by acting as the user from inside the dialog's own
 * event loop. A prompt call blocks until its dialog closes, so a test first queues an action with
 * whenOpen and then makes the call. The queued action runs once the dialog is up, inspects it and
 * closes it, which lets the call return its result. Widgets need the application object, so the
 * dialog tests begin with app(); the filter test only converts strings.
 */
#include "platform/ui/qtprompts.h"
#include "uitestmain.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using varnelo::ui::QtPrompts;

namespace {

// Runs f on the modal dialog that the next prompt opens.
template <typename Dialog, typename F> void whenOpen(F f) {
    // The zero timer fires only when an event loop runs, here the one of the modal prompt, so it
    // has to be queued before the prompt call.
    QTimer::singleShot(0, [f] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible())
                return f(d);
    });
}

} // namespace

TEST(QtPrompts, FilterPairsBecomeQtFilters) {
    EXPECT_EQ(QtPrompts::qtFilter(QStringLiteral("Arquivos do Relatório|*.fr3|Todos os arquivos|*.*")),
              QStringLiteral("Arquivos do Relatório (*.fr3);;Todos os arquivos (*.*)"));
    // Qt separates patterns inside one filter with blanks and whole filters with ";;", so the ";"
    // between the patterns has to change.
    EXPECT_EQ(QtPrompts::qtFilter(QStringLiteral("Imagens|*.jpg;*.png")),
              QStringLiteral("Imagens (*.jpg *.png)"));
    EXPECT_EQ(QtPrompts::qtFilter(QString()), QString());
}

TEST(QtPrompts, ConfirmationProceedsOnlyOnYes) {
    varnelo::ui::test::app();
    QtPrompts p;
    whenOpen<QMessageBox>([](QMessageBox* b) {
        EXPECT_EQ(b->button(QMessageBox::Yes)->text(), QStringLiteral("Sim"));
        b->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(p.confirm(QStringLiteral("Confirma?")));
    whenOpen<QMessageBox>([](QMessageBox* b) { b->button(QMessageBox::No)->click(); });
    EXPECT_FALSE(p.confirm(QStringLiteral("Confirma?")));
    whenOpen<QMessageBox>([](QMessageBox* b) { b->reject(); }); // Esc / closing the box
    EXPECT_FALSE(p.confirm(QStringLiteral("Confirma?")));
}

TEST(QtPrompts, InputBoxCarriesCaptionPromptTextAndLimit) {
    varnelo::ui::test::app();
    QtPrompts p;
    whenOpen<QInputDialog>([](QInputDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Editar Quantidades"));
        EXPECT_EQ(d->labelText(), QStringLiteral("Especifique Qtd:"));
        auto* edit = d->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->text(), QStringLiteral("12"));
        EXPECT_EQ(edit->maxLength(), 5);
        edit->setText(QStringLiteral("7"));
        d->accept();
    });
    EXPECT_EQ(p.input(QStringLiteral("Editar Quantidades"), QStringLiteral("Especifique Qtd:"),
                      QStringLiteral("12"), 5),
              QStringLiteral("7"));
    // Cancelling gives nullopt rather than an empty string, so a caller can tell it from an
    // accepted empty box.
    whenOpen<QInputDialog>([](QInputDialog* d) { d->reject(); });
    EXPECT_EQ(p.input(QStringLiteral("x"), QStringLiteral("y")), std::nullopt);
}
