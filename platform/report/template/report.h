#pragma once
// Report: a report template — its pages, bands and objects, report variables, the names of its
// datasets — and the datasets attached to it for laying it out. Load and save it with Fr3Reader
// and Fr3Writer; lay it out with ReportEngine.
//
// Object names are unique within a report; find objects by name and change their text,
// visibility, band heights and page orientation before preparing, as the program's documents do.
//
// Ownership: the report owns its tree and the data sources it made itself (attachDataSet with a
// TClientDataSet); sources attached by pointer are not owned and must outlive the layout.
// Errors: the "require" lookups throw ReportError naming the missing object.

#include "platform/report/template/reportcomponent.h"

#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace varnelo::dataset {
class TClientDataSet;
}

namespace varnelo::report {

class MemoView;
class PictureView;
class ReportBand;
class ReportDataSource;
class ReportPage;

class Report : public ReportComponent {
public:
    Report();
    ~Report() override;

    // A new empty template: the data page, then one A4 portrait report page named "Page1".
    static std::unique_ptr<Report> createEmpty();

    // Every page in file order, the data page included (so the first report page is usually 1).
    std::vector<ReportPage*> pages() const;
    ReportPage* page(int index) const; // null when out of range
    // Report pages only, in order.
    std::vector<ReportPage*> reportPages() const;
    ReportPage* addPage(const QString& name);

    // --- objects by name ------------------------------------------------------------------------
    ReportComponent* findObject(QStringView name) const;
    MemoView* findMemo(QStringView name) const;
    ReportBand* findBand(QStringView name) const;
    ReportComponent& requireObject(QStringView name) const;
    MemoView& requireMemo(QStringView name) const;
    ReportBand& requireBand(QStringView name) const;
    PictureView& requirePicture(QStringView name) const;
    // The program's usual changes; each throws when the object does not exist.
    void setText(QStringView objectName, const QString& text);
    void setVisible(QStringView objectName, bool visible);
    void setBandHeight(QStringView bandName, double height);
    void setPageOrientation(int pageIndex, bool landscape);

    // A name not used yet: prefix + the smallest number from 1 ("Memo12").
    QString uniqueName(const QString& prefix) const;
    // Names given to more than one object.
    QStringList duplicateNames() const;

    // --- datasets -------------------------------------------------------------------------------
    // Dataset names the template refers to (the dataset list, bands, memos, pictures, bar codes).
    QStringList dataSetNames() const;
    // Binds a name to rows; replaces an earlier binding and lists the name in the template.
    void attachDataSet(const QString& name, ReportDataSource* source);
    void attachDataSet(const QString& name, const dataset::TClientDataSet& dataSet);
    void attachDataSet(const QString& name, std::unique_ptr<ReportDataSource> source);
    void detachDataSet(const QString& name);
    ReportDataSource* dataSource(const QString& name) const; // compared without regard to case

    // --- report variables ----------------------------------------------------------------------
    // name -> expression, from the template's variable list (category headings left out).
    std::vector<std::pair<QString, QString>> variables() const;
    void setVariable(const QString& name, const QString& expression);

    QString scriptText() const { return attribute(u"ScriptText.Text"); }

private:
    struct Binding {
        ReportDataSource* source = nullptr;
        std::unique_ptr<ReportDataSource> owned;
    };
    std::map<QString, Binding> m_bindings; // key: name in upper case
};

} // namespace varnelo::report
