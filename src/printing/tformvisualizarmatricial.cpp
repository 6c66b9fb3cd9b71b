/*
 * Shows a finished ESC/P byte stream as pages and can print or save those same bytes. Each change
 * of character table parses m_bytes again into m_paper, and the page box then picks which parsed
 * page the view gets. Printing and saving work from m_bytes, so the chosen table affects only the
 * picture.
 */
#include "src/printing/tformvisualizarmatricial.h"

#include "platform/ui/prompts.h"
#include "platform/win/printerport.h"
#include "src/printing/escppageview.h"
#include "ui_tformvisualizarmatricial.h"

#include <QFile>
#include <QFileDialog>

namespace varnelo::printing {

TFormVisualizarMatricial::TFormVisualizarMatricial(QByteArray bytes, PrinterChoice target, QWidget* parent,
                                                   ui::Prompts* prompts)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFormVisualizarMatricial>()), m_bytes(std::move(bytes)),
      m_target(std::move(target)), m_prompts(prompts ? prompts : &ui::currentPrompts()) {
    m_ui->setupUi(this);
    m_view = new EscpPageView;
    m_view->setObjectName(QStringLiteral("PPagina"));
    m_ui->ScrollPagina->setWidget(m_view);
    m_chooseFile = [this] {
        return QFileDialog::getSaveFileName(
            this, QStringLiteral("Salvar"), {},
            QStringLiteral("Arquivos de impressão (*.prn);;Todos os arquivos (*)"));
    };
    connect(m_ui->EPagina, &QSpinBox::valueChanged, this, [this] { showPage(); });
    connect(m_ui->CTabela, &QComboBox::currentIndexChanged, this, [this] { readPaper(); });
    connect(m_ui->BtImprimir, &QPushButton::clicked, this, [this] { BtImprimirClick(); });
    connect(m_ui->BtSalvar, &QPushButton::clicked, this, [this] { BtSalvarClick(); });
    connect(m_ui->BtFechar, &QPushButton::clicked, this, &QDialog::reject);
    // Needs m_view in place, because the first parse ends in showPage, which hands the view its
    // page.
    readPaper();
}

TFormVisualizarMatricial::~TFormVisualizarMatricial() = default;

void TFormVisualizarMatricial::readPaper() {
    const auto table =
        m_ui->CTabela->currentIndex() == 1 ? text::CodePage::Id::Dos437 : text::CodePage::Id::Windows1252;
    m_paper = EscpPaper::read(m_bytes, table);
    m_ui->EPagina->setMaximum(pageCount());
    m_ui->LPaginas->setText(QStringLiteral("de %1").arg(pageCount()));
    // A lower maximum may already have moved the page box and called showPage through
    // valueChanged. If the number stays the same there is no signal, and only this call gives the
    // view the newly parsed page.
    showPage();
}

int TFormVisualizarMatricial::pageCount() const {
    return int(m_paper.pages().size());
}

QStringList TFormVisualizarMatricial::pageLines(int page) const {
    return m_paper.lines(page);
}

void TFormVisualizarMatricial::showPage() {
    const int page = m_ui->EPagina->value() - 1;
    // The box counts from 1 and the pages from 0, so 1 selects pages()[0]. A number outside the
    // paper gives the view null.
    m_view->setPage(page >= 0 && page < pageCount() ? &m_paper.pages()[std::size_t(page)] : nullptr);
}

void TFormVisualizarMatricial::BtImprimirClick() {
    try {
        // Serves only to turn the chosen port into an output name, for example index 2 into
        // "LPT3". Its Open is not called, since that would send a printer reset ahead of m_bytes.
        TSayPrint printer;
        ConfigurePrinter(printer, m_target.PortIndex, m_target.Path);
        win::PrinterPort port;
        port.open(printer.OutputName());
        port.write(m_bytes);
        port.close();
        // Reached only after open, write and close have all returned; an exception from any of
        // them leaves printed() false.
        m_printed = true;
        accept();
    } catch (const std::exception& e) {
        m_prompts->error(QString::fromStdString(e.what()));
    }
}

void TFormVisualizarMatricial::BtSalvarClick() {
    const QString path = m_chooseFile ? m_chooseFile() : QString();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(m_bytes) != m_bytes.size()) {
        m_prompts->error(QStringLiteral("Não foi possível gravar o arquivo: ") + path);
        return;
    }
}

} // namespace varnelo::printing
