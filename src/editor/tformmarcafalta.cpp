/*
 * Asks the user to confirm a deletion and packs the outcome into a DeletionAnswer. ask() builds a
 * fresh dialog, prepares it, runs it modally and reads the widgets after it closes. The
 * constructor wires the buttons to accept and reject, so the dialog's result code tells yes from
 * no, and the checkbox refines a yes into a shortage.
 */
#include "src/editor/tformmarcafalta.h"

#include "src/editor/tformmarcafalta_p.h"

#include <QTextCursor>

namespace varnelo::editor {

TFormMarcaFalta::TFormMarcaFalta(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFormMarcaFalta>()) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(356, 304);
    m_ui->LObs->setText(QStringLiteral("Obs: Só efetue essa operação se tiver certeza.\r\n"
                                       "        Haverá registros e auditorias posteriores."));
    m_ui->LObs->setVisible(false);
    m_ui->CFalta->setChecked(false);
    // The warning follows the checkbox, appearing while it is checked and hiding again when it is
    // cleared.
    connect(m_ui->CFalta, &QCheckBox::toggled, m_ui->LObs, &QWidget::setVisible);
    connect(m_ui->MMotivo, &QPlainTextEdit::textChanged, this, [this] { MMotivoChange(); });
    connect(m_ui->BtSim, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->BtNao, &QPushButton::clicked, this, &QDialog::reject);
    // As the default button, "Sim" is also what Enter presses while the focus is on a field that
    // does not use the key itself.
    m_ui->BtSim->setDefault(true);
    m_ui->BtSim->setFocus();
}

TFormMarcaFalta::~TFormMarcaFalta() = default;

void TFormMarcaFalta::prepare(const QString& caption, const QString& question, bool shortageAllowed,
                              bool reasonEnabled) {
    setWindowTitle(caption);
    m_ui->LTitulo->setText(question);
    // Only enables or disables the box without clearing a check; it starts unchecked because ask()
    // makes a new dialog each time.
    m_ui->CFalta->setEnabled(shortageAllowed);
    m_ui->MMotivo->setEnabled(reasonEnabled);
    m_ui->BtSim->setFocus();
}

// Pasting 103 characters keeps the first 100 and shows 0 left; 30 characters show 70. Signals are
// blocked during the replacement, as setPlainText() would otherwise call this method again. The
// cursor then goes to the end, since replacing the text resets it.
void TFormMarcaFalta::MMotivoChange() {
    QString text = m_ui->MMotivo->toPlainText();
    if (text.size() > kMaxReason) {
        // The memo takes no more than its limit, however the text arrived (typed or pasted).
        const QSignalBlocker block(m_ui->MMotivo);
        text.truncate(kMaxReason);
        m_ui->MMotivo->setPlainText(text);
        m_ui->MMotivo->moveCursor(QTextCursor::End);
    }
    m_ui->Label1->setText(QStringLiteral("Descrever motivo da exclusão: %1").arg(kMaxReason - text.size()));
}

DeletionAnswer TFormMarcaFalta::answer() const {
    DeletionAnswer a;
    a.reason = m_ui->MMotivo->toPlainText();
    // Any other way of closing leaves the answer at its default, with the reason already filled
    // in.
    if (result() == QDialog::Accepted)
        a.answer = m_ui->CFalta->isChecked() ? DeletionAnswer::YesShortage : DeletionAnswer::Yes;
    return a;
}

DeletionAnswer TFormMarcaFalta::ask(QWidget* parent, const QString& caption, const QString& question,
                                    bool shortageAllowed, bool reasonEnabled) {
    TFormMarcaFalta dialog(parent);
    dialog.prepare(caption, question, shortageAllowed, reasonEnabled);
    dialog.exec();
    return dialog.answer();
}

} // namespace varnelo::editor
