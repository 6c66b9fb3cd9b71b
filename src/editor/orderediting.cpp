/*
 * Loads the product lines and exchanges of one order and changes it in three ways: removing a
 * single row, lowering a quantity or deleting the whole order. Each change passes the permission,
 * load and invoice checks, gets the user's answer and then writes through m_geral in one
 * transaction. The row changes reload both lists afterwards, while deleteOrder reports success to
 * its caller. The order number and code in m_in select the rows, so the inputs must be set before
 * anything is loaded.
 */
#include "src/editor/orderediting.h"

#include "platform/core/error.h"
#include "platform/dataset/tclientdataset.h"
#include "platform/dataset/tfield.h"
#include "platform/ui/prompts.h"
#include "src/db/tinfoibdatabase.h"
#include "src/editor/stockreturn.h"
#include "src/plugin/centrepermissions.h"
#include "src/plugin/conversions.h"

namespace varnelo::editor {

namespace {

const QString kBalanceRefusal = QStringLiteral(
    "Não é permitido efetuar essa operação, pois o pedido ficará com total inferior ao preço de tabela.\r"
    "Exclua ou altere quantidades de outros itens com valor inferior a tabela. E isso inclui partes em "
    "outras empresas.");

// The exchanges of an order are the rows of trocas whose CODDH begins the order's code; the
// deletions use the same condition as the list, so whatever the editor shows it can delete.
const char kExchangeOfOrder[] = "(:xcoddh like trocas.coddh || '%')";

int intOf(const db::TInfoIBQuery& q, const char* name) {
    return q.fieldByName(QString::fromLatin1(name))->asInteger();
}

} // namespace

// Each query gets a transaction of its own. The checks and writes on m_geral can therefore end and
// restart theirs without touching the ones behind the two lists, whose current rows still supply
// the values to write.
OrderEditing::OrderEditing(db::TInfoIBDatabase& database, ui::Prompts& prompts)
    : m_db(database), m_prompts(prompts), m_trLines(&database), m_trExchanges(&database),
      m_trGeral(&database), m_lines(&database, &m_trLines), m_exchanges(&database, &m_trExchanges),
      m_geral(&database, &m_trGeral) {}

OrderEditing::~OrderEditing() = default;

// Reads an amount without a detour through floating point where the field allows it: an unscaled
// 1250 with scale 2 becomes 12.50. Only double values go through fromDouble, and other types are
// taken as whole numbers. A missing or null field gives a default Decimal.
text::Decimal OrderEditing::money(const dataset::TField* field) {
    if (!field || field->isNull())
        return {};
    if (dataset::isDecimalType(field->dataType()))
        return text::Decimal::fromScaled(field->asBcdUnscaled(), field->scale());
    if (field->value().typeId() == QMetaType::Double)
        return text::Decimal::fromDouble(field->asFloat());
    return text::Decimal::fromInteger(field->asLargeInt());
}

// Switching the transaction off and on makes the list read in a new one, so it can show what
// m_trGeral has just committed. DIFERENCA is the line's distance from its original price: 3 pieces
// at 12.50 against 10.00 give 7.50, and a line sold below it gives a negative amount.
void OrderEditing::loadLines() {
    m_trLines.setActive(false);
    m_trLines.setActive(true);
    m_lines.setSQL(QStringLiteral(
        "select CODIGO, CODIGO_REFERENCIA, NOME, FABRICANTE, TIPO, COR, TIPO_PAGAMENTO, QUANTIDADE, "
        "VALOR_UNITARIO, VALOR_ORIGINAL, SEQUENCIA, (QUANTIDADE * VALOR_UNITARIO) AS TOTAL, "
        "(QUANTIDADE * (VALOR_UNITARIO - VALOR_ORIGINAL)) AS DIFERENCA from PEDIDOS_PRODUTOS "
        "where COD_PEDIDO = :XCOD_PEDIDO order by SEQUENCIA"));
    m_lines.ParamByName(QStringLiteral("XCOD_PEDIDO")).setAsInteger(m_in.pedido);
    m_lines.OpenSQL();
}

// The order's own row in pedidos_mestre is joined only to match its code against the exchange
// codes that begin it. The result is sorted by order, invoice and product code, the first three
// columns.
void OrderEditing::loadExchanges() {
    m_trExchanges.setActive(false);
    m_trExchanges.setActive(true);
    m_exchanges.setSQL(QStringLiteral(
        "select trocas.pedido, trocas.nfe, produtos.codigo, produtos.codigo_referencia, produtos.nome, "
        "produtos.fabricante, produtos.tipo, produtos.cor, trocas.quantidade, trocas.valor_unitario, "
        "(trocas.quantidade * trocas.valor_unitario) as total from produtos, trocas, pedidos_mestre "
        "where (pedidos_mestre.coddh like trocas.coddh||'%') and (produtos.codigo = trocas.codigo) "
        "and (pedidos_mestre.coddh =:xcoddh) order by 1, 2, 3"));
    m_exchanges.ParamByName(QStringLiteral("xcoddh")).setAsString(m_in.coddh);
    m_exchanges.OpenSQL();
}

bool OrderEditing::allows(const QString& permission) const {
    return plugin::CentreAllows(m_in.centre, permission);
}

// The same deletion permission covers removing items, lowering quantities and deleting orders;
// just the refusal text differs between callers.
bool OrderEditing::rightGranted(const QString& refusal) {
    if (allows(QString::fromUtf16(plugin::permission::ExcluirPedido)))
        return true;
    m_prompts.information(refusal);
    return false;
}

// Counts the loads that hold this order and have left the ABERTURA status. An order in no load at
// all counts zero and passes; a single load in another status is enough to refuse.
bool OrderEditing::loadStateAllows() {
    m_trGeral.setActive(false);
    m_geral.setSQL(QStringLiteral(
        "select count(lotes_pedidos.pedido) as qtd from lotes_mestre, lotes_pedidos where "
        "(lotes_mestre.numero = lotes_pedidos.num_lote) and (lotes_mestre.status <> 'ABERTURA') and "
        "(lotes_pedidos.pedido = :xpedido)"));
    m_geral.ParamByName(QStringLiteral("xpedido")).setAsInteger(m_in.pedido);
    m_geral.OpenSQL();
    if (m_geral.fieldByName(QStringLiteral("QTD"))->asLargeInt() == 0)
        return true;
    m_prompts.information(
        QStringLiteral("Esse pedido não está mais na ABERTURA de carregamento. não será permitido alterar."));
    return false;
}

// An invoice number does not forbid the change, it only makes the user confirm it. No header row,
// a null number or one of zero or less passes without a question.
bool OrderEditing::invoiceAllows() {
    m_trGeral.setActive(false);
    m_geral.setSQL(QStringLiteral("select numero_nfe from pedidos_mestre where pedido = :xpedido"));
    m_geral.ParamByName(QStringLiteral("xpedido")).setAsInteger(m_in.pedido);
    m_geral.OpenSQL();
    if (m_geral.isEmpty())
        return true;
    const dataset::TField* nfe = m_geral.fieldByName(QStringLiteral("NUMERO_NFE"));
    if (nfe->isNull() || nfe->asLargeInt() <= 0)
        return true;
    return m_prompts.confirm(QStringLiteral("Esse pedido está com NF-e :") + nfe->asString() +
                             QStringLiteral(". Deseja continuar?"));
}

// Commits only when the work returns normally. Everything the work writes must go through m_geral,
// since that is the query tied to this transaction.
void OrderEditing::inOneTransaction(const std::function<void()>& work) {
    // Drops whatever the preceding checks left open on m_trGeral, so the work starts in a
    // transaction of its own.
    m_trGeral.setActive(false);
    m_trGeral.StartWork();
    try {
        work();
        m_trGeral.CommitWork();
    } catch (...) {
        // A failing rollback is swallowed here so that the caller still receives the error that
        // stopped the work, not the one from cleaning up.
        try {
            m_trGeral.setActive(false); // rolls back what the action wrote so far
        } catch (...) {
        }
        throw;
    }
}

// Runs inside the caller's transaction. The coalesce matters for orders without observations: in
// SQL, null joined with a text is null, and the note would be lost.
void OrderEditing::appendNote(const QString& note) {
    m_geral.setSQL(
        QStringLiteral("update pedidos_palm set obs = coalesce(obs, '') || :xnota where pedido = :xpedido"));
    m_geral.ParamByName(QStringLiteral("xnota")).setAsString(note);
    m_geral.ParamByName(QStringLiteral("xpedido")).setAsInteger(m_in.pedido);
    m_geral.ExecSQL();
}

// Derives total and commission from the lines as they stand, so it must run after the line was
// changed or deleted. A line of 10 pieces at 5.00 with a commission of 4 adds 50 to the total and
// 10 * 5 * 4 / 100 = 2 to the commission.
void OrderEditing::recalculateHeader() {
    m_geral.setSQL(QStringLiteral(
        "update pedidos_mestre set total = (select sum(quantidade * valor_unitario) from pedidos_produtos "
        "where cod_pedido = :xpedido1), comissao = (select sum(quantidade * valor_unitario * comissao/100) "
        "from pedidos_produtos where cod_pedido = :xpedido2) where pedido = :xpedido3"));
    for (const char* name : {"xpedido1", "xpedido2", "xpedido3"})
        m_geral.ParamByName(QString::fromLatin1(name)).setAsInteger(m_in.pedido);
    m_geral.ExecSQL();
}

// Removes all exchanges of the order, or just the one the list stands on. For a single row the
// condition grows by product code, order and invoice; a null column becomes "is null", because
// comparing with "=" never matches a null.
void OrderEditing::deleteExchanges(bool currentRowOnly) {
    QString sql = QStringLiteral("delete from trocas where ") + QString::fromLatin1(kExchangeOfOrder);
    QList<std::pair<QString, int>> values;
    if (currentRowOnly) {
        values.append({QStringLiteral("xcodigo"), intOf(m_exchanges, "CODIGO")});
        sql += QStringLiteral(" and (codigo = :xcodigo)");
        // A row without an order or invoice number is still the row shown.
        for (auto [column, param] : {std::pair{"PEDIDO", "xpedidotroca"}, std::pair{"NFE", "xnfe"}}) {
            const dataset::TField* f = m_exchanges.fieldByName(QString::fromLatin1(column));
            if (f->isNull()) {
                sql += QStringLiteral(" and (%1 is null)").arg(QString::fromLatin1(column).toLower());
            } else {
                sql += QStringLiteral(" and (%1 = :%2)")
                           .arg(QString::fromLatin1(column).toLower(), QString::fromLatin1(param));
                values.append({QString::fromLatin1(param), f->asInteger()});
            }
        }
    }
    // The values were collected beforehand because ParamByName throws for a name the statement
    // lacks; a column tested with "is null" therefore adds none.
    m_geral.setSQL(sql);
    m_geral.ParamByName(QStringLiteral("xcoddh")).setAsString(m_in.coddh);
    for (const auto& [name, value] : values)
        m_geral.ParamByName(name).setAsInteger(value);
    m_geral.ExecSQL();
}

// The shortage choice is offered only with its own permission. Without an installed question the
// default answer is No, so nothing gets deleted.
DeletionAnswer OrderEditing::askDeletion(const QString& question) {
    const bool shortage = allows(QString::fromUtf16(plugin::permission::MarcaFalta));
    if (!m_ask)
        return {};
    return m_ask(QStringLiteral("Confirmação"), question, shortage);
}

// Checks run before any question, so a refused user is never asked to confirm. The exchange branch
// deletes just the exchange row; the product branch also notes the reason, returns stock and
// recalculates the header.
void OrderEditing::deleteItem(bool exchangePage) {
    if (!m_lines.active() || m_lines.isEmpty())
        return;
    if (!rightGranted(QStringLiteral("Você não tem autorização para excluir itens de pedidos nesse CD")))
        return;
    if (!loadStateAllows() || !invoiceAllows())
        return;

    if (exchangePage) {
        if (!m_exchanges.active() || m_exchanges.isEmpty())
            return;
        if (!m_prompts.confirm(QStringLiteral("Deseja realmente excluir esse item?")))
            return;
        inOneTransaction([this] { deleteExchanges(true); });
    } else {
        m_trGeral.setActive(false);
        m_geral.setSQL(QStringLiteral("select * from saldo_pedido(:xcoddh)"));
        m_geral.ParamByName(QStringLiteral("xcoddh")).setAsString(m_in.coddh);
        m_geral.OpenSQL();
        const text::Decimal saldo =
            m_geral.isEmpty() ? text::Decimal() : money(m_geral.fieldByName(QStringLiteral("SALDO")));

        const int quantity = intOf(m_lines, "QUANTIDADE");
        // Removing a line takes its surplus over the original price out of the order's balance.
        // With a balance of 5 and 10 pieces at 12 against 11, the difference is 10 and the rest is
        // -5: refused. A remainder of exactly zero passes, as does any line sold below its
        // original price while the balance is not negative.
        const text::Decimal difference = text::Decimal::fromInteger(quantity) *
                                         (money(m_lines.fieldByName(QStringLiteral("VALOR_UNITARIO"))) -
                                          money(m_lines.fieldByName(QStringLiteral("VALOR_ORIGINAL"))));
        if (!allows(QString::fromUtf16(plugin::permission::AlteraPedidoOriginal)) &&
            (saldo - difference).signum() < 0) {
            m_prompts.information(kBalanceRefusal);
            return;
        }

        const QString code = m_lines.fieldByName(QStringLiteral("CODIGO"))->asString();
        const DeletionAnswer a =
            askDeletion(QStringLiteral("Deseja realmente excluir esse item: \r\r") + code +
                        QStringLiteral(" - ") + m_lines.fieldByName(QStringLiteral("NOME"))->asString() +
                        QStringLiteral(" - ") + QString::number(quantity));
        if (a.answer == DeletionAnswer::No)
            return;

        const int reference = intOf(m_lines, "CODIGO_REFERENCIA");
        const int sequence = intOf(m_lines, "SEQUENCIA");
        const QString payment = m_lines.fieldByName(QStringLiteral("TIPO_PAGAMENTO"))->asString();
        const int codigo = intOf(m_lines, "CODIGO");
        inOneTransaction([&] {
            appendNote(deletionNote(reference, quantity, a.reason));
            // The answer is passed on, not just tested, so the stock return can tell Yes from
            // YesShortage.
            StockReturn::returnLine(m_geral, m_in.reserva, reference, quantity, m_in.pedido, a.answer);
            // The line is identified by sequence, payment type, order and product code together.
            m_geral.setSQL(QStringLiteral(
                "delete from pedidos_produtos where (sequencia = :xsequencia) and (tipo_pagamento = :xtipo) "
                "and (cod_pedido = :xpedido) and (codigo = :xcodigo)"));
            m_geral.ParamByName(QStringLiteral("xsequencia")).setAsInteger(sequence);
            m_geral.ParamByName(QStringLiteral("xtipo")).setAsString(payment);
            m_geral.ParamByName(QStringLiteral("xpedido")).setAsInteger(m_in.pedido);
            m_geral.ParamByName(QStringLiteral("xcodigo")).setAsInteger(codigo);
            m_geral.ExecSQL();
            recalculateHeader();
        });
    }
    loadLines();
    loadExchanges();
}

// Only lowers a quantity; taking a line out altogether is left to deleteItem, which is why zero is
// refused here.
void OrderEditing::decreaseQuantity() {
    if (!m_lines.active() || m_lines.isEmpty())
        return;
    if (!rightGranted(QStringLiteral("Você não tem autorização para editar itens de pedidos nesse CD")))
        return;
    if (!invoiceAllows() || !loadStateAllows())
        return;

    const int current = intOf(m_lines, "QUANTIDADE");
    const std::optional<QString> typed = m_prompts.input(
        QStringLiteral("Editar Quantidades"), QStringLiteral("Especifique Qtd:"), QString::number(current));
    if (!typed)
        return;
    const QString text = typed->trimmed();
    bool ok = false;
    // Conversion fails for text such as "2,5" as well as for numbers too large for an int.
    const int wanted = text.toInt(&ok);
    if (DigitsOnly(text).isEmpty() || !ok || wanted <= 0) {
        m_prompts.information(QStringLiteral("Quantidade inválida"));
        return;
    }
    if (wanted > current) {
        m_prompts.information(QStringLiteral("Quantidade não poder ser maior que a original vendida."));
        return;
    }

    const int reference = intOf(m_lines, "CODIGO_REFERENCIA");
    const int sequence = intOf(m_lines, "SEQUENCIA");
    const QString payment = m_lines.fieldByName(QStringLiteral("TIPO_PAGAMENTO"))->asString();
    const int codigo = intOf(m_lines, "CODIGO");
    inOneTransaction([&] {
        // Only the pieces taken off go back: from 10 down to 7 returns 3. An unchanged quantity is
        // accepted and returns 0.
        StockReturn::returnDifference(m_geral, m_in.reserva, reference, current - wanted);
        m_geral.setSQL(QStringLiteral(
            "update pedidos_produtos set quantidade = :xquantidade where (sequencia = :xsequencia) and "
            "(tipo_pagamento = :xtipo) and (cod_pedido = :xpedido) and (codigo = :xcodigo)"));
        m_geral.ParamByName(QStringLiteral("xquantidade")).setAsInteger(wanted);
        m_geral.ParamByName(QStringLiteral("xsequencia")).setAsInteger(sequence);
        m_geral.ParamByName(QStringLiteral("xtipo")).setAsString(payment);
        m_geral.ParamByName(QStringLiteral("xpedido")).setAsInteger(m_in.pedido);
        m_geral.ParamByName(QStringLiteral("xcodigo")).setAsInteger(codigo);
        m_geral.ExecSQL();
        recalculateHeader();
    });
    loadLines();
    loadExchanges();
}

// True means the deletion was committed; every refusal or cancellation gives false, and a database
// error is thrown after the rollback. Unlike a single item, a whole order needs a reason of at
// least 20 characters.
bool OrderEditing::deleteOrder() {
    if (!rightGranted(QStringLiteral("Você não tem autorização para excluir pedidos nesse CD")))
        return false;
    if (!loadStateAllows() || !invoiceAllows())
        return false;
    const DeletionAnswer a = askDeletion(QStringLiteral("Deseja realmente excluir esse pedido?"));
    if (a.answer == DeletionAnswer::No)
        return false;
    if (a.reason.size() < 20) {
        m_prompts.information(QStringLiteral("Motivo inválido. Mínimo de 20 caracteres"));
        return false;
    }

    struct Line {
        int reference;
        int quantity;
    };
    // Copied before the transaction starts, so the writing loop does not depend on the list's
    // cursor.
    QList<Line> lines;
    // The lines as they stand now: every line the delete below removes gives its stock back.
    loadLines();
    if (m_lines.active())
        for (m_lines.first(); !m_lines.eof(); m_lines.next())
            lines.append({intOf(m_lines, "CODIGO_REFERENCIA"), intOf(m_lines, "QUANTIDADE")});

    inOneTransaction([&] {
        for (const Line& l : lines) {
            appendNote(deletionNote(l.reference, l.quantity, a.reason));
            StockReturn::returnLine(m_geral, m_in.reserva, l.reference, l.quantity, m_in.pedido, a.answer);
        }
        // Has to come before the deletes, as afterwards there is no header row left to receive the
        // reason.
        m_geral.setSQL(QStringLiteral("update pedidos_mestre set obs = :xobs where pedido = :xpedido"));
        m_geral.ParamByName(QStringLiteral("xobs")).setAsString(a.reason);
        m_geral.ParamByName(QStringLiteral("xpedido")).setAsInteger(m_in.pedido);
        m_geral.ExecSQL();
        for (const char* sql : {"delete from pedidos_produtos where cod_pedido = :xpedido",
                                "delete from pedidos_mestre where pedido = :xpedido",
                                "delete from lotes_pedidos where pedido = :xpedido"}) {
            m_geral.setSQL(QString::fromLatin1(sql));
            m_geral.ParamByName(QStringLiteral("xpedido")).setAsInteger(m_in.pedido);
            m_geral.ExecSQL();
        }
        // Still works with the header gone, because it matches on the code held in m_in.
        deleteExchanges(false);
    });
    return true;
}

// Moves to the first row that fits the typed text. Text without a digit is compared with the
// beginning of NOME, respecting case; a single digit anywhere makes it a product code that must
// match exactly. When nothing fits, the cursor stays on the first row.
void OrderEditing::locateProduct(dataset::TClientDataSet& ds, const QString& text) {
    if (text.isEmpty() || !ds.active() || ds.isEmpty())
        return;
    ds.first();
    const bool hasDigit = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (!hasDigit) {
        const int name = ds.fieldByName(QStringLiteral("NOME"))->index();
        // Record numbers start at 1, and reading by row number leaves the cursor alone until a
        // match is found.
        for (int r = 1; r <= ds.recordCount(); ++r)
            if (ds.asStringAt(r, name).startsWith(text)) {
                ds.setRecNo(r);
                return;
            }
        return;
    }
    bool ok = false;
    const qint64 code = text.toLongLong(&ok);
    // Mixed text such as "A4" ends here, since its digit already ruled out the search by name.
    if (!ok)
        throw Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    const int field = ds.fieldByName(QStringLiteral("CODIGO"))->index();
    for (int r = 1; r <= ds.recordCount(); ++r)
        if (ds.valueAt(r, field).toLongLong() == code) {
            ds.setRecNo(r);
            return;
        }
}

// Ends the transactions while they still have their database, and only then unties the queries and
// the transactions from it.
void OrderEditing::detach() {
    for (db::TInfoIBTransaction* t : {&m_trLines, &m_trExchanges, &m_trGeral})
        t->setActive(false);
    for (db::TInfoIBQuery* q : {&m_lines, &m_exchanges, &m_geral})
        q->setDatabase(nullptr);
    for (db::TInfoIBTransaction* t : {&m_trLines, &m_trExchanges, &m_trGeral})
        t->setDefaultDatabase(nullptr);
}

} // namespace varnelo::editor
