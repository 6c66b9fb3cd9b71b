#pragma once
// ReportBand: a horizontal strip of a report page that the layout prints at its turn — once (title,
// summary), on every page (page header and footer), per data row (master and detail data), or
// around groups of rows (group header and footer) — with the objects it holds.

#include "platform/report/template/reportcomponent.h"

namespace varnelo::report {

class ReportBand : public ReportComponent {
public:
    enum class BandKind {
        None,
        ReportTitle,
        ReportSummary,
        PageHeader,
        PageFooter,
        ColumnHeader,
        ColumnFooter,
        Header,     // above a data band's rows
        Footer,     // below a data band's rows
        MasterData, // one per row of its dataset
        DetailData, // one per row of its dataset, inside each master row
        SubdetailData,
        DataBand4,
        DataBand5,
        DataBand6,
        GroupHeader, // where the condition's value changes
        GroupFooter,
        Child,   // printed after the band that names it in "Child"
        Overlay, // painted over each page
    };

    explicit ReportBand(QString className);
    // A new band of that kind with its element name.
    static std::unique_ptr<ReportBand> make(BandKind kind, const QString& name);
    static BandKind bandKindOf(QStringView className);
    static QString classNameOf(BandKind kind);

    BandKind bandKind() const { return m_bandKind; }
    bool isDataBand() const;
    // Nesting level of a data band: 1 master, 2 detail, ... 6; 0 for other bands.
    int dataLevel() const;

    QString dataSetName() const { return attribute(u"DataSetName"); }
    void setDataSetName(const QString& name);
    // Row filter of a data band (an expression); empty = every row.
    QString filter() const { return attribute(u"Filter"); }
    // Virtual rows of a data band without a dataset.
    int rowCount() const { return int(integer(u"RowCount", 0)); }

    // Group header: the expression whose change starts a new group.
    QString condition() const { return attribute(u"Condition"); }
    void setCondition(const QString& expression) { setAttribute(QStringLiteral("Condition"), expression); }
    bool keepTogether() const { return flag(u"KeepTogether", false); }
    void setKeepTogether(bool v) { setFlag(QStringLiteral("KeepTogether"), v); }
    bool startNewPage() const { return flag(u"StartNewPage", false); }
    void setStartNewPage(bool v) { setFlag(QStringLiteral("StartNewPage"), v); }
    bool reprintOnNewPage() const { return flag(u"ReprintOnNewPage", false); }
    void setReprintOnNewPage(bool v) { setFlag(QStringLiteral("ReprintOnNewPage"), v); }
    bool printOnFirstPage() const { return flag(u"PrintOnFirstPage", true); }
    bool printOnLastPage() const { return flag(u"PrintOnLastPage", true); }
    bool stretched() const { return flag(u"Stretched", false); }
    void setStretched(bool v) { setFlag(QStringLiteral("Stretched"), v); }
    bool hideIfSingleDataRecord() const { return flag(u"HideIfSingleDataRecord", false); }
    bool printChildIfInvisible() const { return flag(u"PrintChildIfInvisible", false); }
    // Name of the child band printed after this one; empty when none.
    QString childName() const { return attribute(u"Child"); }
    void setChildName(const QString& name) { setAttribute(QStringLiteral("Child"), name); }

private:
    BandKind m_bandKind;
};

} // namespace varnelo::report
