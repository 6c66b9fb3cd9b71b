#pragma once
// The work behind the order editor: the order's lines and exchanges, the guards every change
// passes (the centre's right, the load state, the electronic invoice), and the changes themselves
// (deleting a line or an exchange item, lowering a quantity, deleting the whole order), with their
// notes, stock movements and the header recalculation.
//
// Each change is one transaction on Qry_Geral4 / Tr_Geral4: the notes, the stock given back, the
// stock entry and the rows removed are committed together, and a failure anywhere rolls all of
// them back. (Through the SQL gateway each statement commits on its own; there is no transaction
// to share.) Values typed by the user travel as bound parameters.
//
// Ownership: borrows the connection and the prompts, which must outlive it; owns its queries.
// Errors: server errors propagate (after the rollback); refusals go to the prompts.
#include "platform/text/decimal.h"
#include "src/db/tinfoibquery.h"
#include "src/db/tinfoibtransaction.h"
#include "src/editor/deletionanswer.h"

#include <QDate>
#include <QString>
#include <functional>

namespace varnelo::dataset {
class TField;
}
namespace varnelo::db {
class TInfoIBDatabase;
}
namespace varnelo::ui {
class Prompts;
}

namespace varnelo::editor {

// What the main window hands over for the current order.
struct EditorInputs {
    QString centre; // the centre selected when the editor opened; used for rights
    QString coddh;  // the order code
    int pedido = 0; // the order number
    QDate data;
    int codCliente = 0;
    QString nomeCliente;
    int codVendedor = 0;
    QString nomeVendedor;
    QString reserva = QStringLiteral("NÃO"); // "SIM": the order only reserved its goods
    bool baixado = false;                    // written off: nothing may change
};

class OrderEditing {
public:
    // caption, question, whether "Marcar como falta" is offered.
    using DeletionAsker =
        std::function<DeletionAnswer(const QString& caption, const QString& question, bool shortageAllowed)>;

    OrderEditing(db::TInfoIBDatabase& database, ui::Prompts& prompts);
    ~OrderEditing();

    void setInputs(const EditorInputs& inputs) { m_in = inputs; }
    const EditorInputs& inputs() const { return m_in; }
    // Where the deletion confirmation comes from (the window sets TFormMarcaFalta).
    void setDeletionAsker(DeletionAsker asker) { m_ask = std::move(asker); }

    db::TInfoIBDatabase& database() { return m_db; }
    db::TInfoIBQuery& lines() { return m_lines; }
    db::TInfoIBQuery& exchanges() { return m_exchanges; }
    db::TInfoIBQuery& Qry_Geral4() { return m_geral; }
    db::TInfoIBTransaction& Tr_Geral4() { return m_trGeral; }

    void loadLines();
    void loadExchanges();

    // The guards; false after showing the refusal (or after No to the invoice question).
    bool rightGranted(const QString& refusal);
    bool loadStateAllows();
    bool invoiceAllows();

    // BtExcluirItem: the current exchange row (exchangePage) or the current line.
    void deleteItem(bool exchangePage);
    // BtQtd: lowers the current line's quantity.
    void decreaseQuantity();
    // BtExcluirPedido: true when the order was deleted (the editor closes).
    bool deleteOrder();

    // Locates on `ds` as ELocProduto does: letters only by the start of NOME, otherwise by CODIGO.
    static void locateProduct(dataset::TClientDataSet& ds, const QString& text);

    // A money field as an exact decimal.
    static text::Decimal money(const dataset::TField* field);

    // The queries let go of the connection.
    void detach();

private:
    bool allows(const QString& permission) const;
    void inOneTransaction(const std::function<void()>& work);
    void appendNote(const QString& note);
    void recalculateHeader();
    void deleteExchanges(bool currentRowOnly);
    DeletionAnswer askDeletion(const QString& question);

    db::TInfoIBDatabase& m_db;
    ui::Prompts& m_prompts;
    EditorInputs m_in;
    DeletionAsker m_ask;
    db::TInfoIBTransaction m_trLines;
    db::TInfoIBTransaction m_trExchanges;
    db::TInfoIBTransaction m_trGeral;
    db::TInfoIBQuery m_lines;
    db::TInfoIBQuery m_exchanges;
    db::TInfoIBQuery m_geral;
};

} // namespace varnelo::editor
