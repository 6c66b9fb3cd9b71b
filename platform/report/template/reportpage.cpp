/*
 * Works out a page's paper size, margins and printable area from its text attributes, and writes
 * them back. Nothing is cached here: the getters read the attributes again, so a setter takes
 * effect at once. PaperWidth and PaperHeight describe the page as turned, which is why standard
 * portrait sizes are swapped for landscape. Bands are looked up among the direct children only.
 */
#include "platform/report/template/reportpage.h"

#include "platform/report/template/reportband.h"

#include <algorithm>

namespace varnelo::report {

namespace {

constexpr double kUnitsPerMm = 96.0 / 25.4;

} // namespace

ReportPage::ReportPage(QString className) : ReportComponent(std::move(className)) {}

bool ReportPage::standardSize(int code, double& w, double& h) {
    switch (code) {
    case 1:
        w = 215.9, h = 279.4;
        return true;
    case 5:
        w = 215.9, h = 355.6;
        return true;
    case 8:
        w = 297, h = 420;
        return true;
    case 9:
        w = 210, h = 297;
        return true;
    case 11:
        w = 148, h = 210;
        return true;
    default:
        return false;
    }
}

double ReportPage::paperWidthMm() const {
    double w = 210, h = 297;
    // An unknown code leaves w and h untouched, so A4 remains the default; a PaperWidth attribute
    // overrides either.
    standardSize(paperSize(), w, h);
    if (orientation() == Orientation::Landscape) {
        std::swap(w, h);
    }
    return std::clamp(number(u"PaperWidth", w), 1.0, 10000.0);
}

double ReportPage::paperHeightMm() const {
    double w = 210, h = 297;
    standardSize(paperSize(), w, h);
    if (orientation() == Orientation::Landscape) {
        std::swap(w, h);
    }
    return std::clamp(number(u"PaperHeight", h), 1.0, 10000.0);
}

void ReportPage::setPaperSize(int code) {
    setInteger(QStringLiteral("PaperSize"), code);
    double w = 0, h = 0;
    // For a code without a standard size, such as 256, the stored width and height stay as they
    // are.
    if (standardSize(code, w, h)) {
        if (orientation() == Orientation::Landscape) {
            std::swap(w, h);
        }
        setNumber(QStringLiteral("PaperWidth"), w);
        setNumber(QStringLiteral("PaperHeight"), h);
    }
}

void ReportPage::setPaperMm(double width, double height) {
    setNumber(QStringLiteral("PaperWidth"), width);
    setNumber(QStringLiteral("PaperHeight"), height);
    setInteger(QStringLiteral("PaperSize"), 256);
}

ReportPage::Orientation ReportPage::orientation() const {
    QString o = attribute(u"Orientation");
    return o == u"poLandscape" || o == u"1" ? Orientation::Landscape : Orientation::Portrait;
}

void ReportPage::setOrientation(Orientation o) {
    // Without this return, a repeated call would swap the sides and move the margins again.
    if (o == orientation()) {
        return;
    }
    // Read everything before writing: the default sizes depend on the Orientation attribute, and
    // the margins are overwritten below.
    double w = paperWidthMm(), h = paperHeightMm();
    double l = leftMarginMm(), t = topMarginMm(), r = rightMarginMm(), b = bottomMarginMm();
    if (o == Orientation::Landscape) {
        setAttribute(QStringLiteral("Orientation"), QStringLiteral("poLandscape"));
        // Turned a quarter anticlockwise: the left margin goes to the bottom.
        setMarginsMm(t, r, b, l);
    } else {
        removeAttribute(u"Orientation");
        // The exact inverse of the landscape turn: the bottom margin returns to the left, so
        // turning there and back restores all four.
        setMarginsMm(b, l, t, r);
    }
    setNumber(QStringLiteral("PaperWidth"), h);
    setNumber(QStringLiteral("PaperHeight"), w);
}

void ReportPage::setMarginsMm(double left, double top, double right, double bottom) {
    setNumber(QStringLiteral("LeftMargin"), left);
    setNumber(QStringLiteral("RightMargin"), right);
    setNumber(QStringLiteral("TopMargin"), top);
    setNumber(QStringLiteral("BottomMargin"), bottom);
}

double ReportPage::printableWidth() const {
    // A4 with 10 mm margins leaves 190 mm, or about 718 units; margins wider than the paper give
    // 0, not a negative width.
    return std::max(0.0, (paperWidthMm() - leftMarginMm() - rightMarginMm()) * kUnitsPerMm);
}

double ReportPage::printableHeight() const {
    return std::max(0.0, (paperHeightMm() - topMarginMm() - bottomMarginMm()) * kUnitsPerMm);
}

std::vector<ReportBand*> ReportPage::bands() const {
    std::vector<ReportBand*> out;
    for (const auto& c : children()) {
        if (c->kind() == Kind::Band) {
            // The cast is unchecked, so a component of Kind::Band must really be a ReportBand.
            out.push_back(static_cast<ReportBand*>(c.get()));
        }
    }
    return out;
}

ReportBand* ReportPage::bandByName(QStringView name) const {
    for (ReportBand* b : bands()) {
        if (b->name() == name) {
            return b;
        }
    }
    return nullptr;
}

} // namespace varnelo::report
