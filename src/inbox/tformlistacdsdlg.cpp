/*
 * Shows centre names with check boxes and hands back the names that are checked. The caller fills
 * the list with fillCentres() before running the dialog and reads checkedCentres() afterwards. The
 * list widget is the only store, so names and marks are read from it each time.
 */
#include "src/inbox/tformlistacdsdlg.h"

#include "platform/ui/prompts.h"
#include "ui_tformlistacdsdlg.h"

#include <QGuiApplication>
#include <QScreen>

namespace varnelo::inbox {

TFormListaCDsDlg::TFormListaCDsDlg(QWidget* parent, ui::Prompts* prompts)
    : QDialog(parent, Qt::Tool), m_ui(std::make_unique<Ui::TFormListaCDsDlg>()), m_prompts(prompts) {
    m_ui->setupUi(this);
    connect(m_ui->BtOk, &QPushButton::clicked, this, &TFormListaCDsDlg::BtOkClick);
    connect(m_ui->BtCancelar, &QPushButton::clicked, this, &QDialog::reject);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TFormListaCDsDlg::~TFormListaCDsDlg() = default;

void TFormListaCDsDlg::fillCentres(const QList<QPair<QString, QString>>& descricaoPadrao) {
    m_ui->LCds->clear();
    for (const auto& [descricao, padrao] : descricaoPadrao) {
        auto* item = new QListWidgetItem(descricao);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // Each "SIM" row goes above the earlier ones: A (SIM), B, C (SIM) is listed as C, A, B.
        if (padrao == QLatin1String("SIM"))
            m_ui->LCds->insertItem(0, item);
        else
            m_ui->LCds->addItem(item);
    }
}

void TFormListaCDsDlg::setMessage(const QString& message) {
    m_ui->LMensagem->setText(message);
}

QStringList TFormListaCDsDlg::items() const {
    QStringList out;
    for (int i = 0; i < m_ui->LCds->count(); ++i)
        out << m_ui->LCds->item(i)->text();
    return out;
}

QStringList TFormListaCDsDlg::checkedCentres() const {
    QStringList out;
    for (int i = 0; i < m_ui->LCds->count(); ++i)
        if (m_ui->LCds->item(i)->checkState() == Qt::Checked)
            out << m_ui->LCds->item(i)->text();
    return out;
}

void TFormListaCDsDlg::BtOkClick() {
    // The dialog accepts only past this check, so an accepted result has at least one name.
    if (checkedCentres().isEmpty()) {
        (m_prompts ? *m_prompts : ui::currentPrompts())
            .information(QStringLiteral("Nenhum CD foi selecionado"));
        m_ui->LCds->setFocus();
        return;
    }
    accept();
}

} // namespace varnelo::inbox
