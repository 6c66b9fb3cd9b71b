// The guards, the balance rule, the quantity rules, the order deletion and a failure in the
// middle of an action, on the demo centre.
#include "platform/core/error.h"
#include "tests/src/editor/editorfixture.h"

using varnelo::editor::DeletionAnswer;
using varnelo::editor::OrderEditing;
using varnelo::test::EditorFixture;

namespace {

// Deleting a line, lowering a quantity and deleting the order all refuse with this same text.
const QString kLoadRefusal =
    QStringLiteral("Esse pedido não está mais na ABERTURA de carregamento. não será permitido alterar.");

} // namespace

// One right governs the three actions: taking excluir_pedido away also blocks the quantity change,
// though each action has its own message.
TEST(OrderEditing, RightRefusedStopsEveryChange) {
    EditorFixture f;
    f.setRight("excluir_pedido", false);
    f.openOrder(EditorFixture::order(0));
    const int lines = f.lineCount(EditorFixture::order(0));
    f.editing.deleteItem(false);
    f.editing.decreaseQuantity();
    EXPECT_FALSE(f.editing.deleteOrder());
    EXPECT_EQ(f.prompts.informations(),
              QStringList({"Você não tem autorização para excluir itens de pedidos nesse CD",
                           "Você não tem autorização para editar itens de pedidos nesse CD",
                           "Você não tem autorização para excluir pedidos nesse CD"}));
    // The right is tested before the deletion question, so nothing was asked.
    EXPECT_TRUE(f.asked.isEmpty());
    EXPECT_EQ(f.lineCount(EditorFixture::order(0)), lines);
}

TEST(OrderEditing, LoadPastOpeningBlocksAndOpenLoadDoesNot) {
    EditorFixture f;
    // Index 19: its lot is 'FATURADO'.
    const int blocked = EditorFixture::order(19);
    f.openOrder(blocked);
    const int lines = f.lineCount(blocked);
    f.editing.deleteItem(false);
    // Queued but expected to stay unused: the load check comes before the quantity box, and the
    // count of pending answers below proves it.
    f.prompts.answerInput("1");
    f.editing.decreaseQuantity();
    EXPECT_FALSE(f.editing.deleteOrder());
    EXPECT_EQ(f.prompts.informations(), QStringList({kLoadRefusal, kLoadRefusal, kLoadRefusal}));
    EXPECT_EQ(f.lineCount(blocked), lines);
    EXPECT_EQ(f.prompts.pendingAnswers(), 1u); // the quantity was never asked

    // Index 7: its lot is still in 'ABERTURA'.
    f.prompts.clear();
    const int open = EditorFixture::order(7);
    f.openOrder(open);
    const int before = f.lineCount(open);
    f.editing.deleteItem(false);
    EXPECT_TRUE(f.prompts.informations().isEmpty());
    EXPECT_EQ(f.lineCount(open), before - 1);
}

TEST(OrderEditing, InvoicedOrderAsksAndNoChangesNothing) {
    EditorFixture f;
    const int pedido = EditorFixture::order(17);
    // The fixture sets numero_nfe to 0 on every order, so this one needs a number before it counts
    // as invoiced.
    f.exec(QStringLiteral("update pedidos_mestre set numero_nfe = 4711 where pedido = %1").arg(pedido));
    const QString nfe =
        f.value(QStringLiteral("select numero_nfe from pedidos_mestre where pedido = %1").arg(pedido));
    ASSERT_GT(nfe.toInt(), 0);
    f.openOrder(pedido);
    const int lines = f.lineCount(pedido);
    // Answers are queued ahead of the call that consumes them.
    f.prompts.answerNo();
    f.editing.deleteItem(false);
    f.prompts.answerNo();
    f.editing.decreaseQuantity();
    EXPECT_EQ(f.lineCount(pedido), lines);
    // Two boxes for two actions: after No the quantity box does not open either.
    ASSERT_EQ(f.prompts.shown().size(), 2u);
    EXPECT_EQ(f.prompts.shown()[0].text, "Esse pedido está com NF-e :" + nfe + ". Deseja continuar?");
    EXPECT_TRUE(f.asked.isEmpty());

    // Yes gets past the invoice question; the deletion question that follows is answered by the
    // fixture's standing Yes.
    f.prompts.answerYes();
    f.editing.deleteItem(false);
    EXPECT_EQ(f.lineCount(pedido), lines - 1);
}

TEST(OrderEditing, BalanceRuleWithAndWithoutTheRight) {
    EditorFixture f;
    // Takes back what the fixture grants, so that the balance rule applies.
    f.setRight("altera_pedido_original", false);
    const int pedido = EditorFixture::order(0);
    // The first line sold above the table, the second far below, the rest at the table: deleting
    // the first would leave the order below its table price.
    f.exec(QStringLiteral("update pedidos_produtos set valor_unitario = valor_original where cod_pedido = %1")
               .arg(pedido));
    f.exec(QStringLiteral("update pedidos_produtos set valor_unitario = valor_original + 1 where cod_pedido "
                          "= %1 and sequencia = "
                          "(select min(sequencia) from pedidos_produtos where cod_pedido = %1)")
               .arg(pedido));
    // The first line is now 1 above its table price and no longer matches, so the lowest sequence
    // left is the second line.
    f.exec(QStringLiteral(
               "update pedidos_produtos set valor_unitario = valor_original - 1000 where cod_pedido = %1 and "
               "sequencia = (select min(sequencia) from pedidos_produtos where cod_pedido = %1 and "
               "valor_unitario = valor_original)")
               .arg(pedido));
    f.openOrder(pedido);
    const int lines = f.lineCount(pedido);
    // Acts on the current line, which after loading has to be the first. Without it the order
    // loses its surplus and keeps the line sold 1000 below the table, so the balance is negative.
    f.editing.deleteItem(false);
    EXPECT_EQ(
        f.prompts.informations(),
        QStringList(
            {"Não é permitido efetuar essa operação, pois o pedido ficará com total inferior ao preço de "
             "tabela.\rExclua ou altere quantidades de outros itens com valor inferior a tabela. E isso "
             "inclui partes em outras empresas."}));
    EXPECT_EQ(f.lineCount(pedido), lines);
    // The balance is worked out before the user is asked to confirm.
    EXPECT_TRUE(f.asked.isEmpty());

    f.prompts.clear();
    // The order is not reopened: the editor sees the new right when the next action runs.
    f.setRight("altera_pedido_original", true);
    f.editing.deleteItem(false);
    EXPECT_TRUE(f.prompts.informations().isEmpty());
    EXPECT_EQ(f.lineCount(pedido), lines - 1);
    ASSERT_EQ(f.asked.size(), 1);
    EXPECT_TRUE(f.asked[0].startsWith("Confirmação|Deseja realmente excluir esse item: \r\r"));
    EXPECT_TRUE(f.shortageOffered);
}

TEST(OrderEditing, QuantityRules) {
    EditorFixture f;
    const int pedido = EditorFixture::order(0);
    f.openOrder(pedido);
    // The stock checks go by the reference code, not by CODIGO, because that is the product row
    // the action changes.
    const int product = f.currentInt("CODIGO_REFERENCIA");
    const int qty = f.currentInt("QUANTIDADE");
    const int stock = f.stock(product);
    // Empty, zero, not a number, negative, and a digit with a letter behind it; the last must not
    // be read as 1.
    for (const char* bad : {"", "0", "abc", "-2", "1a"}) {
        f.prompts.answerInput(QString::fromLatin1(bad));
        f.editing.decreaseQuantity();
    }
    // One more than was sold is refused with a text of its own; the full quantity is allowed, as
    // the end of the test shows.
    f.prompts.answerInput(QString::number(qty + 1));
    f.editing.decreaseQuantity();
    f.prompts.cancelInput();
    f.editing.decreaseQuantity();
    // Seven attempts give six messages: five for the bad texts, one for the excess and none for
    // the cancelled box.
    QStringList expected(5, "Quantidade inválida");
    expected << "Quantidade não poder ser maior que a original vendida.";
    EXPECT_EQ(f.prompts.informations(), expected);
    EXPECT_EQ(f.prompts.shown()[0].caption, "Editar Quantidades");
    EXPECT_EQ(f.prompts.shown()[0].text, "Especifique Qtd:");
    EXPECT_EQ(f.prompts.shown()[0].initialText, QString::number(qty));
    EXPECT_EQ(f.stock(product), stock);

    // The same quantity: stock + 0, but the statements run (the product is released).
    f.exec(QStringLiteral("update produtos set e_neutro = 1 where codigo = %1").arg(product));
    f.exec(QStringLiteral("update pedidos_mestre set total = 0 where pedido = %1").arg(pedido));
    f.prompts.answerInput(QString::number(qty));
    f.editing.decreaseQuantity();
    EXPECT_EQ(f.stock(product), stock);
    EXPECT_EQ(f.neutral(product), 0);
    const QString recalculated =
        f.value(QStringLiteral("select total from pedidos_mestre where pedido = %1").arg(pedido));
    EXPECT_EQ(recalculated,
              f.value(QStringLiteral("select sum(quantidade * valor_unitario) from pedidos_produtos "
                                     "where cod_pedido = %1")
                          .arg(pedido)));
    // Two empty or zero totals would also be equal; this rules that out.
    EXPECT_NE(recalculated.toDouble(), 0.0);
}

TEST(OrderEditing, OrderDeletionNeedsTwentyCharacters) {
    EditorFixture f;
    const int pedido = EditorFixture::order(7); // in an open load
    // Nineteen characters, one short of the minimum.
    f.setAnswer(DeletionAnswer::Yes, QStringLiteral("1234567890123456789"));
    f.openOrder(pedido);
    const int lines = f.lineCount(pedido);
    // The number of notes is compared with this further down, so an order without lines would
    // prove nothing.
    ASSERT_GT(lines, 0);
    EXPECT_FALSE(f.editing.deleteOrder());
    EXPECT_EQ(f.prompts.informations(), QStringList({"Motivo inválido. Mínimo de 20 caracteres"}));
    EXPECT_EQ(f.lineCount(pedido), lines);
    // The question comes before the length check: the user had already said yes and given the
    // reason when it was refused.
    EXPECT_EQ(f.asked, QStringList({"Confirmação|Deseja realmente excluir esse pedido?"}));

    // Exactly twenty, which shows that the minimum itself is accepted.
    const QString reason = QStringLiteral("12345678901234567890");
    f.setAnswer(DeletionAnswer::Yes, reason);
    // Kept so that the added part can be cut off by length below. notes() reads the first 3000
    // characters, so the old and the new text both have to fit in that.
    const QString notesBefore = f.notes(pedido);
    EXPECT_TRUE(f.editing.deleteOrder());
    EXPECT_EQ(f.lineCount(pedido), 0);
    EXPECT_EQ(f.number(QStringLiteral("select count(*) from pedidos_mestre where pedido = %1").arg(pedido)),
              0);
    EXPECT_EQ(f.number(QStringLiteral("select count(*) from lotes_pedidos where pedido = %1").arg(pedido)),
              0);
    // The handheld order stays, with one note per line.
    const QString added = f.notes(pedido).mid(notesBefore.size());
    // Each note carries the reason between a colon and a semicolon, so counting that piece counts
    // the notes.
    EXPECT_EQ(added.count(": " + reason + ";"), lines);
    EXPECT_TRUE(added.startsWith("Cód: "));
}

TEST(OrderEditing, OrderDeletionReturnsTheStockOfLinesAddedSinceOpening) {
    EditorFixture f;
    const int pedido = EditorFixture::order(6);
    f.openOrder(pedido);
    // Another station adds a line after the editor loaded the order.
    const int product = f.number(
        "select min(codigo) from produtos where codigo_referencia is null or codigo = codigo_referencia");
    // This row is in the table but not in the lines the editor holds. The deletion must therefore
    // go by the table; working from the loaded lines would lose these 7 units.
    f.exec(
        QStringLiteral(
            "insert into pedidos_produtos(cod_pedido, sequencia, codigo, codigo_referencia, nome, "
            "tipo_pagamento, "
            "quantidade, valor_unitario, valor_original, comissao) values(%1, 999, %2, %2, 'ITEM NOVO', 'N', "
            "7, 10, 10, 0)")
            .arg(pedido)
            .arg(product));
    // Read after the insert, so the difference measured is the deletion's alone. A rise of exactly
    // 7 also needs no other line of this order to return stock to the same product.
    const int stock = f.stock(product);
    f.setAnswer(DeletionAnswer::Yes, QStringLiteral("pedido digitado em duplicidade"));
    EXPECT_TRUE(f.editing.deleteOrder());
    EXPECT_EQ(f.lineCount(pedido), 0);
    EXPECT_EQ(f.stock(product), stock + 7);
}

TEST(OrderEditing, DeletingTheLastLineLeavesNoTotal) {
    EditorFixture f;
    const int pedido = EditorFixture::order(6);
    // Keeps the line with the lowest sequence and removes the others before the order is loaded.
    f.exec(QStringLiteral("delete from pedidos_produtos where cod_pedido = %1 and sequencia > "
                          "(select min(sequencia) from pedidos_produtos where cod_pedido = %1)")
               .arg(pedido));
    f.openOrder(pedido);
    ASSERT_EQ(f.editing.lines().recordCount(), 1);
    f.editing.deleteItem(false);
    EXPECT_TRUE(f.editing.lines().isEmpty());
    // A SQL sum over no rows is null, not 0, and the header takes that null; the header row itself
    // stays.
    EXPECT_EQ(
        f.number(QStringLiteral("select count(*) from pedidos_mestre where pedido = %1 and total is null")
                     .arg(pedido)),
        1);
    // Nothing is left to delete: no question is asked.
    f.editing.deleteItem(false);
    EXPECT_EQ(f.asked.size(), 1);
}

TEST(OrderEditing, ExchangeRowsOfAnyPrefixLengthAreDeletedWithTheRest) {
    EditorFixture f;
    const int pedido = EditorFixture::order(18); // CODDH of 25 characters
    const QString coddh =
        f.value(QStringLiteral("select coddh from pedidos_mestre where pedido = %1").arg(pedido));
    // The two shorter keys are cut from this code, so its length has to be known for 18 and 10
    // characters to be real prefixes.
    ASSERT_EQ(coddh.size(), 25);
    // Three exchange items keyed by the whole code, the group key and a shorter prefix.
    const QStringList products = f.column("select first 3 codigo from produtos order by codigo");
    const QStringList keys{coddh, coddh.left(18), coddh.left(10)};
    // The rows carry a null nfe, which a plain = in SQL does not match, so deleting them one by
    // one has to allow for it.
    for (int i = 0; i < 3; ++i)
        f.exec(QStringLiteral("insert into trocas(coddh, pedido, nfe, codigo, quantidade, valor_unitario) "
                              "values('%1', %2, null, %3, 1, 10)")
                   .arg(keys[i])
                   .arg(pedido)
                   .arg(products[i]));
    f.openOrder(pedido);
    // Finding three means that loading matches by prefix and not just by the full code.
    ASSERT_EQ(f.editing.exchanges().recordCount(), 3);
    // One by one from the exchange page (a null NF-e included)...
    f.prompts.answerYes();
    f.editing.deleteItem(true);
    EXPECT_EQ(f.editing.exchanges().recordCount(), 2);
    // ... and the rest with the order.
    f.setAnswer(DeletionAnswer::Yes, QStringLiteral("pedido digitado em duplicidade"));
    EXPECT_TRUE(f.editing.deleteOrder());
    // The stored key is the pattern here: the row with the first 10 characters becomes those 10
    // plus %, which matches the 25-character code.
    EXPECT_EQ(f.number(QStringLiteral("select count(*) from trocas where '%1' like coddh || '%'").arg(coddh)),
              0);
}

TEST(OrderEditing, LocateByNameByCodeAndNoMatch) {
    EditorFixture f;
    f.openOrder(EditorFixture::order(0));
    auto& lines = f.editing.lines();
    ASSERT_GE(lines.recordCount(), 3);
    // Rows count from 1. Taking the code from the third line means that a search by code which
    // stays on the first or last row can be noticed.
    lines.setRecNo(3);
    const QString name = lines.fieldByName("NOME")->asString();
    const int code = f.currentInt("CODIGO");
    // The first line whose name starts with the text.
    int firstWithPrefix = 0;
    const QString prefix = name.left(3);
    // An earlier line may start with the same three letters, so the expected row is worked out
    // here rather than assumed to be 3.
    for (int r = 1; r <= lines.recordCount() && !firstWithPrefix; ++r)
        if (lines.asStringAt(r, lines.fieldByName("NOME")->index()).startsWith(prefix))
            firstWithPrefix = r;
    // Moving to the last line before a lookup shows that the search starts from the top, wherever
    // the cursor stood.
    lines.last();
    OrderEditing::locateProduct(lines, prefix);
    EXPECT_EQ(lines.recNo(), firstWithPrefix);
    lines.last();
    // Text made of digits searches by code instead of by name.
    OrderEditing::locateProduct(lines, QString::number(code));
    EXPECT_EQ(lines.recNo(), 3);
    lines.last();
    OrderEditing::locateProduct(lines, QStringLiteral("ZZZZ NADA"));
    // With no match the cursor ends on the first line, not on the last one where it stood.
    EXPECT_EQ(lines.recNo(), 1);
    lines.last();
    OrderEditing::locateProduct(lines, QStringLiteral("99999999"));
    EXPECT_EQ(lines.recNo(), 1);
    // Starts like a code but is not a number: it raises an error instead of being tried as a name.
    EXPECT_THROW(OrderEditing::locateProduct(lines, QStringLiteral("12A")), varnelo::Error);
}

TEST(OrderEditing, FailureInsideAnActionLeavesNeitherHalf) {
    // Each trigger makes one statement of the action fail after others ran.
    const struct {
        const char* name;
        const char* trigger;
        bool wholeOrder;
    } cases[] = {
        {"line removal fails after the stock came back",
         "create trigger t_falha for pedidos_produtos before delete as begin exception e_falha; end", false},
        {"stock entry fails after the stock came back",
         "create trigger t_falha for entradas before insert as begin exception e_falha; end", false},
        {"header recalculation fails after the line went",
         "create trigger t_falha for pedidos_mestre before update as begin exception e_falha; end", false},
        {"order header removal fails after the lines went",
         "create trigger t_falha for pedidos_mestre before delete as begin exception e_falha; end", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each trigger: they share the name t_falha, and one left behind could
        // make the next case fail at the wrong statement.
        EditorFixture f;
        const int pedido = EditorFixture::order(0);
        // The trigger refers to this exception, so it has to exist first.
        f.exec("create exception e_falha 'falha provocada'");
        // Created after the fixture's own update of pedidos_mestre, which the header trigger would
        // otherwise have stopped.
        f.exec(QString::fromLatin1(c.trigger));
        // The reason is longer than twenty characters, so the whole-order case gets past the
        // length check and reaches the statements.
        f.setAnswer(DeletionAnswer::YesShortage, QStringLiteral("mercadoria avariada no transporte"));
        f.openOrder(pedido);
        const int product = f.currentInt("CODIGO_REFERENCIA");
        const int stock = f.stock(product);
        const int neutral = f.neutral(product);
        const int lines = f.lineCount(pedido);
        const QString notes = f.notes(pedido);
        if (c.wholeOrder)
            EXPECT_THROW(f.editing.deleteOrder(), std::exception);
        else
            EXPECT_THROW(f.editing.deleteItem(false), std::exception);
        // The statements that ran before the failing one must have been undone with it. Had the
        // returned stock been committed on its own, the first case would show a higher figure
        // here.
        EXPECT_EQ(f.stock(product), stock);
        EXPECT_EQ(f.neutral(product), neutral);
        EXPECT_EQ(f.entries(pedido), 0);
        EXPECT_EQ(f.lineCount(pedido), lines);
        EXPECT_EQ(f.notes(pedido), notes);
        EXPECT_EQ(
            f.number(QStringLiteral("select count(*) from pedidos_mestre where pedido = %1").arg(pedido)), 1);
    }
}
