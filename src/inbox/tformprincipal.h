#pragma once
// TFormPrincipal: the module's main window, the order inbox. Its top panel holds the filters,
// its middle the page control with the seven tabs, its bottom bar the tools of the current tab.
//
// The window owns its three connections (AIBZav the main one, DBSuporte the support database,
// DB1 a spare for other centres), their queries and transactions, and the central error handler
// through which its event handlers report what escapes them. It is created as a child of the
// host's window and filled to it (borderless and maximised); closing it disconnects AIBZav, DB1
// and DBSuporte in that order and hides it.
//
// Errors: the start-up methods throw what their layers throw (CallProc reports it); event handlers
// run inside guard(), which hands escaping errors to the central handler.

#include <QWidget>
#include <QDate>
#include <functional>
#include <memory>

namespace Ui {
class TFormPrincipal;
}

namespace varnelo::dataset {
class TClientDataSet;
}
namespace varnelo::db {
class TInfoIBDatabase;
class TInfoIBQuery;
class TInfoIBTransaction;
}
namespace varnelo::session {
class AppExceptionHandler;
}
namespace varnelo::ui {
class Prompts;
class WaitPanel;
}

namespace varnelo::inbox {

class TFormPrincipal : public QWidget {
    Q_OBJECT
public:
    // parent: the host's window (may be null: then a top-level window). prompts: where the
    // window's boxes go; null means ui::currentPrompts(); not owned, must outlive the window.
    explicit TFormPrincipal(QWidget* parent = nullptr, ui::Prompts* prompts = nullptr);
    ~TFormPrincipal() override;

    Ui::TFormPrincipal& form() const { return *m_ui; }
    ui::Prompts& prompts() const { return *m_prompts; }
    session::AppExceptionHandler& errorHandler() const { return *m_errorHandler; }

    db::TInfoIBDatabase& AIBZav() const { return *m_AIBZav; }
    db::TInfoIBDatabase& DBSuporte() const { return *m_DBSuporte; }
    db::TInfoIBDatabase& DB1() const { return *m_DB1; }
    db::TInfoIBQuery& Qry_Geral() const { return *m_Qry_Geral; }
    db::TInfoIBTransaction& Tr_Geral() const { return *m_Tr_Geral; }
    db::TInfoIBQuery& Qry_Pedidos() const { return *m_Qry_Pedidos; }
    db::TInfoIBTransaction& Tr_Pedidos() const { return *m_Tr_Pedidos; }
    db::TInfoIBQuery& Qry_Excluir() const { return *m_Qry_Excluir; }
    db::TInfoIBTransaction& Tr_Excluir() const { return *m_Tr_Excluir; }
    ui::WaitPanel& PAguarde() const { return *m_PAguarde; }
    // The centre table given to the selector at start-up (null before).
    dataset::TClientDataSet* centres() const { return m_centres.get(); }

    // --- start-up steps ---------------------------------------------------------------------
    void setCaption(const QString& caption);
    // AIBZav: disconnect, database name, exactly the two parameter lines, connect.
    void connectMain(const QString& databaseName, const QString& userName, const QString& password);
    // DBSuporte: disconnect, database name, the parameters of AIBZav, connect.
    void connectSupport(const QString& databaseName);
    // First tab of PageControl1 selected and the page control shown.
    void showFirstPage();
    // Data1 = server date - 30, Data2 = server date.
    void setDateFilters(const QDate& serverDate);
    // The selector CCDs on the centre table (the window keeps it), with the default centre selected.
    void loadCentres(std::unique_ptr<dataset::TClientDataSet> centres, const QString& defaultName);
    void checkAllStatuses();
    void resetSearchKinds();
    // "execute procedure pedidos_sem_itens" on AIBZav through Qry_Geral / Tr_Geral.
    void runPedidosSemItens();
    // Every grid of the window gets the common title style.
    void styleGridTitles();
    // CCampos: the display labels of the fields of Qry_Pedidos, the first one selected.
    void fillFieldChooser();
    // The stored column visibility of Grade1.
    void applyOrderGridVisibility();
    // Shows the window filling the host's window (maximised when it has no parent).
    void showInHost();

    // --- routines of the window -------------------------------------------------------------
    void ShowWaitPanel(const QString& text);
    void HideWaitPanel();

    // Runs an event handler; an error escaping it goes to the central error handler.
    void guard(QObject* sender, const std::function<void()>& handler);

    // The objectName of the control with the focus inside this window; empty when none.
    QString focusedControlName() const;

    // Names every control of the frame must carry (the form test checks them).
    static QStringList mandatedControlNames();

signals:
    // The selector CCDs switched AIBZav to another centre.
    void centreSwitched();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutMemos();
    void fillParent();

    std::unique_ptr<Ui::TFormPrincipal> m_ui;
    ui::Prompts* m_prompts;
    std::unique_ptr<db::TInfoIBDatabase> m_AIBZav;
    std::unique_ptr<db::TInfoIBDatabase> m_DBSuporte;
    std::unique_ptr<db::TInfoIBDatabase> m_DB1;
    std::unique_ptr<db::TInfoIBTransaction> m_Tr_Geral;
    std::unique_ptr<db::TInfoIBQuery> m_Qry_Geral;
    std::unique_ptr<db::TInfoIBTransaction> m_Tr_Pedidos;
    std::unique_ptr<db::TInfoIBQuery> m_Qry_Pedidos;
    std::unique_ptr<db::TInfoIBTransaction> m_Tr_Excluir;
    std::unique_ptr<db::TInfoIBQuery> m_Qry_Excluir;
    std::unique_ptr<dataset::TClientDataSet> m_centres;
    std::unique_ptr<session::AppExceptionHandler> m_errorHandler;
    ui::WaitPanel* m_PAguarde;
};

} // namespace varnelo::inbox
