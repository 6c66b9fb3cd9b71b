/*
 * Collects a field, a condition and up to two values for a query filter and leaves applying them
 * to the caller. The getters read the controls directly, so they reflect the current state and no
 * copy is held. The chosen condition drives both the layout and value2().
 */
#include "src/inbox/tformfiltro.h"

#include "platform/dataset/tclientdataset.h"
#include "src/plugin/fieldlist.h"
#include "ui_tformfiltro.h"

#include <QKeyEvent>

namespace varnelo::inbox {

TFormFiltro::TFormFiltro(const dataset::TClientDataSet& query, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFormFiltro>()) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::WindowCloseButtonHint);
    plugin::FillFieldList(query, *m_ui->CCampos, false);
    if (m_ui->CCampos->count() > 0)
        m_ui->CCampos->setCurrentIndex(0);
    m_ui->CCondicoes->addItems(QueryFilter::conditionNames());
    m_ui->CCondicoes->setCurrentIndex(0);
    for (QLineEdit* e : {m_ui->EValor1, m_ui->EValor2})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                const int at = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(at);
            }
        });
    connect(m_ui->CCondicoes, &QComboBox::currentIndexChanged, this, &TFormFiltro::CCondicoesChange);
    connect(m_ui->BtOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->BtCancelar, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget* w : {static_cast<QWidget*>(m_ui->CCampos), static_cast<QWidget*>(m_ui->CCondicoes),
                       static_cast<QWidget*>(m_ui->EValor1), static_cast<QWidget*>(m_ui->EValor2)})
        w->installEventFilter(this);
    // The change signal was connected after the list was filled, so the first layout is set by
    // hand.
    CCondicoesChange();
}

TFormFiltro::~TFormFiltro() = default;

void TFormFiltro::CCondicoesChange() {
    const bool between = condition() == QueryFilter::Entre;
    m_ui->EValor2->setVisible(between);
    m_ui->LValor2->setVisible(between);
    m_ui->LValor1->setText(between ? QStringLiteral("Valor 1") : QStringLiteral("Valor"));
}

dataset::TField* TFormFiltro::field() const {
    return plugin::fieldOfItem(*m_ui->CCampos, m_ui->CCampos->currentIndex());
}

QueryFilter::Condition TFormFiltro::condition() const {
    // The index is cast straight to the enumeration, so conditionNames() must list the names in
    // its order. No selection (-1) counts as 0.
    return QueryFilter::Condition(qMax(0, m_ui->CCondicoes->currentIndex()));
}

QString TFormFiltro::value1() const {
    return m_ui->EValor1->text().toUpper();
}

QString TFormFiltro::value2() const {
    // Text left in the hidden second box is not passed on.
    return condition() == QueryFilter::Entre ? m_ui->EValor2->text().toUpper() : QString();
}

bool TFormFiltro::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // Consuming the key keeps Enter from pressing the dialog's default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace varnelo::inbox
