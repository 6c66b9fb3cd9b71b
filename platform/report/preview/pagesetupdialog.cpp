/*
 * Edits a sheet's size, orientation and margins in a form and hands them back through settings().
 * The two size fields are what counts: sizeEdited works out the paper list entry from them, while
 * paperChosen and orientationChosen write into them. Those two raise m_updating around their
 * writes, because each setValue would otherwise call sizeEdited with only one of the two sides
 * changed.
 */
#include "platform/report/preview/pagesetupdialog.h"

#include "ui_pagesetupdialog.h"

#include <QPushButton>

namespace varnelo::report {

namespace {

struct Paper {
    const char* name;
    double width; // upright, mm
    double height;
};

// The sizes of the paper codes templates use; the last entry is "custom".
constexpr Paper Papers[] = {
    {"A4", 210, 297}, {"A3", 297, 420}, {"A5", 148, 210}, {"Carta", 215.9, 279.4}, {"Ofício", 215.9, 355.6},
};

// A strict tolerance of half a millimetre per side: 216 x 279 still counts as 215.9 x 279.4, while
// a width of 210.5 no longer counts as 210.
bool near(double a, double b) {
    return std::abs(a - b) < 0.5;
}

} // namespace

PageSetupDialog::PageSetupDialog(const PageSettings& settings, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::PageSetupDialog>()) {
    m_ui->setupUi(this);
    for (const Paper& paper : Papers)
        m_ui->CbPaper->addItem(QString::fromUtf8(paper.name));
    m_ui->CbPaper->addItem(QStringLiteral("Personalizado"));

    m_updating = true;
    m_ui->EdWidth->setValue(settings.widthMm);
    m_ui->EdHeight->setValue(settings.heightMm);
    (settings.orientation == PreparedPage::Orientation::Landscape ? m_ui->RbLandscape : m_ui->RbPortrait)
        ->setChecked(true);
    m_ui->EdLeft->setValue(settings.marginsMm.left());
    m_ui->EdTop->setValue(settings.marginsMm.top());
    m_ui->EdRight->setValue(settings.marginsMm.right());
    m_ui->EdBottom->setValue(settings.marginsMm.bottom());
    m_updating = false;
    // No signal is connected yet, so the list entry for the starting size has to be set by this
    // call.
    sizeEdited();

    connect(m_ui->CbPaper, &QComboBox::activated, this, &PageSetupDialog::paperChosen);
    connect(m_ui->RbPortrait, &QRadioButton::toggled, this, &PageSetupDialog::orientationChosen);
    connect(m_ui->EdWidth, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeEdited);
    connect(m_ui->EdHeight, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeEdited);
    connect(m_ui->Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

PageSetupDialog::~PageSetupDialog() = default;

PageSettings PageSetupDialog::settings() const {
    PageSettings s;
    s.widthMm = m_ui->EdWidth->value();
    s.heightMm = m_ui->EdHeight->value();
    s.orientation = m_ui->RbLandscape->isChecked() ? PreparedPage::Orientation::Landscape
                                                   : PreparedPage::Orientation::Portrait;
    s.marginsMm = QMarginsF(m_ui->EdLeft->value(), m_ui->EdTop->value(), m_ui->EdRight->value(),
                            m_ui->EdBottom->value());
    return s;
}

void PageSetupDialog::paperChosen(int index) {
    // The custom entry has index 5, one past the table, and leaves the size fields as they are.
    if (index < 0 || index >= int(std::size(Papers)))
        return;
    const bool landscape = m_ui->RbLandscape->isChecked();
    m_updating = true;
    m_ui->EdWidth->setValue(landscape ? Papers[index].height : Papers[index].width);
    m_ui->EdHeight->setValue(landscape ? Papers[index].width : Papers[index].height);
    m_updating = false;
}

// Sizes are kept in the page's orientation, so turning the sheet swaps them.
void PageSetupDialog::orientationChosen() {
    const bool landscape = m_ui->RbLandscape->isChecked();
    const double w = m_ui->EdWidth->value(), h = m_ui->EdHeight->value();
    // Swaps only when the sides contradict the chosen orientation: 210 x 297 turned to landscape
    // becomes 297 x 210, while a square sheet stays as it is.
    if ((landscape && w < h) || (!landscape && w > h)) {
        m_updating = true;
        m_ui->EdWidth->setValue(h);
        m_ui->EdHeight->setValue(w);
        m_updating = false;
    }
}

void PageSetupDialog::sizeEdited() {
    if (m_updating)
        return;
    // Comparing short side with short side makes the match independent of orientation: 297 x 210
    // is looked up as 210 x 297 and gives A4.
    const double w = qMin(m_ui->EdWidth->value(), m_ui->EdHeight->value());
    const double h = qMax(m_ui->EdWidth->value(), m_ui->EdHeight->value());
    int match = int(std::size(Papers));
    for (int i = 0; i < int(std::size(Papers)); ++i) {
        if (near(Papers[i].width, w) && near(Papers[i].height, h))
            match = i;
    }
    // setCurrentIndex does not emit activated, so this does not come back through paperChosen.
    m_ui->CbPaper->setCurrentIndex(match);
}

} // namespace varnelo::report
