#pragma once
// The preview's page setup: paper size (named sizes or custom), orientation and margins.
// It only collects the settings; the preview decides what to do with them.

#include "platform/report/preview/pagesettings.h"

#include <QDialog>
#include <memory>

namespace Ui {
class PageSetupDialog;
}

namespace varnelo::report {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSettings& settings, QWidget* parent = nullptr);
    ~PageSetupDialog() override;

    PageSettings settings() const;

private:
    void paperChosen(int index);
    void orientationChosen();
    void sizeEdited();

    std::unique_ptr<Ui::PageSetupDialog> m_ui;
    bool m_updating = false;
};

} // namespace varnelo::report
