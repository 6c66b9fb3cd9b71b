#pragma once
// TFormListaCDsDlg: the centre checklist, a small modal tool window that asks for several
// distribution centres at once (for example the centres whose boletos are grouped).
//
// The dialog only collects: the caller fills it, runs it and reads the checked names. OK with no
// centre checked is refused with an information box and the window stays open; Cancel and Esc
// always close it. Ownership: created for one use by its caller. Errors: none of its own.

#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class TFormListaCDsDlg;
}

namespace varnelo::ui {
class Prompts;
}

namespace varnelo::inbox {

class TFormListaCDsDlg : public QDialog {
    Q_OBJECT
public:
    // prompts: where the refusal is shown; null means ui::currentPrompts(). Not owned.
    explicit TFormListaCDsDlg(QWidget* parent = nullptr, ui::Prompts* prompts = nullptr);
    ~TFormListaCDsDlg() override;

    // Fills the list from the rows of `cds` in query order: a row whose padrao is "SIM" goes to
    // the top, any other row is appended. No item is checked.
    void fillCentres(const QList<QPair<QString, QString>>& descricaoPadrao);
    void setMessage(const QString& message);
    QStringList items() const;
    // The checked names, in list order.
    QStringList checkedCentres() const;

private:
    void BtOkClick();

    std::unique_ptr<Ui::TFormListaCDsDlg> m_ui;
    ui::Prompts* m_prompts;
};

} // namespace varnelo::inbox
