/*
 * Translates between band class names and band kinds through one table, and derives the nesting
 * level of data bands from the kind. A band works out its kind from its class name when
 * constructed, so make only has to pick the right name. ReportComponent::kindOf uses the same
 * lookup to recognise bands.
 */
#include "platform/report/template/reportband.h"

#include "platform/report/template/report.h"

#include <array>

namespace varnelo::report {

namespace {

struct BandName {
    ReportBand::BandKind kind;
    const char16_t* className;
};

// A new band kind needs a row here and a larger array size. Without the row its class name yields
// None, and ReportComponent::create builds a plain component instead of a band.
constexpr std::array<BandName, 18> kBands{{
    {ReportBand::BandKind::ReportTitle, u"TfrxReportTitle"},
    {ReportBand::BandKind::ReportSummary, u"TfrxReportSummary"},
    {ReportBand::BandKind::PageHeader, u"TfrxPageHeader"},
    {ReportBand::BandKind::PageFooter, u"TfrxPageFooter"},
    {ReportBand::BandKind::ColumnHeader, u"TfrxColumnHeader"},
    {ReportBand::BandKind::ColumnFooter, u"TfrxColumnFooter"},
    {ReportBand::BandKind::Header, u"TfrxHeader"},
    {ReportBand::BandKind::Footer, u"TfrxFooter"},
    {ReportBand::BandKind::MasterData, u"TfrxMasterData"},
    {ReportBand::BandKind::DetailData, u"TfrxDetailData"},
    {ReportBand::BandKind::SubdetailData, u"TfrxSubdetailData"},
    {ReportBand::BandKind::DataBand4, u"TfrxDataBand4"},
    {ReportBand::BandKind::DataBand5, u"TfrxDataBand5"},
    {ReportBand::BandKind::DataBand6, u"TfrxDataBand6"},
    {ReportBand::BandKind::GroupHeader, u"TfrxGroupHeader"},
    {ReportBand::BandKind::GroupFooter, u"TfrxGroupFooter"},
    {ReportBand::BandKind::Child, u"TfrxChild"},
    {ReportBand::BandKind::Overlay, u"TfrxOverlay"},
}};

} // namespace

ReportBand::ReportBand(QString className) : ReportComponent(std::move(className)) {
    // The parameter has been moved from and hides the member function, so the name is read back
    // through this.
    m_bandKind = bandKindOf(this->className());
}

std::unique_ptr<ReportBand> ReportBand::make(BandKind kind, const QString& name) {
    auto b = std::make_unique<ReportBand>(classNameOf(kind));
    b->setName(name);
    return b;
}

// The match is exact, including case; None tells the caller that the class is no band.
ReportBand::BandKind ReportBand::bandKindOf(QStringView className) {
    for (const BandName& b : kBands) {
        if (className == QStringView(b.className)) {
            return b.kind;
        }
    }
    return BandKind::None;
}

QString ReportBand::classNameOf(BandKind kind) {
    for (const BandName& b : kBands) {
        if (b.kind == kind) {
            return QString::fromUtf16(b.className);
        }
    }
    return {};
}

// Follows dataLevel, so a kind given a level there counts as a data band here too.
bool ReportBand::isDataBand() const {
    return dataLevel() > 0;
}

int ReportBand::dataLevel() const {
    switch (m_bandKind) {
    case BandKind::MasterData:
        return 1;
    case BandKind::DetailData:
        return 2;
    case BandKind::SubdetailData:
        return 3;
    case BandKind::DataBand4:
        return 4;
    case BandKind::DataBand5:
        return 5;
    case BandKind::DataBand6:
        return 6;
    default:
        return 0;
    }
}

// Both attributes are kept equal, as in the entries attachDataSet writes; dataSetName reads only
// the second.
void ReportBand::setDataSetName(const QString& name) {
    setAttribute(QStringLiteral("DataSet"), name);
    setAttribute(QStringLiteral("DataSetName"), name);
}

} // namespace varnelo::report
