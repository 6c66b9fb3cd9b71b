#pragma once
// TFormFiltro: the filter dialog ("Filtro"): a field of the query (by display label), a condition
// and one value, or two for "ENTRE". It only collects the choice; the window applies it
// (QueryFilter). Values are forced to upper case; Enter moves to the next control.
//
// Ownership: borrows the query, whose fields must outlive the dialog. Errors: none.

#include "src/inbox/queryfilter.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormFiltro;
}
namespace varnelo::dataset {
class TClientDataSet;
class TField;
} // namespace varnelo::dataset

namespace varnelo::inbox {

class TFormFiltro : public QDialog {
    Q_OBJECT
public:
    explicit TFormFiltro(const dataset::TClientDataSet& query, QWidget* parent = nullptr);
    ~TFormFiltro() override;

    dataset::TField* field() const;
    QueryFilter::Condition condition() const;
    QString value1() const;
    QString value2() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CCondicoesChange();

    std::unique_ptr<Ui::TFormFiltro> m_ui;
};

} // namespace varnelo::inbox
