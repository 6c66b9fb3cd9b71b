#pragma once
// TFormVisualizarMatricial: the dot-matrix output shown before it is sent, as the printer would
// put it on continuous paper, page by page. "Imprimir" sends exactly the bytes shown to the
// printer chosen in the print dialog; "Salvar" writes them to a file.
//
// Ownership: created for one use by its caller. Errors: a port or file that cannot be written is
// shown as an error box and the window stays open.

#include "src/printing/escppaper.h"
#include "src/printing/printjob.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TFormVisualizarMatricial;
}
namespace varnelo::ui {
class Prompts;
}

namespace varnelo::printing {

class EscpPageView;

class TFormVisualizarMatricial : public QDialog {
    Q_OBJECT
public:
    // bytes: what the port would get. target: where "Imprimir" sends them. prompts: null means
    // ui::currentPrompts(); not owned.
    TFormVisualizarMatricial(QByteArray bytes, PrinterChoice target, QWidget* parent = nullptr,
                             ui::Prompts* prompts = nullptr);
    ~TFormVisualizarMatricial() override;

    // Asks where "Salvar" writes; by default a file dialog. An empty answer saves nothing.
    void setSaveFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }
    int pageCount() const;
    // The text of page `page` (from 0) line by line, as shown.
    QStringList pageLines(int page) const;
    bool printed() const { return m_printed; }

private:
    void showPage();
    void readPaper();
    void BtImprimirClick();
    void BtSalvarClick();

    std::unique_ptr<Ui::TFormVisualizarMatricial> m_ui;
    QByteArray m_bytes;
    PrinterChoice m_target;
    ui::Prompts* m_prompts;
    EscpPaper m_paper;
    EscpPageView* m_view;
    std::function<QString()> m_chooseFile;
    bool m_printed = false;
};

} // namespace varnelo::printing
