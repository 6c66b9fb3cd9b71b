#pragma once
// LoadCommands: the main window's two load commands in the Movimentação menu, "Gerar
// Carregamento" (Carregamentos1: the selected orders of the list become a new load) and "Editar
// Carregamento" (EditarCarregamento1: an open load reopened by its number), both through the load
// dialog and LoadWriter. Either ends by clearing the selection and refreshing the current page,
// whatever its outcome.
//
// Ownership: a child of the window; the order pages must outlive it. Errors: database errors
// escape to the window's guard (the menu runs the commands inside it).

#include <QObject>

namespace varnelo::inbox {
class OrderInbox;
class OrderList;
} // namespace varnelo::inbox

namespace varnelo::loads {

class TFormCarregamento;

class LoadCommands : public QObject {
    Q_OBJECT
public:
    explicit LoadCommands(inbox::OrderInbox& inbox);

    void Carregamentos1Click();
    void EditarCarregamento1Click();

private:
    void createLoad();
    void editLoad(int load);
    void fillChoices(TFormCarregamento& dialog);
    void finish();

    inbox::OrderList& m_list;
};

} // namespace varnelo::loads
