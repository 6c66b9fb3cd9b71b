// Every stock movement the order editor causes, by operation, reservation flag and answer.
#include "tests/src/editor/editorfixture.h"

#include <QRegularExpression>

using varnelo::editor::DeletionAnswer;
using varnelo::test::EditorFixture;

namespace {

// DeleteLine and DeleteExchange both go through deleteItem(), told apart by its argument: false
// for an order line, true for an exchange item.
enum class Op { DeleteLine, DeleteOrder, Decrease, DeleteExchange };

// One row of the table: the first four fields set up a run, the last three say what must be true
// after it. For example "line, shortage, taken from stock" expects the line's quantity added to
// stock, e_neutro at 1 and one stock entry.
struct Movement {
    const char* name;
    Op op;
    bool reserved; // the order only reserved its goods
    // Given to setAnswer() for each row. Decrease and DeleteExchange also queue a reply of their
    // own in f.prompts.
    int answer;
    bool stockBack; // the quantity comes back to stock
    // With -1 the 5 written to e_neutro before the operation must still be there.
    int neutral;    // e_neutro afterwards (-1: untouched)
    bool entry;     // a stock entry per line
};

// Stock and e_neutro change only in rows whose goods were taken from stock, while the stock entry
// depends on the shortage answer alone, reserved or not. Exchange items move nothing in either
// state.
const Movement kMovements[] = {
    {"line, Yes, taken from stock", Op::DeleteLine, false, DeletionAnswer::Yes, true, 0, false},
    {"line, Yes, reserved", Op::DeleteLine, true, DeletionAnswer::Yes, false, -1, false},
    {"line, shortage, taken from stock", Op::DeleteLine, false, DeletionAnswer::YesShortage, true, 1, true},
    {"line, shortage, reserved", Op::DeleteLine, true, DeletionAnswer::YesShortage, false, -1, true},
    {"line, No", Op::DeleteLine, false, DeletionAnswer::No, false, -1, false},
    {"order, Yes, taken from stock", Op::DeleteOrder, false, DeletionAnswer::Yes, true, 0, false},
    {"order, Yes, reserved", Op::DeleteOrder, true, DeletionAnswer::Yes, false, -1, false},
    {"order, shortage, taken from stock", Op::DeleteOrder, false, DeletionAnswer::YesShortage, true, 1, true},
    {"order, shortage, reserved", Op::DeleteOrder, true, DeletionAnswer::YesShortage, false, -1, true},
    {"decrease, taken from stock", Op::Decrease, false, DeletionAnswer::Yes, true, 0, false},
    {"decrease, reserved", Op::Decrease, true, DeletionAnswer::Yes, false, -1, false},
    {"exchange item, taken from stock", Op::DeleteExchange, false, DeletionAnswer::Yes, false, -1, false},
    {"exchange item, reserved", Op::DeleteExchange, true, DeletionAnswer::Yes, false, -1, false},
};

} // namespace

// Holds no state of its own: each row builds its EditorFixture inside the test body.
class StockReturn : public ::testing::TestWithParam<Movement> {};

TEST_P(StockReturn, Movement) {
    {
        const Movement& m = GetParam();
        EditorFixture f;
        // Order 0 has seven lines; the exchange order (index 12) has two exchange items.
        const int pedido = EditorFixture::order(m.op == Op::DeleteExchange ? 12 : 0);
        f.exec(QStringLiteral("update pedidos_mestre set reserva_estoque = '%1' where pedido = %2")
                   .arg(m.reserved ? QStringLiteral("SIM") : QStringLiteral("NÃO"))
                   .arg(pedido));
        // Every product of the order starts blocked, so a release shows.
        f.exec(QStringLiteral("update produtos set e_neutro = 5 where codigo in "
                              "(select codigo_referencia from pedidos_produtos where cod_pedido = %1)")
                   .arg(pedido));
        f.setRight("altera_pedido_original", true); // the balance rule has its own test
        f.setAnswer(m.answer, QStringLiteral("mercadoria avariada no transporte"));
        f.openOrder(pedido);
        // With no lines the loops below would compare nothing and still pass.
        ASSERT_FALSE(f.editing.lines().isEmpty());

        // What each affected line holds: product, quantity moved.
        QList<std::pair<int, int>> moved;
        // Taken before the operation and keyed by product, so a product on two lines is stored
        // once and its final stock is compared with a single starting value.
        std::map<int, int> stockBefore;
        auto& lines = f.editing.lines();
        for (lines.first(); !lines.eof(); lines.next())
            stockBefore[f.currentInt("CODIGO_REFERENCIA")] = f.stock(f.currentInt("CODIGO_REFERENCIA"));
        // The loop above leaves the cursor past the last line; the operations on a line act on the
        // current one, so it is put on the second.
        lines.setRecNo(2);
        // Read now because DeleteLine removes this record.
        const int firstQty = f.currentInt("QUANTIDADE");
        switch (m.op) {
        case Op::DeleteLine:
            // Noted before the call, while the line still exists. The No row notes its line too,
            // but stockBack is false there, so the expected change is 0.
            moved << std::pair{f.currentInt("CODIGO_REFERENCIA"), firstQty};
            f.editing.deleteItem(false);
            break;
        case Op::DeleteOrder:
            // Collects every line before the order goes. Order 0 gives seven pairs, so its
            // shortage rows expect seven stock entries.
            for (lines.first(); !lines.eof(); lines.next())
                moved << std::pair{f.currentInt("CODIGO_REFERENCIA"), f.currentInt("QUANTIDADE")};
            EXPECT_TRUE(f.editing.deleteOrder() || m.answer == DeletionAnswer::No);
            break;
        case Op::Decrease:
            // Taking one unit off must leave at least one on the line.
            ASSERT_GT(firstQty, 1);
            {
                moved << std::pair{f.currentInt("CODIGO_REFERENCIA"), 1};
                const int sequence = f.currentInt("SEQUENCIA");
                // The prompt takes the new quantity, not the amount to remove: a line of 4 is
                // answered with 3, and one unit is expected to move.
                f.prompts.answerInput(QString::number(firstQty - 1));
                f.editing.decreaseQuantity();
                EXPECT_EQ(
                    f.number(QStringLiteral("select quantidade from pedidos_produtos where cod_pedido = %1 "
                                            "and sequencia = %2")
                                 .arg(pedido)
                                 .arg(sequence)),
                    firstQty - 1);
                break;
            }
        case Op::DeleteExchange:
            ASSERT_EQ(f.editing.exchanges().recordCount(), 2);
            // Queued before deleteItem(), which asks while it runs. Nothing is added to moved in
            // this case, so below each product must keep its stock and its 5, with no entries.
            f.prompts.answerYes();
            f.editing.deleteItem(true);
            EXPECT_EQ(f.editing.exchanges().recordCount(), 1);
            break;
        }
        // A reply still waiting would mean that the editor never asked its question.
        EXPECT_EQ(f.prompts.pendingAnswers(), 0u);
        EXPECT_TRUE(f.prompts.informations().isEmpty()) << f.prompts.informations().join("\n").toStdString();

        // A product on several lines moves once per line.
        std::map<int, int> expected;
        // Quantities add up per product: lines of 3 and 2 of the same product must raise its stock
        // by 5 in one comparison.
        for (auto [product, qty] : moved)
            expected[product] += m.stockBack ? qty : 0;
        // Goes over all products of the order, not only the moved ones. For the others
        // expected[product] starts at 0, so a change to a neighbouring line's product fails here.
        for (auto [product, before] : stockBefore) {
            EXPECT_EQ(f.stock(product), before + expected[product]) << "product " << product;
            // The init capture copies the product because a structured binding cannot be captured
            // by name before C++20.
            const bool touched =
                std::any_of(moved.begin(), moved.end(), [p = product](auto l) { return l.first == p; });
            if (touched && m.neutral >= 0)
                EXPECT_EQ(f.neutral(product), m.neutral) << "product " << product;
            else
                EXPECT_EQ(f.neutral(product), 5) << "product " << product;
        }
        // Counts one entry per moved line: 1 for a deleted line, 7 for the whole of order 0.
        EXPECT_EQ(f.entries(pedido), m.entry ? int(moved.size()) : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMovementOfTheEditor, StockReturn, ::testing::ValuesIn(kMovements),
                         [](const ::testing::TestParamInfo<Movement>& p) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique. Each run of other characters becomes one underscore, so
                             // "line, Yes, taken from stock" turns into
                             // "line_Yes_taken_from_stock". Digits are replaced as well, so two
                             // rows must differ in their letters.
                             QString name = QString::fromLatin1(p.param.name);
                             name.replace(QRegularExpression("[^A-Za-z]+"), "_");
                             return name.toStdString();
                         });
