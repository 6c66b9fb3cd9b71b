// The deletion confirmation: answers, the characters-left label, the warning, the disabled box.
#include "src/editor/tformmarcafalta.h"
#include "tests/support/findcontrol.h"
#include "tests/support/moduleenvironment.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using varnelo::editor::DeletionAnswer;
using varnelo::editor::TFormMarcaFalta;
using varnelo::test::findControl;

namespace {

// Runs `step` on the dialog once it is shown modally, then returns what ask() answered.
DeletionAnswer askWith(bool shortageAllowed, std::function<void(QWidget*)> step) {
    // Started before ask(), which blocks until the dialog closes; the timer fires inside the
    // dialog's own event loop.
    QTimer::singleShot(0, [step] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        step(dialog);
        // A step that clicks no button leaves the dialog open, and ask() would never return.
        // Rejecting it here also plays the case of a window closed without an answer.
        if (dialog->isVisible())
            static_cast<QDialog*>(dialog)->reject();
    });
    return TFormMarcaFalta::ask(nullptr, "Confirmação", "Deseja realmente excluir esse pedido?",
                                shortageAllowed);
}

} // namespace

// Each case opens a new dialog, sets the reason and the box, and ends it by a button or by
// closing. The box counts only together with BtSim: with BtNao or a plain close the answer stays
// No.
TEST(TFormMarcaFalta, AnswersByButtonAndBox) {
    varnelo::test::widgetApp();
    const struct {
        const char* name;
        bool check;
        const char* button; // null: closed without a button
        int answer;
    } cases[] = {
        {"Sim", false, "BtSim", DeletionAnswer::Yes},
        {"Sim with the box", true, "BtSim", DeletionAnswer::YesShortage},
        {"Não with the box", true, "BtNao", DeletionAnswer::No},
        {"closed with the box", true, nullptr, DeletionAnswer::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DeletionAnswer a = askWith(true, [&c](QWidget* d) {
            EXPECT_EQ(d->windowTitle(), "Confirmação");
            EXPECT_EQ(findControl<QLabel>(*d, "LTitulo")->text(), "Deseja realmente excluir esse pedido?");
            // BtSim must hold the focus as soon as the dialog is shown.
            EXPECT_EQ(d->focusWidget(), findControl<QPushButton>(*d, "BtSim"));
            auto* falta = findControl<QCheckBox>(*d, "CFalta");
            // The box starts clear in each case, even after a case that ticked it.
            EXPECT_FALSE(falta->isChecked());
            EXPECT_FALSE(findControl<QLabel>(*d, "LObs")->isVisible());
            findControl<QPlainTextEdit>(*d, "MMotivo")->setPlainText("motivo qualquer");
            falta->setChecked(c.check);
            // The warning appears and disappears with the box.
            EXPECT_EQ(findControl<QLabel>(*d, "LObs")->isVisible(), c.check);
            if (c.button)
                findControl<QPushButton>(*d, c.button)->click();
        });
        EXPECT_EQ(a.answer, c.answer);
        // The reason comes back whatever the answer, even for No.
        EXPECT_EQ(a.reason, "motivo qualquer");
    }
}

TEST(TFormMarcaFalta, CharactersLeftAndLimit) {
    varnelo::test::widgetApp();
    TFormMarcaFalta d;
    // Prepared without being run modally, so the widgets can be read after each change. These
    // arguments leave the memo enabled and the box disabled.
    d.prepare("Confirmação", "?", false, true);
    auto* memo = findControl<QPlainTextEdit>(d, "MMotivo");
    auto* label = findControl<QLabel>(d, "Label1");
    // The count is absent until some text is entered.
    EXPECT_EQ(label->text(), "Descrever motivo da exclusão:");
    EXPECT_TRUE(memo->isEnabled());
    EXPECT_FALSE(findControl<QCheckBox>(d, "CFalta")->isEnabled());
    memo->setPlainText(QString(30, 'a'));
    // The limit is 100 characters, so 30 typed leave 70.
    EXPECT_EQ(label->text(), "Descrever motivo da exclusão: 70");
    // Exactly at the limit: all 100 are kept and none are left.
    memo->setPlainText(QString(100, 'b'));
    EXPECT_EQ(label->text(), "Descrever motivo da exclusão: 0");
    memo->setPlainText(QString(130, 'c'));
    // Text over the limit is cut, here from 130 to 100, and the count stops at 0 instead of going
    // negative.
    EXPECT_EQ(memo->toPlainText(), QString(100, 'c'));
    EXPECT_EQ(label->text(), "Descrever motivo da exclusão: 0");
    EXPECT_EQ(findControl<QLabel>(d, "LObs")->text(), "Obs: Só efetue essa operação se tiver certeza.\r\n    "
                                                      "    Haverá registros e auditorias posteriores.");
}
