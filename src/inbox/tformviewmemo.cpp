/*
 * Copies one field of the dataset's current row into a text box during construction, so moving the
 * dataset afterwards does not change what is shown.
 */
#include "src/inbox/tformviewmemo.h"

#include "platform/dataset/tclientdataset.h"
#include "ui_tformviewmemo.h"

namespace varnelo::inbox {

TFormViewMemo::TFormViewMemo(const QString& fieldName, const dataset::TClientDataSet& query, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFormViewMemo>()) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    resize(450, 300);
    QString text;
    // A closed or empty dataset leaves the text empty, as an unknown field does.
    if (query.active() && !query.isEmpty())
        if (dataset::TField* f = query.findField(fieldName))
            text = f->asString();
    // The note is plain text, whatever it holds.
    m_ui->DBRichEdit1->setPlainText(text);
}

TFormViewMemo::~TFormViewMemo() = default;

} // namespace varnelo::inbox
