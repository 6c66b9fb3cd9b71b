/*
 * Checks prompts that are answered from a queue instead of by a user, and the guard that installs
 * such an object as the current one. A test queues its answers first and then makes the calls; a
 * call takes the next answer only if its kind fits, and otherwise returns the negative result.
 * What would have been displayed is recorded in shown(), including messages that need no answer.
 */
#include "platform/ui/scriptedprompts.h"

#include <gtest/gtest.h>

using varnelo::ui::Prompts;
using varnelo::ui::ScopedPrompts;
using varnelo::ui::ScriptedPrompts;

TEST(ScriptedPrompts, AnswersInOrderAndRecordsWhatWasShown) {
    ScriptedPrompts p;
    p.answerYes();
    p.answerInput(QStringLiteral("123456"));
    p.answerNo();
    p.answerFile(QStringLiteral("modelo.fr3"));

    EXPECT_TRUE(p.confirm(QStringLiteral("Continuar?")));
    EXPECT_EQ(p.input(QStringLiteral("Mudar Cliente"), QStringLiteral("Novo código do cliente"), {}, 4),
              QStringLiteral("1234")); // limited like the real box
    EXPECT_FALSE(p.confirm(QStringLiteral("De novo?")));
    p.information(QStringLiteral("Pronto"));
    EXPECT_EQ(p.openFile(QStringLiteral("Abrir"), QStringLiteral("Modelos|*.fr3")),
              QStringLiteral("modelo.fr3"));
    EXPECT_EQ(p.pendingAnswers(), 0u);

    // The four answered prompts and the information message, which uses up no answer, make five
    // records; index 1 is the input box.
    ASSERT_EQ(p.shown().size(), 5u);
    EXPECT_EQ(p.shown()[1].caption, QStringLiteral("Mudar Cliente"));
    EXPECT_EQ(p.shown()[1].text, QStringLiteral("Novo código do cliente"));
    EXPECT_EQ(p.shown()[1].maxLength, 4);
    EXPECT_EQ(p.informations(), QStringList{QStringLiteral("Pronto")});
    for (const auto& s : p.shown())
        EXPECT_FALSE(s.unanswered);
}

TEST(ScriptedPrompts, MissingOrMismatchedAnswerIsNegativeAndMarked) {
    ScriptedPrompts p;
    EXPECT_FALSE(p.confirm(QStringLiteral("Sem resposta")));
    p.answerYes(); // a confirmation answer cannot satisfy an input box
    EXPECT_EQ(p.input(QStringLiteral("T"), QStringLiteral("P")), std::nullopt);
    EXPECT_EQ(p.chooseFolder(QStringLiteral("Selecione Pasta")), QString());
    ASSERT_EQ(p.shown().size(), 3u);
    EXPECT_TRUE(p.shown()[0].unanswered);
    EXPECT_TRUE(p.shown()[1].unanswered);
    EXPECT_TRUE(p.shown()[2].unanswered);
    // The unfitting yes is not used up: both the input box and the folder prompt left it in the
    // queue.
    EXPECT_EQ(p.pendingAnswers(), 1u);
}

TEST(ScriptedPrompts, CancelledInputIsNullopt) {
    ScriptedPrompts p;
    // A cancel takes its own place in the queue, so the first call uses it up and the second gets
    // the empty text.
    p.cancelInput();
    p.answerInput(QString());
    EXPECT_EQ(p.input(QStringLiteral("T"), QStringLiteral("P")), std::nullopt);
    EXPECT_EQ(p.input(QStringLiteral("T"), QStringLiteral("P")), QString()); // OK on an empty box
}

TEST(ScriptedPrompts, OnShownSeesThePromptBeforeTheAnswer) {
    ScriptedPrompts p;
    QString seen;
    p.setOnShown([&](const ScriptedPrompts::Shown& s) { seen = s.text; });
    p.error(QStringLiteral("Falha de conexão"));
    // The callback runs within error(), so the text is there as soon as the call returns.
    EXPECT_EQ(seen, QStringLiteral("Falha de conexão"));
    EXPECT_EQ(p.errors(), QStringList{QStringLiteral("Falha de conexão")});
}

TEST(ScopedPrompts, InstallsAndRestores) {
    ScriptedPrompts outer;
    ScriptedPrompts inner;
    Prompts* fallback = &varnelo::ui::currentPrompts();
    {
        ScopedPrompts a(outer);
        EXPECT_EQ(&varnelo::ui::currentPrompts(), &outer);
        {
            ScopedPrompts b(inner);
            varnelo::ui::currentPrompts().information(QStringLiteral("x"));
        }
        // Guards nest like a stack: leaving the inner scope brings back outer, not the fallback.
        EXPECT_EQ(&varnelo::ui::currentPrompts(), &outer);
    }
    EXPECT_EQ(&varnelo::ui::currentPrompts(), fallback);
    EXPECT_EQ(inner.informations().size(), 1);
    EXPECT_TRUE(outer.shown().empty());
}
