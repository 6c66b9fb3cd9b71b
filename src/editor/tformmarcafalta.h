#pragma once
// TFormMarcaFalta: the confirmation of a deletion in the order editor. It shows the caller's
// question, takes a reason of at most 100 characters (the label counts the characters left) and,
// when the centre allows it, "Marcar como falta" with its warning. Closed with "Sim" it answers 1,
// or 2 with the box checked; closed any other way it answers 0. The reason comes back in every case.
//
// Ownership: a dialog made for one question (ask() makes, runs and frees it). Errors: none.
#include "src/editor/deletionanswer.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFormMarcaFalta;
}

namespace varnelo::editor {

class TFormMarcaFalta : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxReason = 100;

    explicit TFormMarcaFalta(QWidget* parent = nullptr);
    ~TFormMarcaFalta() override;

    // Caption and question, "Marcar como falta" and the reason memo enabled or not.
    void prepare(const QString& caption, const QString& question, bool shortageAllowed, bool reasonEnabled);
    // What the dialog answers now (after it closed).
    DeletionAnswer answer() const;

    // Makes the dialog, runs it modally and returns its answer.
    static DeletionAnswer ask(QWidget* parent, const QString& caption, const QString& question,
                              bool shortageAllowed, bool reasonEnabled = true);

private:
    void MMotivoChange();
    std::unique_ptr<Ui::TFormMarcaFalta> m_ui;
};

} // namespace varnelo::editor
