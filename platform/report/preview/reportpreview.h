#pragma once
// The preview window of prepared reports: page navigation, zoom, find, the outline of groups,
// page setup, print, save and load, export through an ExporterRegistry, and an edit button that
// calls back whoever can edit the report's template.
//
// The window owns its copy of the report. Dialogs it opens (files, printer) and error boxes go
// through replaceable functions so that callers and tests can answer them. Errors from saving,
// loading, exporting and printing are shown through the error function, never thrown.

#include "platform/report/export/exporterregistry.h"
#include "platform/report/prepared/preparedreport.h"
#include "platform/report/preview/pagesettings.h"
#include "platform/report/render/printoptions.h"

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class ReportPreview;
}

namespace varnelo::report {

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class FileAction { Open, Save, Export };
    // Returns the chosen path, empty when cancelled.
    using FileChooser =
        std::function<QString(FileAction action, const QString& filter, const QString& suffix)>;
    using ErrorSink = std::function<void(const QString& message)>;
    // Opens the template's designer; the handler may call setReport with a new preparation.
    using EditHandler = std::function<void(ReportPreview& preview)>;
    // Prepares the report again for new page settings; nullopt keeps the current pages.
    using PageSetupHandler = std::function<std::optional<PreparedReport>(const PageSettings& settings)>;
    // Shows the page setup dialog; nullopt when cancelled.
    using PageSetupChooser = std::function<std::optional<PageSettings>(const PageSettings& current)>;

    // Name of the file format of saved prepared reports.
    static const QString PreparedSuffix;

    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    void setReport(PreparedReport report);
    const PreparedReport& report() const { return m_report; }

    // Formats offered by the export button; the registry must outlive the window. Default: the nine.
    void setExporters(const ExporterRegistry* registry);
    void setEditHandler(EditHandler handler); // unset = the edit button is disabled
    void setPageSetupHandler(PageSetupHandler handler);
    void setPageSetupChooser(PageSetupChooser chooser);
    void setFileChooser(FileChooser chooser);
    void setErrorSink(ErrorSink sink);

    // Printing from the window: the printer (default queue, copies) and whether the printer dialog
    // opens first. The dialog is on by default.
    void setPrintOptions(const PrintOptions& options);
    void setPrintDialogEnabled(bool enabled) { m_printDialog = enabled; }
    QPrinter& printer() { return *m_printer; }

    int currentPage() const; // 0-based
    void goToPage(int page);
    // Finds the next text containing `needle` (case-insensitive) after the last match, wrapping
    // around; false when none.
    bool findNext(const QString& needle);

    bool saveTo(const QString& path);
    bool loadFrom(const QString& path);
    bool exportTo(const QString& format, const QString& path);
    bool printReport();

private:
    void updateNavigation();
    void zoomChosen();
    void findClicked();
    void outlineClicked();
    void pageSetupClicked();
    void openClicked();
    void saveClicked();
    void exportChosen(const QString& format);
    void rebuildOutline();
    void rebuildExportMenu();
    void showError(const QString& message);
    QString choose(FileAction action, const QString& filter, const QString& suffix);

    std::unique_ptr<Ui::ReportPreview> m_ui;
    PreparedReport m_report;
    ExporterRegistry m_ownRegistry;
    const ExporterRegistry* m_registry = nullptr;
    EditHandler m_edit;
    PageSetupHandler m_pageSetup;
    PageSetupChooser m_pageSetupChooser;
    FileChooser m_fileChooser;
    ErrorSink m_errorSink;
    std::unique_ptr<QPrinter> m_printer;
    PrintOptions m_printOptions;
    bool m_printDialog = true;
    int m_findPage = 0;
    int m_findItem = -1;
};

} // namespace varnelo::report
