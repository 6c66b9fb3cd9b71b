/*
 * Ties the toolbar, outline and menus of the preview window to one prepared report, m_report,
 * which the page view reads through a pointer. A new report comes in through setReport, which
 * resets the search and refreshes view, outline and buttons together; code that changes m_report
 * in place has to give it to the view again. The view holds the current page, and updateNavigation
 * copies it into the controls. File actions first get a path from choose and then run saveTo,
 * loadFrom or exportTo, which turn the errors they catch into a message and a false result.
 */
#include "platform/report/preview/reportpreview.h"

#include "platform/report/prepared/preparedreporterror.h"
#include "platform/report/prepared/preparedreportfile.h"
#include "platform/report/preview/pagesetupdialog.h"
#include "platform/report/render/printerror.h"
#include "platform/report/render/reportprinter.h"
#include "ui_reportpreview.h"

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>

namespace varnelo::report {

namespace {

// These texts are both the entries of the zoom box and what zoomChosen compares against, so the
// two uses have to share one constant.
const QString PageWidthText = QStringLiteral("Largura da página");
const QString WholePageText = QStringLiteral("Página inteira");

} // namespace

const QString ReportPreview::PreparedSuffix = QStringLiteral("vrp");

ReportPreview::ReportPreview(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ReportPreview>()),
      m_ownRegistry(ExporterRegistry::standard()), m_registry(&m_ownRegistry),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_ui->CbZoom->addItems({PageWidthText, WholePageText, QStringLiteral("50%"), QStringLiteral("75%"),
                            QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    m_ui->TvOutline->setVisible(false);
    m_ui->Splitter->setStretchFactor(1, 1);
    m_ui->BtEdit->setEnabled(false);
    // The menu has to exist before rebuildExportMenu runs, which fills whatever menu the button
    // holds.
    m_ui->BtExport->setMenu(new QMenu(m_ui->BtExport));
    m_ui->BtExport->menu()->setObjectName(QStringLiteral("MnExport"));
    rebuildExportMenu();
    setPrintOptions({});

    PreviewPageView* view = m_ui->PageView;
    connect(m_ui->BtFirst, &QToolButton::clicked, this, [this] { goToPage(0); });
    connect(m_ui->BtPrior, &QToolButton::clicked, this, [this] { goToPage(currentPage() - 1); });
    connect(m_ui->BtNext, &QToolButton::clicked, this, [this] { goToPage(currentPage() + 1); });
    connect(m_ui->BtLast, &QToolButton::clicked, this, [this] { goToPage(m_report.pageCount() - 1); });
    // The box counts pages from 1, the view from 0: typing 3 goes to index 2. editingFinished also
    // comes when the box loses the focus, not only on Enter.
    connect(m_ui->EdPage, &QSpinBox::editingFinished, this, [this] { goToPage(m_ui->EdPage->value() - 1); });
    connect(view, &PreviewPageView::currentPageChanged, this, &ReportPreview::updateNavigation);
    connect(m_ui->CbZoom, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    // lineEdit() is null for a combo box that is not editable, so the form has to keep CbZoom
    // editable.
    connect(m_ui->CbZoom->lineEdit(), &QLineEdit::returnPressed, this, &ReportPreview::zoomChosen);
    connect(view, &PreviewPageView::zoomChanged, this, [this](double percent) {
        if (m_ui->PageView->zoomMode() == PreviewPageView::ZoomMode::Percent)
            m_ui->CbZoom->setEditText(QStringLiteral("%1%").arg(qRound(percent)));
    });
    connect(m_ui->BtFind, &QToolButton::clicked, this, &ReportPreview::findClicked);
    connect(m_ui->EdFind, &QLineEdit::returnPressed, this, &ReportPreview::findClicked);
    // A changed search text starts afresh at the first item of the page on show, since findNext
    // begins at m_findItem + 1 = 0.
    connect(m_ui->EdFind, &QLineEdit::textChanged, this, [this] {
        m_findPage = currentPage();
        m_findItem = -1;
    });
    connect(m_ui->BtOutline, &QToolButton::toggled, m_ui->TvOutline, &QWidget::setVisible);
    connect(m_ui->TvOutline, &QTreeWidget::itemClicked, this, &ReportPreview::outlineClicked);
    connect(m_ui->TvOutline, &QTreeWidget::itemActivated, this, &ReportPreview::outlineClicked);
    connect(m_ui->BtPageSetup, &QToolButton::clicked, this, &ReportPreview::pageSetupClicked);
    connect(m_ui->BtPrint, &QToolButton::clicked, this, &ReportPreview::printReport);
    connect(m_ui->BtOpen, &QToolButton::clicked, this, &ReportPreview::openClicked);
    connect(m_ui->BtSave, &QToolButton::clicked, this, &ReportPreview::saveClicked);
    connect(m_ui->BtEdit, &QToolButton::clicked, this, [this] {
        if (m_edit)
            m_edit(*this);
    });
    connect(m_ui->BtClose, &QToolButton::clicked, this, &QDialog::accept);
    updateNavigation();
}

ReportPreview::~ReportPreview() {
    // Children die after this object stops being a ReportPreview; the page box, losing its focus
    // then, would still call back into it.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

// The view keeps pointing at m_report across the move, so it must be told at once: its page
// positions and images still describe the old pages. An empty title leaves the window title as it
// was. updateNavigation is called explicitly because the view reports only a changed page number,
// and the page count may differ while the page stays 0.
void ReportPreview::setReport(PreparedReport report) {
    m_report = std::move(report);
    m_findPage = 0;
    m_findItem = -1;
    if (!m_report.info.title.isEmpty())
        setWindowTitle(QStringLiteral("Visualização - %1").arg(m_report.info.title));
    m_ui->PageView->setReport(&m_report);
    rebuildOutline();
    updateNavigation();
}

void ReportPreview::setExporters(const ExporterRegistry* registry) {
    // Null goes back to the window's own registry, so m_registry is not null after this call.
    m_registry = registry ? registry : &m_ownRegistry;
    rebuildExportMenu();
}

void ReportPreview::setEditHandler(EditHandler handler) {
    m_edit = std::move(handler);
    m_ui->BtEdit->setEnabled(bool(m_edit));
}

void ReportPreview::setPageSetupHandler(PageSetupHandler handler) {
    m_pageSetup = std::move(handler);
}

void ReportPreview::setPageSetupChooser(PageSetupChooser chooser) {
    m_pageSetupChooser = std::move(chooser);
}

void ReportPreview::setFileChooser(FileChooser chooser) {
    m_fileChooser = std::move(chooser);
}

void ReportPreview::setErrorSink(ErrorSink sink) {
    m_errorSink = std::move(sink);
}

void ReportPreview::setPrintOptions(const PrintOptions& options) {
    m_printOptions = options;
    // A failed lookup leaves the printer's name as it was and is not reported here; printReport
    // looks the name up again when it prints without the dialog.
    try {
        m_printer->setPrinterName(ReportPrinter::resolvePrinter(options.printerName));
    } catch (const PrintError&) {
        // No such queue here: the printer dialog lets the user pick one, a direct print reports it.
    }
    // A copy count of 0 or less becomes 1.
    m_printer->setCopyCount(qMax(1, options.copies));
    m_printer->setCollateCopies(options.collate);
}

int ReportPreview::currentPage() const {
    return m_ui->PageView->currentPage();
}

void ReportPreview::goToPage(int page) {
    m_ui->PageView->goToPage(page);
    // Needed even when the view stays on the same page and sends no signal: a page number typed
    // into the box may have to be replaced by the one actually shown.
    updateNavigation();
}

void ReportPreview::updateNavigation() {
    const int count = m_report.pageCount();
    const int page = currentPage();
    const QSignalBlocker block(m_ui->EdPage);
    // An empty report still gets the range 1 to 1, as the box needs a valid value; the count label
    // then shows 0 and the buttons below are disabled.
    m_ui->EdPage->setRange(1, qMax(1, count));
    m_ui->EdPage->setValue(page + 1);
    m_ui->LbPageCount->setText(QStringLiteral("de %1").arg(count));
    m_ui->BtFirst->setEnabled(page > 0);
    m_ui->BtPrior->setEnabled(page > 0);
    m_ui->BtNext->setEnabled(page + 1 < count);
    m_ui->BtLast->setEnabled(page + 1 < count);
    for (QWidget* w : {static_cast<QWidget*>(m_ui->BtPrint), static_cast<QWidget*>(m_ui->BtSave),
                       static_cast<QWidget*>(m_ui->BtExport), static_cast<QWidget*>(m_ui->BtFind)})
        w->setEnabled(count > 0);
}

void ReportPreview::zoomChosen() {
    const QString text = m_ui->CbZoom->currentText().trimmed();
    if (text == PageWidthText) {
        m_ui->PageView->setZoomMode(PreviewPageView::ZoomMode::PageWidth);
        return;
    }
    if (text == WholePageText) {
        m_ui->PageView->setZoomMode(PreviewPageView::ZoomMode::WholePage);
        return;
    }
    bool ok = false;
    // Accepts a percent sign, blanks and a decimal comma: "87,5 %" loses the sign and the blank,
    // becomes "87.5" and is read as 87.5.
    const double percent = QString(text)
                               .remove(QLatin1Char('%'))
                               .trimmed()
                               .replace(QLatin1Char(','), QLatin1Char('.'))
                               .toDouble(&ok);
    // The same limits as the view's own zoom bounds. Text that is no number or lies outside, such
    // as 900, is replaced by the zoom in use.
    if (ok && percent >= 5 && percent <= 800)
        m_ui->PageView->setZoomPercent(percent);
    else
        m_ui->CbZoom->setEditText(QStringLiteral("%1%").arg(qRound(m_ui->PageView->zoomPercent())));
}

// Searches text boxes one at a time, so a phrase split over two boxes is not found. The place of
// the last match is kept in m_findPage and m_findItem, and the next call goes on behind it. An
// empty needle is refused first, because contains would accept it in every text.
bool ReportPreview::findNext(const QString& needle) {
    if (needle.isEmpty() || m_report.isEmpty())
        return false;
    const int pages = m_report.pageCount();
    // The remembered page is clamped to the pages there are now before it is used as an index.
    int page = qBound(0, m_findPage, pages - 1);
    // The last match itself is skipped in the first pass; after a reset to -1 this starts at item
    // 0.
    int item = m_findItem + 1;
    // One full round over every page, coming back to where the search began.
    for (int step = 0; step <= pages; ++step) {
        const auto& items = m_report.pages[size_t(page)].items;
        for (; item < int(items.size()); ++item) {
            const auto* text = std::get_if<PreparedText>(&items[size_t(item)]);
            if (text && text->text.contains(needle, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findItem = item;
                m_ui->PageView->goToPage(page, text->rect.top());
                m_ui->PageView->setHighlight(page, text->rect);
                updateNavigation();
                m_ui->LbStatus->clear();
                return true;
            }
        }
        page = (page + 1) % pages;
        item = 0;
    }
    // The search position stays where it was; only the mark of the earlier match goes away.
    m_ui->PageView->setHighlight(-1, {});
    m_ui->LbStatus->setText(QStringLiteral("Texto não encontrado: %1").arg(needle));
    return false;
}

void ReportPreview::findClicked() {
    findNext(m_ui->EdFind->text());
}

// Builds the tree from a flat list of entries in order. After each entry, parents holds level + 1
// items, the last being the entry itself, so the next entry cuts the stack to its own level and
// hangs below what is then on top. Negative levels count as 0. The tree widget owns the items.
void ReportPreview::rebuildOutline() {
    m_ui->TvOutline->clear();
    std::vector<QTreeWidgetItem*> parents;
    for (const PreparedOutlineEntry& entry : m_report.outline) {
        const int level = qMax(0, entry.level);
        while (int(parents.size()) > level)
            parents.pop_back();
        auto* item =
            parents.empty() ? new QTreeWidgetItem(m_ui->TvOutline) : new QTreeWidgetItem(parents.back());
        item->setText(0, entry.title);
        // Page and height are stored under the two roles that outlineClicked reads back; the page
        // is 0-based, as it goes straight to the view.
        item->setData(0, Qt::UserRole, entry.page);
        item->setData(0, Qt::UserRole + 1, entry.y);
        // A level that skips a step hangs below the nearest one above it.
        while (int(parents.size()) < level)
            parents.push_back(parents.empty() ? item : parents.back());
        // Levels 0, 2, 1 as entries A, B, C: B hangs below A and the stack is padded to A, A, B; C
        // cuts it back to A and becomes a child of A as well.
        parents.push_back(item);
    }
    m_ui->TvOutline->expandAll();
    m_ui->BtOutline->setEnabled(!m_report.outline.empty());
    // Unchecking the button also hides the tree, through the toggled connection made in the
    // constructor.
    if (m_report.outline.empty())
        m_ui->BtOutline->setChecked(false);
}

void ReportPreview::outlineClicked() {
    const QTreeWidgetItem* item = m_ui->TvOutline->currentItem();
    if (!item)
        return;
    m_ui->PageView->goToPage(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toDouble());
    updateNavigation();
}

void ReportPreview::pageSetupClicked() {
    if (m_report.isEmpty())
        return;
    // The page on show supplies the starting values, even when other pages have a different paper.
    const PageSettings current = PageSettings::of(m_report.pages[size_t(currentPage())]);
    std::optional<PageSettings> chosen;
    if (m_pageSetupChooser) {
        chosen = m_pageSetupChooser(current);
    } else {
        PageSetupDialog dialog(current, this);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.settings();
    }
    // Cancelled or unchanged settings end here, before the handler is asked for a new preparation.
    if (!chosen || *chosen == current)
        return;
    if (m_pageSetup) {
        // A new preparation replaces the report and starts again at its first page; nullopt falls
        // through to the code below.
        if (std::optional<PreparedReport> prepared = m_pageSetup(*chosen)) {
            setReport(std::move(*prepared));
            return;
        }
    }
    // Nobody lays the report out again: the pages keep their content on the new paper.
    const int page = currentPage();
    // Every page takes the chosen paper, including pages that had another size before.
    for (PreparedPage& p : m_report.pages) {
        p.widthMm = chosen->widthMm;
        p.heightMm = chosen->heightMm;
        p.orientation = chosen->orientation;
        p.marginsMm = chosen->marginsMm;
    }
    // The pointer is the same, but the view has to work out its layout and images anew. That also
    // sends it to page 0, so the page read before is restored afterwards.
    m_ui->PageView->setReport(&m_report);
    goToPage(page);
}

bool ReportPreview::printReport() {
    if (m_report.isEmpty())
        return false;
    // Both stay 0 unless the dialog returns a page range or the current page, or the print options
    // supply the limits. Page numbers here start at 1, hence the + 1 for the current page: index 4
    // prints as page 5.
    int from = 0, to = 0;
    if (m_printDialog) {
        QPrintDialog dialog(m_printer.get(), this);
        dialog.setMinMax(1, m_report.pageCount());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (m_printer->printRange() == QPrinter::PageRange) {
            from = m_printer->fromPage();
            to = m_printer->toPage();
        } else if (m_printer->printRange() == QPrinter::CurrentPage) {
            from = to = currentPage() + 1;
        }
    } else {
        from = m_printOptions.fromPage;
        to = m_printOptions.toPage;
        // Giving QPrinter the name of a valid printer switches it to native output, so a printer
        // set through printer() to write a PDF is left alone.
        if (m_printer->outputFormat() == QPrinter::NativeFormat) {
            try {
                // Looked up again because setPrintOptions keeps quiet about a failure; here it is
                // shown and nothing is printed.
                m_printer->setPrinterName(ReportPrinter::resolvePrinter(m_printOptions.printerName));
            } catch (const PrintError& e) {
                showError(e.message());
                return false;
            }
        }
    }
    try {
        ReportPrinter::print(m_report, *m_printer, from, to);
        return true;
    } catch (const PrintError& e) {
        showError(e.message());
        return false;
    }
}

// Returns an empty path when the user cancels, which callers take as nothing to do. A path from
// the replaceable chooser is passed on unchanged, without the suffix added below.
QString ReportPreview::choose(FileAction action, const QString& filter, const QString& suffix) {
    if (m_fileChooser)
        return m_fileChooser(action, filter, suffix);
    QString path = action == FileAction::Open
                       ? QFileDialog::getOpenFileName(this, QStringLiteral("Abrir relatório"), {}, filter)
                       : QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como"), {}, filter);
    // Only a name without a suffix gets one: "vendas" becomes "vendas.vrp", while "vendas.v2"
    // already has the suffix "v2" and stays.
    if (!path.isEmpty() && action != FileAction::Open && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    return path;
}

void ReportPreview::showError(const QString& message) {
    if (m_errorSink)
        m_errorSink(message);
    else
        QMessageBox::critical(this, windowTitle(), message);
}

bool ReportPreview::saveTo(const QString& path) {
    try {
        PreparedReportFile::save(m_report, path);
        return true;
    } catch (const PreparedReportError& e) {
        showError(e.message());
        return false;
    }
}

bool ReportPreview::loadFrom(const QString& path) {
    try {
        // load finishes before setReport starts, so an error while reading leaves the report on
        // show as it was.
        setReport(PreparedReportFile::load(path));
        return true;
    } catch (const PreparedReportError& e) {
        showError(e.message());
        return false;
    }
}

bool ReportPreview::exportTo(const QString& format, const QString& path) {
    try {
        // Finding the exporter and writing are in the same try, so an Error from either one is
        // shown.
        m_registry->get(format).write(m_report, path);
        return true;
    } catch (const Error& e) {
        showError(e.message());
        return false;
    }
}

void ReportPreview::openClicked() {
    const QString path = choose(
        FileAction::Open, QStringLiteral("Relatório preparado (*.%1)").arg(PreparedSuffix), PreparedSuffix);
    if (!path.isEmpty())
        loadFrom(path);
}

void ReportPreview::saveClicked() {
    const QString path = choose(
        FileAction::Save, QStringLiteral("Relatório preparado (*.%1)").arg(PreparedSuffix), PreparedSuffix);
    if (!path.isEmpty())
        saveTo(path);
}

// Asks the exporter for the filter and suffix of the file dialog. exportTo then finds the exporter
// again by name, so it can also be called without the menu.
void ReportPreview::exportChosen(const QString& format) {
    const ReportExporter* exporter = m_registry->find(format);
    if (!exporter)
        return;
    const QString path = choose(FileAction::Export, exporter->fileFilter(), exporter->suffix());
    if (!path.isEmpty())
        exportTo(format, path);
}

void ReportPreview::rebuildExportMenu() {
    QMenu* menu = m_ui->BtExport->menu();
    // clear deletes the actions the menu owns, and their connections go with them, so rebuilding
    // does not leave old entries behind.
    menu->clear();
    for (const auto& exporter : m_registry->exporters()) {
        QAction* action = menu->addAction(exporter->title());
        action->setObjectName(QStringLiteral("AcExport_") + exporter->name());
        const QString name = exporter->name();
        // The action keeps a copy of the name and not the exporter, so a click looks it up in the
        // registry in use at that moment.
        connect(action, &QAction::triggered, this, [this, name] { exportChosen(name); });
    }
}

} // namespace varnelo::report
