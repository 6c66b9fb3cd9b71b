#pragma once
// TFormViewMemo: the note viewer ("Informações Adicionais"), a scrollable read-only view of one
// long text field of the current row, shown modally on top of its window.
//
// Ownership: borrows nothing after construction (the text is read then). Errors: none; a field
// the dataset does not have shows empty.

#include <QDialog>
#include <memory>

namespace Ui {
class TFormViewMemo;
}
namespace varnelo::dataset {
class TClientDataSet;
}

namespace varnelo::inbox {

class TFormViewMemo : public QDialog {
    Q_OBJECT
public:
    TFormViewMemo(const QString& fieldName, const dataset::TClientDataSet& query, QWidget* parent = nullptr);
    ~TFormViewMemo() override;

private:
    std::unique_ptr<Ui::TFormViewMemo> m_ui;
};

} // namespace varnelo::inbox
