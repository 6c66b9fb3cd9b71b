/*
 * Turns a report template and its data into pages of positioned items. run() first compiles the
 * template pages into bands, objects and numbered slots for fields and aggregates, then lays them
 * out: runData() walks the rows of a data band with its groups and details, and printBand()
 * renders a band, breaks the page when needed and places the items. These steps share the vertical
 * position, the current sheet, the row cursor of each dataset, the aggregates and the keep block,
 * so the order of calls decides what an expression sees. An object serves one run(), since its
 * result is moved out.
 */
#include "platform/report/engine/layoutrun.h"

#include "platform/report/engine/bandprintevent.h"
#include "platform/report/expression/valuearithmetic.h"
#include "platform/report/expression/valueformatter.h"
#include "platform/report/template/barcodeview.h"
#include "platform/report/template/lineview.h"
#include "platform/report/template/pictureview.h"
#include "platform/report/template/report.h"
#include "platform/report/template/reportdatasource.h"
#include "platform/report/template/reporterror.h"
#include "platform/report/template/reportpage.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace varnelo::report {

namespace {

// Layout units per millimetre, at 96 units to the inch: a width of 210 mm is about 793.7 units.
constexpr double kUnitsPerMm = 96.0 / 25.4;
// Sizes beyond this are taken as this: no page is a hundred metres tall.
constexpr double kMaxSize = 1.0e5;
// Counts the first band too, so at most 31 child bands follow it. This is what ends a chain that
// leads back to itself.
constexpr int kMaxChildChain = 32;

// resolveNode() stores one of these in the id of a variable node, and variable() switches on it,
// so names are not compared again for each printed value. VarNone means the name is not a system
// variable.
enum SystemVariable {
    VarNone = 0,
    VarDate = 1,
    VarTime,
    VarPage,
    VarPageHash,
    VarTotalPages,
    VarTotalPagesHash,
    VarLine,
    VarLineHash,
    VarCopyName,
    VarEngine,   // a value set on the engine
    VarTemplate, // a variable of the template
};

// Expects the name in upper case. The "#" belongs to the name: PAGE and PAGE# are different
// variables.
SystemVariable systemVariable(const QString& upper) {
    if (upper == u"DATE") {
        return VarDate;
    }
    if (upper == u"TIME") {
        return VarTime;
    }
    if (upper == u"PAGE") {
        return VarPage;
    }
    if (upper == u"PAGE#") {
        return VarPageHash;
    }
    if (upper == u"TOTALPAGES") {
        return VarTotalPages;
    }
    if (upper == u"TOTALPAGES#") {
        return VarTotalPagesHash;
    }
    if (upper == u"LINE") {
        return VarLine;
    }
    if (upper == u"LINE#") {
        return VarLineHash;
    }
    if (upper == u"COPYNAME#") {
        return VarCopyName;
    }
    return VarNone;
}

// Negative values are kept, because a line may run to the left or upwards from its start. NaN has
// to be caught first, as std::clamp would hand it through.
double clampSize(double v) {
    if (!std::isfinite(v)) {
        return 0;
    }
    return std::clamp(v, -kMaxSize, kMaxSize);
}

// Two template styles share Dot, and a style without a case of its own is drawn solid.
PreparedPen::Style penStyle(ReportFrame::Style s) {
    switch (s) {
    case ReportFrame::Style::Dash:
        return PreparedPen::Style::Dash;
    case ReportFrame::Style::Dot:
    case ReportFrame::Style::AltDot:
        return PreparedPen::Style::Dot;
    case ReportFrame::Style::DashDot:
        return PreparedPen::Style::DashDot;
    case ReportFrame::Style::DashDotDot:
        return PreparedPen::Style::DashDotDot;
    case ReportFrame::Style::Double:
        return PreparedPen::Style::Double;
    default:
        return PreparedPen::Style::Solid;
    }
}

PreparedPen pen(const ReportFrame::Line& l) {
    return PreparedPen{l.width, l.color, penStyle(l.style)};
}

// Only sides switched on in the template get a pen; the others keep what an empty PreparedFrame
// holds.
PreparedFrame preparedFrame(const ReportFrame& f) {
    PreparedFrame out;
    if (f.has(ReportFrame::Left)) {
        out.left = pen(f.lines[ReportFrame::Left]);
    }
    if (f.has(ReportFrame::Right)) {
        out.right = pen(f.lines[ReportFrame::Right]);
    }
    if (f.has(ReportFrame::Top)) {
        out.top = pen(f.lines[ReportFrame::Top]);
    }
    if (f.has(ReportFrame::Bottom)) {
        out.bottom = pen(f.lines[ReportFrame::Bottom]);
    }
    return out;
}

PreparedFont preparedFont(const ReportFont& f) {
    return PreparedFont{f.family, f.pointSize, f.bold, f.italic, f.underline, f.strikeOut};
}

// An unlisted type returns the same kind as "bcCode128"; `known` is what tells the two apart.
// Several names share a kind, for example the EAN128 names and their plain Code 128 counterparts.
PreparedBarcode::Kind barKind(const QString& type, bool& known) {
    known = true;
    if (type == u"bcCode128A" || type == u"bcCodeEAN128A") {
        return PreparedBarcode::Kind::Code128A;
    }
    if (type == u"bcCode128B" || type == u"bcCodeEAN128B") {
        return PreparedBarcode::Kind::Code128B;
    }
    if (type == u"bcCode128C" || type == u"bcCodeEAN128C") {
        return PreparedBarcode::Kind::Code128C;
    }
    if (type == u"bcCode128") {
        return PreparedBarcode::Kind::Code128Auto;
    }
    if (type == u"bcCode_2_5_interleaved") {
        return PreparedBarcode::Kind::Interleaved2of5;
    }
    if (type == u"bcCodeEAN13") {
        return PreparedBarcode::Kind::Ean13;
    }
    if (type == u"bcCodeEAN8") {
        return PreparedBarcode::Kind::Ean8;
    }
    if (type == u"bcCode39" || type == u"bcCode39Extended") {
        return PreparedBarcode::Kind::Code39;
    }
    known = false;
    return PreparedBarcode::Kind::Code128Auto;
}

// Moves an item down by dy, or up when dy is negative. A line is held as two end points and not as
// a rectangle, so both ends have to move.
void translate(PreparedItem& item, double dy) {
    std::visit(
        [dy](auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, PreparedLine>) {
                v.from.ry() += dy;
                v.to.ry() += dy;
            } else {
                v.rect.translate(0, dy);
            }
        },
        item);
}

void offset(PreparedItem& item, double dx, double dy) {
    std::visit(
        [dx, dy](auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, PreparedLine>) {
                v.from += QPointF(dx, dy);
                v.to += QPointF(dx, dy);
            } else {
                v.rect.translate(dx, dy);
            }
        },
        item);
}

// The text of a memo that allows simple HTML tags, without them: the prepared text is plain, so
// bold or coloured runs print as ordinary text rather than as tags.
QString stripHtmlTags(const QString& text) {
    // Matches opening and closing tags of the listed names, with or without attributes. "<br>"
    // stays in the text, because a tag name must be followed by a blank or ">".
    static const QRegularExpression tag(QStringLiteral("</?(b|i|u|s|sub|sup|font)(\\s[^>]*)?>"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Tags go before the entities are decoded, so an escaped "&lt;b&gt;" ends as the visible text
    // "<b>" and is not removed.
    QString out = text;
    out.remove(tag);
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // Decoded last: "&amp;lt;" must become "&lt;". Done first, it would be decoded twice and end
    // as "<".
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

// A line may be drawn upwards, so its top is the smaller y of its two ends.
double topOf(const PreparedItem& item) {
    return std::visit(
        [](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, PreparedLine>) {
                return std::min(v.from.y(), v.to.y());
            } else {
                return v.rect.top();
            }
        },
        item);
}

} // namespace

// The time is fixed once, so DATE and TIME print the same on the first and the last page however
// long the layout takes.
LayoutRun::LayoutRun(const Settings& settings) : m_settings(settings) {
    if (!m_settings.now.isValid()) {
        m_settings.now = QDateTime::currentDateTime();
    }
}

LayoutRun::~LayoutRun() = default;

// Always throws. Callers count on that and go on to use, without a further test, the pointer or
// index they have just checked.
void LayoutRun::fail(const QString& owner, const QString& message) const {
    throw ReportError(owner.isEmpty() ? message : QStringLiteral("%1: %2").arg(owner, message));
}

// --- compile ---------------------------------------------------------------------------------

LayoutRun::Source* LayoutRun::sourceFor(const QString& name, const QString& owner) {
    // One Source exists per dataset name, compared without regard to case. Bands and fields that
    // name the same dataset therefore share its current row: when a data band moves to row 5, a
    // field of that dataset in any other band reads row 5 too.
    for (Source& s : m_sources) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &s;
        }
    }
    ReportDataSource* data = m_settings.report->dataSource(name);
    if (!data) {
        fail(owner, QStringLiteral("conjunto de dados '%1' não encontrado").arg(name));
    }
    // Starts at row 0, so a field printed before any data band has run shows the first row. Its
    // address is kept in bands and field slots, so m_sources must not move its elements when it
    // grows.
    m_sources.push_back(Source{name, data, 0});
    return &m_sources.back();
}

void LayoutRun::compile() {
    // Loaded before the pages are compiled, because resolveNode() looks up the template's
    // variables here.
    m_variableTexts = m_settings.report->variables();
    for (ReportPage* p : m_settings.report->reportPages()) {
        compilePage(*p);
    }
}

LayoutRun::Band* LayoutRun::makeBand(const ReportBand& b, PageDef& def) {
    // The address of the new element goes into the page's band list, the name table and the band's
    // objects, so m_bands must not move its elements when it grows.
    m_bands.emplace_back();
    Band& band = m_bands.back();
    band.src = &b;
    band.kind = b.bandKind();
    band.name = b.name();
    band.left = clampSize(b.left());
    // A negative height counts as 0, since m_y advances by the height and must not run backwards.
    band.height = std::max(0.0, clampSize(b.height()));
    band.visible = b.visible();
    band.stretched = b.stretched();
    band.startNewPage = b.startNewPage();
    band.keepTogether = b.keepTogether();
    band.reprint = b.reprintOnNewPage();
    band.printOnFirst = b.printOnFirstPage();
    band.printOnLast = b.printOnLastPage();
    band.printChildIfInvisible = b.printChildIfInvisible();
    band.printIfDetailEmpty = b.flag(u"PrintIfDetailEmpty", false);
    band.hideIfSingle = b.hideIfSingleDataRecord();
    band.resetPageNumbers = b.flag(u"ResetPageNumbers", false);
    band.level = b.dataLevel();
    // The number of prints for a data band without a dataset, see rowsOf(). The upper limit bounds
    // the list of rows made from it.
    band.virtualRows = std::clamp(b.rowCount(), 0, 1000000);
    // Names are kept in upper case for lookups without regard to case. The table covers the whole
    // report: a later band of the same name, on this page or another, takes the earlier one's
    // place.
    if (!band.name.isEmpty()) {
        m_bandsByName.insert(band.name.toUpper(), &band);
    }
    def.all.push_back(&band);
    for (const auto& c : b.children()) {
        if (Obj* o = makeObject(*c, &band)) {
            band.objects.push_back(o);
        }
    }
    return &band;
}

LayoutRun::Obj* LayoutRun::makeObject(const ReportComponent& c, Band* band) {
    using Kind = ReportComponent::Kind;
    // A null result means that this kind of component is not printed; both callers leave it out of
    // their object lists.
    if (c.kind() != Kind::Memo && c.kind() != Kind::Line && c.kind() != Kind::Shape &&
        c.kind() != Kind::Picture && c.kind() != Kind::BarCode) {
        return nullptr; // kept in the template, not printed
    }
    m_objects.emplace_back();
    Obj& o = m_objects.back();
    o.src = &c;
    o.kind = c.kind();
    o.name = c.name();
    o.band = band;
    o.left = clampSize(c.left());
    o.top = clampSize(c.top());
    o.width = clampSize(c.width());
    o.height = clampSize(c.height());
    o.visible = c.visible();
    // The font an object inherits: the band's own, or that of the band's parent when the band
    // itself inherits. The band made for objects placed directly on a page has no src, so those
    // objects start from a default ReportFont.
    ReportFont base = band ? band->src ? band->src->font() : ReportFont{} : ReportFont{};
    if (band && band->src && band->src->parentFont()) {
        base = band->src->parent() ? band->src->parent()->font() : ReportFont{};
    }
    // An object that inherits and names no font of its own takes the base as it is; otherwise its
    // own settings are read, with the base passed along.
    o.font = c.parentFont() && !c.hasAttribute(u"Font.Name") ? base : c.font(base);
    o.fill = c.fillColor();
    o.frame = c.frame();
    if (!o.name.isEmpty()) {
        m_objectsByName.insert(o.name.toUpper(), &o);
    }
    return &o;
}

void LayoutRun::compilePage(const ReportPage& page) {
    m_pages.emplace_back();
    PageDef& def = m_pages.back();
    def.src = &page;
    def.widthMm = page.paperWidthMm();
    def.heightMm = page.paperHeightMm();
    // A margin takes at most half the paper, so two opposite margins never exceed it and the
    // printable height does not become negative.
    def.leftMm = std::clamp(page.leftMarginMm(), 0.0, def.widthMm / 2);
    def.rightMm = std::clamp(page.rightMarginMm(), 0.0, def.widthMm / 2);
    def.topMm = std::clamp(page.topMarginMm(), 0.0, def.heightMm / 2);
    def.bottomMm = std::clamp(page.bottomMarginMm(), 0.0, def.heightMm / 2);
    def.landscape = page.orientation() == ReportPage::Orientation::Landscape;
    // In layout units: 297 mm of paper with 10 mm at top and bottom leave 277 mm, about 1046.9
    // units.
    def.printableHeight = (def.heightMm - def.topMm - def.bottomMm) * kUnitsPerMm;
    def.printOnPreviousPage = page.flag(u"PrintOnPreviousPage", false);
    def.titleBeforeHeader = page.flag(u"TitleBeforeHeader", true);

    // Holds the objects that lie directly on the page, outside any band. It is not in def.all nor
    // in the name table, so structure() does not place it and a hook cannot find it by name;
    // beginPage() prints it.
    m_bands.emplace_back();
    def.nullBand = &m_bands.back();
    def.nullBand->name = page.name();
    for (const auto& c : page.children()) {
        if (c->kind() == ReportComponent::Kind::Band) {
            makeBand(static_cast<const ReportBand&>(*c), def);
        } else if (Obj* o = makeObject(*c, def.nullBand)) {
            def.nullBand->objects.push_back(o);
        }
    }
    // structure() goes first: an aggregate that names no band finds its data band through the
    // owner and group links made there.
    structure(def);
    compileObjects(def);
}

// Derives the band tree from kinds and vertical order. Bands with a fixed place on the page are
// taken by kind, the first of each winning. The others are sorted by position and read from top to
// bottom: headers wait for the next data band, footers look back to an earlier one. Only what is
// linked here is reached by runData() later.
void LayoutRun::structure(PageDef& def) {
    using BK = ReportBand::BandKind;
    std::vector<Band*> ordered;
    for (Band* b : def.all) {
        switch (b->kind) {
        case BK::ReportTitle:
            def.title = def.title ? def.title : b;
            break;
        case BK::ReportSummary:
            def.summary = def.summary ? def.summary : b;
            break;
        case BK::PageHeader:
            def.pageHeader = def.pageHeader ? def.pageHeader : b;
            break;
        case BK::PageFooter:
            def.pageFooter = def.pageFooter ? def.pageFooter : b;
            break;
        case BK::ColumnHeader:
            def.columnHeader = def.columnHeader ? def.columnHeader : b;
            break;
        case BK::Overlay:
            def.overlay = def.overlay ? def.overlay : b;
            break;
        case BK::Header:
        case BK::Footer:
        case BK::GroupHeader:
        case BK::GroupFooter:
        case BK::MasterData:
        case BK::DetailData:
        case BK::SubdetailData:
        case BK::DataBand4:
        case BK::DataBand5:
        case BK::DataBand6:
            ordered.push_back(b);
            break;
        default:
            break;
        }
    }
    // The template may list bands in another order than they appear on the page. The stable sort
    // keeps the template's order for bands with the same top.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Band* a, const Band* b) { return a->src->top() < b->src->top(); });
    // Group headers read since the last data band; the next data band takes them all, outermost
    // first.
    std::vector<Band*> pendingGroups;
    // Group headers of the whole page so far, kept after their data band has taken them so that
    // footers further down can find them.
    std::vector<Band*> allGroups;
    Band* pendingHeader = nullptr;
    Band* lastData = nullptr;
    // The latest data band of each level, 1 to 6; index 0 stays unused by the data bands.
    std::array<Band*, 7> lastAtLevel{};
    for (Band* b : ordered) {
        switch (b->kind) {
        case BK::GroupHeader:
            // 0 for the outermost group of a data band. It becomes the level of the group's
            // outline entry.
            b->groupDepth = int(pendingGroups.size());
            pendingGroups.push_back(b);
            allGroups.push_back(b);
            break;
        case BK::Header:
            pendingHeader = b;
            break;
        case BK::GroupFooter:
            // Searches backwards for the nearest group without a footer, which pairs them like
            // brackets: after headers A and B, the first footer goes to B and the second to A.
            for (auto it = allGroups.rbegin(); it != allGroups.rend(); ++it) {
                if (!(*it)->groupFooter) {
                    (*it)->groupFooter = b;
                    b->owner = *it;
                    b->connected = true;
                    break;
                }
            }
            break;
        case BK::Footer:
            // A footer belongs to the data band read last before it, and the first footer wins.
            if (lastData && !lastData->footer) {
                lastData->footer = b;
                b->owner = lastData;
                b->connected = true;
            }
            break;
        default: { // data bands
            // The waiting groups become this band's groups in nesting order. runData() relies on
            // that order: a change in group g closes g and every group after it.
            b->groups = pendingGroups;
            for (Band* g : pendingGroups) {
                g->groupData = b;
                g->connected = true;
            }
            pendingGroups.clear();
            if (pendingHeader) {
                b->header = pendingHeader;
                pendingHeader->owner = b;
                pendingHeader->connected = true;
                pendingHeader = nullptr;
            }
            int level = std::clamp(b->level, 1, 6);
            if (level == 1) {
                def.masters.push_back(b);
                b->connected = true;
            } else if (Band* parent = lastAtLevel[size_t(level - 1)]) {
                // The parent is the latest band one level up. For levels 1, 2, 3, 2 the band of
                // level 3 goes under the first 2, and the second 2 goes under the 1.
                parent->details.push_back(b);
                b->dataParent = parent;
                b->connected = true;
            }
            lastAtLevel[size_t(level)] = b;
            // Forgets deeper levels, so a band further down cannot attach itself to a detail of an
            // earlier master.
            for (int l = level + 1; l <= 6; ++l) {
                lastAtLevel[size_t(l)] = nullptr;
            }
            lastData = b;
            break;
        }
        }
    }
    // Children by name, within this page.
    for (Band* b : def.all) {
        QString child = b->src->childName();
        if (child.isEmpty()) {
            continue;
        }
        // Only bands of kind Child on the same page count, and a band cannot name itself. Longer
        // loops through several bands are possible; printBand() limits them.
        for (Band* c : def.all) {
            if (c != b && c->name.compare(child, Qt::CaseInsensitive) == 0 && c->kind == BK::Child) {
                b->child = c;
            }
        }
    }
}

// Knows the band made for page-level objects as well as the listed ones, and returns null for a
// band of no page. The cast is there because resolveNode() adds to the page it gets from this
// const method.
LayoutRun::PageDef* LayoutRun::pageOf(Band* b) const {
    for (const PageDef& p : m_pages) {
        if (std::find(p.all.begin(), p.all.end(), b) != p.all.end() || p.nullBand == b) {
            return const_cast<PageDef*>(&p);
        }
    }
    return nullptr;
}

// Picks the data band whose rows an aggregate counts when it names none: for a group band the
// group's data, for a header or footer the band it belongs to, for a data band itself. Anything
// else, such as a page footer or a summary, takes the first master band of its page. Null means
// there is nothing to count.
LayoutRun::Band* LayoutRun::defaultAggregateTarget(Band* scope) const {
    using BK = ReportBand::BandKind;
    if (scope) {
        switch (scope->kind) {
        case BK::GroupHeader:
            if (scope->groupData) {
                return scope->groupData;
            }
            break;
        case BK::GroupFooter:
            if (scope->owner && scope->owner->groupData) {
                return scope->owner->groupData;
            }
            break;
        case BK::Header:
        case BK::Footer:
            if (scope->owner) {
                return scope->owner;
            }
            break;
        default:
            if (scope->level > 0) {
                return scope;
            }
            break;
        }
    }
    PageDef* def = scope ? pageOf(scope) : nullptr;
    if (def && !def->masters.empty()) {
        return def->masters.front();
    }
    return nullptr;
}

// Replaces names by numbers before layout starts. A field node gets an index into m_fieldSlots, a
// variable a SystemVariable, an aggregate an index into m_aggregates, so that a wrong name fails
// here with its owner and not in the middle of a page. Other node types are left alone. Each
// aggregate node gets its own running values, even if two have the same text.
void LayoutRun::resolveNode(ExpressionNode& n, Band* scope, const QString& owner) {
    using T = ExpressionNode::Type;
    if (n.type == T::Field) {
        Source* s = sourceFor(n.dataSet, owner);
        int col = s->data->fieldIndex(n.name);
        if (col < 0) {
            fail(owner, QStringLiteral("campo '%1' não encontrado em '%2'").arg(n.name, n.dataSet));
        }
        // Taken before the push, so it is the index of the slot added on the next line.
        n.id = int(m_fieldSlots.size());
        m_fieldSlots.push_back({s, col});
        return;
    }
    if (n.type == T::Variable) {
        QString upper = n.name.toUpper();
        SystemVariable v = systemVariable(upper);
        // Remembers that page totals are asked for. They cannot be known while the pages are still
        // being made, so variable() reads them from m_settings.
        if (v == VarTotalPages || v == VarTotalPagesHash) {
            m_usesTotalPages = true;
        }
        // Order of lookup: a system variable hides an engine variable of the same name, and that
        // one hides a variable of the template.
        if (v == VarNone && m_settings.variables && m_settings.variables->count(upper)) {
            v = VarEngine;
        }
        if (v == VarNone) {
            // A template variable is parsed and compiled when it is first referred to; later
            // references find it in the table. One that nothing refers to is never parsed, so a
            // mistake in it goes unnoticed.
            if (!m_reportVariables.count(upper)) {
                auto it = std::find_if(m_variableTexts.begin(), m_variableTexts.end(), [&](const auto& p) {
                    return p.first.compare(n.name, Qt::CaseInsensitive) == 0;
                });
                if (it == m_variableTexts.end()) {
                    fail(owner, QStringLiteral("variável desconhecida '%1'").arg(n.name));
                }
                // Bounds chains in which one variable leads to another not yet compiled: the 17th
                // nested one fails.
                if (++m_variableDepth > 16) {
                    fail(owner, QStringLiteral("a variável '%1' refere-se a si mesma").arg(n.name));
                }
                Expression e;
                if (!it->second.trimmed().isEmpty()) {
                    try {
                        e = Expression::parse(it->second);
                    } catch (const ReportError& err) {
                        fail(owner, QStringLiteral("variável '%1': %2").arg(n.name, err.message()));
                    }
                    // Entered in the table before it is compiled. A variable that refers to itself
                    // then finds its own entry and compiling ends; variable() catches the loop
                    // when it is evaluated.
                    m_reportVariables.emplace(upper, std::move(e));
                    compileExpression(m_reportVariables.at(upper), scope, owner);
                } else {
                    m_reportVariables.emplace(upper, std::move(e));
                }
                --m_variableDepth;
            }
            v = VarTemplate;
        }
        n.id = v;
        return;
    }
    if (n.type == T::Aggregate) {
        Agg a;
        a.function = n.name;
        a.node = &n;
        a.flags = n.flags;
        if (!n.band.isEmpty()) {
            // Only data bands have a level above 0. The table holds the bands of this page and of
            // earlier pages, as the pages are compiled one after the other.
            Band* b = m_bandsByName.value(n.band.toUpper());
            if (!b || b->level == 0) {
                fail(owner, QStringLiteral("%1: banda de dados '%2' não encontrada").arg(n.name, n.band));
            }
            a.target = b;
        } else {
            a.target = defaultAggregateTarget(scope);
            if (!a.target) {
                fail(owner, QStringLiteral("%1 sem banda de dados para somar").arg(n.name));
            }
        }
        n.id = int(m_aggregates.size());
        // accumulate() goes through this list each time the target band prints.
        a.target->collect.push_back(n.id);
        // Flag bit 2 means the values are never reset and run on through the report. Otherwise the
        // place where the aggregate stands decides when it starts afresh: a group band with each
        // new group, a header or footer with each run of its data band, a page header or footer
        // with each sheet. Rows of 10 and 20, a group change and a row of 5 print 30 and then 5 in
        // the group footer.
        if (!(n.flags & 2) && scope) {
            using BK = ReportBand::BandKind;
            switch (scope->kind) {
            case BK::GroupHeader:
                scope->resetAggregates.push_back(n.id);
                break;
            case BK::GroupFooter:
                if (scope->owner) {
                    scope->owner->resetAggregates.push_back(n.id);
                }
                break;
            case BK::Header:
            case BK::Footer:
                if (scope->owner) {
                    scope->owner->resetAggregates.push_back(n.id);
                }
                break;
            case BK::PageHeader:
            case BK::PageFooter:
                if (PageDef* def = pageOf(scope)) {
                    def->pageAggregates.push_back(n.id);
                }
                break;
            default:
                break;
            }
        }
        m_aggregates.push_back(std::move(a));
    }
}

void LayoutRun::compileExpression(Expression& e, Band* scope, const QString& owner) {
    // Resolve leaves before their aggregate so the aggregate's argument is ready when it counts.
    std::vector<ExpressionNode*> nodes;
    // Collects the nodes first and resolves them afterwards, so the walk is over before
    // resolveNode() starts compiling the expressions of variables.
    e.forEachNode([&](ExpressionNode& n) { nodes.push_back(&n); });
    for (ExpressionNode* n : nodes) {
        resolveNode(*n, scope, owner);
    }
}

void LayoutRun::compileTemplate(TextTemplate& t, Band* scope, const QString& owner) {
    // Parts without an expression are plain text and need no resolving.
    for (auto& p : t.parts()) {
        if (p.expression) {
            compileExpression(*p.expression, scope, owner);
        }
    }
}

// Second half of compiling a page. Bands come first, with dataset, filter, master-detail links and
// group expressions; then the objects are read into Obj fields, so that layout does not parse the
// template again. Parse errors are raised anew with the owner's name in front.
void LayoutRun::compileObjects(PageDef& def) {
    auto parse = [&](const QString& text, const QString& owner, QStringView open, QStringView close) {
        try {
            return TextTemplate::parse(text, open, close);
        } catch (const ReportError& e) {
            fail(owner, e.message());
        }
    };
    auto parseExpression = [&](const QString& text, const QString& owner) {
        try {
            // Through a text template so that a lone field naming a dataset with blanks reads.
            TextTemplate t = TextTemplate::parse(QStringLiteral("[") + text + QStringLiteral("]"));
            // The bracketed reading is used only if it yields exactly one part that is an
            // expression and nothing else. In all other cases the text is parsed directly, which
            // also reports the syntax error if there is one.
            for (auto& p : t.parts()) {
                if (p.expression && p.literal.isEmpty() && t.parts().size() == 1) {
                    return std::move(*p.expression);
                }
            }
            return Expression::parse(text);
        } catch (const ReportError& e) {
            fail(owner, e.message());
        }
    };
    for (Band* b : def.all) {
        const QString owner = b->name;
        // Dataset, filter and links concern data bands only; the source must be set before the
        // links, which are chosen by its name.
        if (b->level > 0) {
            QString ds = b->src->dataSetName();
            if (!ds.isEmpty()) {
                b->source = sourceFor(ds, owner);
            }
            if (!b->src->filter().trimmed().isEmpty()) {
                b->filter = parseExpression(b->src->filter(), owner + QStringLiteral(" (filtro)"));
                compileExpression(*b->filter, b, owner);
            }
            if (m_settings.links) {
                for (size_t i = 0; i < m_settings.links->size(); ++i) {
                    const ReportEngine::DetailLink& l = (*m_settings.links)[i];
                    if (!b->source || l.detailDataSet.compare(b->source->name, Qt::CaseInsensitive) != 0) {
                        continue;
                    }
                    // Fields are compared in pairs, so both lists need the same length, and an
                    // empty list would link nothing.
                    if (l.detailFields.size() != l.masterFields.size() || l.detailFields.isEmpty()) {
                        fail(owner, QStringLiteral("ligação mestre-detalhe com campos em número diferente"));
                    }
                    Source* master = sourceFor(l.masterDataSet, owner);
                    b->link = int(i);
                    for (int k = 0; k < l.detailFields.size(); ++k) {
                        int dc = b->source->data->fieldIndex(l.detailFields[k]);
                        int mc = master->data->fieldIndex(l.masterFields[k]);
                        if (dc < 0 || mc < 0) {
                            fail(owner, QStringLiteral(
                                            "campo da ligação mestre-detalhe não encontrado: '%1' ou '%2'")
                                            .arg(l.detailFields[k], l.masterFields[k]));
                        }
                        // Both lists grow together, because rowPasses() reads them with one index.
                        // Several links to the same detail dataset add up, and a row must then
                        // satisfy all of them.
                        b->linkDetail.push_back({b->source, dc});
                        b->linkMaster.push_back({master, mc});
                    }
                }
            }
        }
        if (b->kind == ReportBand::BandKind::GroupHeader) {
            QString cond = b->src->condition();
            // A group without a condition keeps a null value throughout, so it opens once for the
            // first row and closes after the last.
            if (!cond.trimmed().isEmpty()) {
                b->condition = parseExpression(cond, owner + QStringLiteral(" (condição)"));
                compileExpression(*b->condition, b, owner);
            }
            QString outline = b->src->attribute(u"OutlineText");
            if (!outline.trimmed().isEmpty()) {
                b->outline = parseExpression(outline, owner + QStringLiteral(" (estrutura)"));
                compileExpression(*b->outline, b, owner);
            }
        }
    }
    // A copy, because the band of page-level objects has to be visited here but must stay out of
    // def.all.
    std::vector<Band*> all = def.all;
    all.push_back(def.nullBand);
    for (Band* b : all) {
        for (Obj* o : b->objects) {
            // An object without a name is reported by its class name, so that the error still
            // points somewhere.
            const QString owner = o->name.isEmpty() ? o->src->className() : o->name;
            const ReportComponent& c = *o->src;
            switch (o->kind) {
            case ReportComponent::Kind::Memo: {
                const auto& m = static_cast<const MemoView&>(c);
                o->textSource = m.plainText();
                o->allowExpressions = m.allowExpressions();
                o->text = o->allowExpressions
                              ? parse(o->textSource, owner, m.openDelimiter(), m.closeDelimiter())
                              : TextTemplate::literal(o->textSource);
                // Compiled even if the memo also has a data field, so an unknown name in its text
                // is reported in either case.
                compileTemplate(o->text, b, owner);
                o->format.kind = DisplayFormat::Kind(int(m.formatKind()));
                o->format.format = m.formatString();
                QString dsep = m.attribute(u"DisplayFormat.DecimalSeparator");
                QString tsep = m.attribute(u"DisplayFormat.ThousandSeparator");
                // Only the first character counts; a null character means the memo sets no
                // separator of its own.
                o->format.decimalSeparator = dsep.isEmpty() ? QChar() : dsep[0];
                o->format.thousandSeparator = tsep.isEmpty() ? QChar() : tsep[0];
                o->format.hideZeros = m.hideZeros();
                o->hAlign = m.hAlign();
                o->vAlign = m.vAlign();
                o->stretch = m.stretchMode();
                o->wordWrap = m.wordWrap();
                o->autoWidth = m.autoWidth();
                o->clipped = m.clipped();
                o->canShrink = m.canShrink();
                o->htmlTags = m.flag(u"AllowHTMLTags", false);
                o->suppressRepeated = m.suppressRepeated();
                o->rotation = clampSize(m.rotation());
                o->gapX = std::clamp(m.gapX(), 0.0, 1000.0);
                o->gapY = std::clamp(m.gapY(), 0.0, 1000.0);
                o->lineSpacing = std::clamp(m.lineSpacing(), 0.0, 1000.0);
                // A memo tied to a field gets a slot. evaluateText() tests the slot first, so the
                // field wins over the text.
                if (!m.dataField().isEmpty() && !m.dataSetName().isEmpty()) {
                    Source* s = sourceFor(m.dataSetName(), owner);
                    int col = s->data->fieldIndex(m.dataField());
                    if (col < 0) {
                        fail(owner, QStringLiteral("campo '%1' não encontrado em '%2'")
                                        .arg(m.dataField(), m.dataSetName()));
                    }
                    o->fieldSlot = int(m_fieldSlots.size());
                    m_fieldSlots.push_back({s, col});
                }
                // The highlight font starts from the memo's own font. For the fill, the attribute
                // Highlight.Fill.BackColor is preferred to Highlight.Color, and without either the
                // memo keeps its normal fill.
                if (!m.highlightCondition().trimmed().isEmpty()) {
                    o->highlight =
                        parseExpression(m.highlightCondition(), owner + QStringLiteral(" (destaque)"));
                    compileExpression(*o->highlight, b, owner);
                    o->highlightFont = m.font(o->font, u"Highlight.Font.");
                    if (m.hasAttribute(u"Highlight.Fill.BackColor")) {
                        o->highlightFill =
                            colorFromTemplate(m.integer(u"Highlight.Fill.BackColor", 0x1FFFFFFF));
                    } else if (m.hasAttribute(u"Highlight.Color")) {
                        o->highlightFill = colorFromTemplate(m.integer(u"Highlight.Color", 0x1FFFFFFF));
                    } else {
                        o->highlightFill = o->fill;
                    }
                }
                break;
            }
            case ReportComponent::Kind::BarCode: {
                const auto& bc = static_cast<const BarCodeView&>(c);
                bool known = true;
                o->barKind = barKind(bc.barType(), known);
                o->showText = bc.showText();
                o->checksum = bc.calcCheckSum();
                o->rotation = bc.rotation();
                // Three possible sources, in this order: a field, an expression, the text.
                // renderBand() tests them in the same order, so only the one chosen here has to be
                // prepared.
                if (!bc.dataField().isEmpty() && !bc.dataSetName().isEmpty()) {
                    Source* s = sourceFor(bc.dataSetName(), owner);
                    int col = s->data->fieldIndex(bc.dataField());
                    if (col < 0) {
                        fail(owner, QStringLiteral("campo '%1' não encontrado em '%2'")
                                        .arg(bc.dataField(), bc.dataSetName()));
                    }
                    o->fieldSlot = int(m_fieldSlots.size());
                    m_fieldSlots.push_back({s, col});
                } else if (!bc.expression().trimmed().isEmpty()) {
                    o->barExpression = parseExpression(bc.expression(), owner);
                    compileExpression(*o->barExpression, b, owner);
                } else {
                    o->text = parse(bc.text(), owner, u"[", u"]");
                    compileTemplate(o->text, b, owner);
                }
                break;
            }
            case ReportComponent::Kind::Picture: {
                const auto& pic = static_cast<const PictureView&>(c);
                o->stretched = pic.stretched();
                o->keepAspect = pic.keepAspectRatio();
                o->center = pic.center();
                QByteArray data = pic.imageData();
                // Data that cannot be decoded stops the report here, before any page is laid out.
                // A property that is present and not empty but yields no image data is an error as
                // well; only a missing or empty one means "no picture".
                if (!data.isEmpty()) {
                    if (!o->image.loadFromData(data)) {
                        fail(owner, QStringLiteral("a imagem guardada no modelo não é uma imagem válida"));
                    }
                } else if (!pic.hasAttribute(u"Picture.PropData") ||
                           pic.attribute(u"Picture.PropData").isEmpty()) {
                    // nothing embedded
                } else {
                    fail(owner, QStringLiteral("a imagem guardada no modelo não é uma imagem válida"));
                }
                if (!pic.dataField().isEmpty() && !pic.dataSetName().isEmpty()) {
                    Source* s = sourceFor(pic.dataSetName(), owner);
                    int col = s->data->fieldIndex(pic.dataField());
                    if (col < 0) {
                        fail(owner, QStringLiteral("campo '%1' não encontrado em '%2'")
                                        .arg(pic.dataField(), pic.dataSetName()));
                    }
                    o->fieldSlot = int(m_fieldSlots.size());
                    m_fieldSlots.push_back({s, col});
                }
                if (!pic.fileLink().trimmed().isEmpty()) {
                    o->fileLink = parse(pic.fileLink(), owner, u"[", u"]");
                    compileTemplate(*o->fileLink, b, owner);
                }
                break;
            }
            case ReportComponent::Kind::Shape: {
                const auto& sh = static_cast<const ShapeView&>(c);
                o->shape = sh.shape();
                o->curve = std::clamp(sh.curve(), 0.0, kMaxSize);
                break;
            }
            default:
                break;
            }
        }
    }
}

// --- expression context ----------------------------------------------------------------------

ReportValue LayoutRun::field(const ExpressionNode& node) {
    // The id of a node that was not compiled by this run need not be a valid index, so it is
    // tested before use.
    if (node.id < 0 || node.id >= int(m_fieldSlots.size())) {
        fail(m_owner, QStringLiteral("campo '%1' de '%2' fora do relatório").arg(node.name, node.dataSet));
    }
    const FieldSlot& s = m_fieldSlots[size_t(node.id)];
    int rows = s.source->data->rowCount();
    if (rows == 0) {
        return {};
    }
    // The row comes from the shared cursor and is kept within the dataset. An empty dataset was
    // answered with a null value above, so rows - 1 is at least 0 here.
    int row = std::clamp(s.source->current, 0, rows - 1);
    return s.source->data->value(row, s.column);
}

ReportValue LayoutRun::fieldByName(const QString& dataSet, const QString& fieldName) {
    // May add a Source for a dataset that no band uses. Its cursor then stays at 0, so a hook
    // reads the first row. m_owner only names the object in a possible error.
    Source* s = sourceFor(dataSet, m_owner);
    int col = s->data->fieldIndex(fieldName);
    if (col < 0) {
        fail(m_owner, QStringLiteral("campo '%1' não encontrado em '%2'").arg(fieldName, dataSet));
    }
    int rows = s->data->rowCount();
    return rows == 0 ? ReportValue() : s->data->value(std::clamp(s->current, 0, rows - 1), col);
}

ReportValue LayoutRun::variable(const ExpressionNode& node) {
    switch (node.id) {
    case VarDate:
        // The date of the run at midnight, marked so that it prints as a date only.
        return ReportValue::dateTime(QDateTime(m_settings.now.date(), QTime(0, 0)),
                                     ReportValue::DateTimePart::Date);
    case VarTime:
        // 30 December 1899 is day zero of OLE date values, so the result stands for a time without
        // a date.
        return ReportValue::dateTime(QDateTime(QDate(1899, 12, 30), m_settings.now.time()),
                                     ReportValue::DateTimePart::Time);
    case VarPage:
        // m_runStart is the number of sheets before the current numbering run. If a group restarts
        // the numbering on sheet 4, it is 3, and that sheet prints as 1.
        return ReportValue::integer(pageNumber() - m_runStart);
    case VarPageHash:
        return ReportValue::integer(pageNumber());
    case VarTotalPages: {
        // Totals are listed per sheet, from index 0. A sheet beyond the list, or a run that was
        // given no list, prints 0.
        size_t index = size_t(std::max(0, pageNumber() - 1));
        return ReportValue::integer(index < m_settings.runTotals.size() ? m_settings.runTotals[index] : 0);
    }
    case VarTotalPagesHash:
        return ReportValue::integer(m_settings.totalPages);
    case VarLine:
        // The row number since the last header or group start; LINE# goes on counting through all
        // runs of the band. Both are 0 outside a data run.
        return ReportValue::integer(m_currentData ? m_currentData->lineInRun : 0);
    case VarLineHash:
        return ReportValue::integer(m_currentData ? m_currentData->lineTotal : 0);
    case VarCopyName:
        return ReportValue::text({});
    case VarEngine:
        return m_settings.variables->at(node.name.toUpper());
    case VarTemplate: {
        auto it = m_reportVariables.find(node.name.toUpper());
        if (it == m_reportVariables.end()) {
            break;
        }
        // A variable that refers to itself passes compiling and would evaluate itself without end;
        // it stops at the 17th nested level.
        if (++m_variableDepth > 16) {
            --m_variableDepth;
            fail(m_owner, QStringLiteral("a variável '%1' refere-se a si mesma").arg(node.name));
        }
        ReportValue v = it->second.evaluate(*this);
        --m_variableDepth;
        return v;
    }
    default:
        break;
    }
    fail(m_owner, QStringLiteral("variável desconhecida '%1'").arg(node.name));
}

// Reads the running values as they stand at this moment; accumulate() and resetAggregates() change
// them. Without rows COUNT, SUM and AVG give 0, while MIN and MAX give null.
ReportValue LayoutRun::aggregate(const ExpressionNode& node) {
    if (node.id < 0 || node.id >= int(m_aggregates.size())) {
        fail(m_owner, QStringLiteral("%1 fora do relatório").arg(node.name));
    }
    const Agg& a = m_aggregates[size_t(node.id)];
    if (a.function == u"COUNT") {
        return ReportValue::integer(a.count);
    }
    if (a.function == u"SUM") {
        return a.count == 0 ? ReportValue::integer(0) : a.sum;
    }
    if (a.function == u"AVG") {
        if (a.count == 0) {
            return ReportValue::integer(0);
        }
        return ValueArithmetic::divide(a.sum, ReportValue::integer(a.count));
    }
    if (a.function == u"MIN") {
        return a.min;
    }
    return a.max;
}

// --- layout ----------------------------------------------------------------------------------

void LayoutRun::resetAggregates(const std::vector<int>& ids) {
    for (int id : ids) {
        Agg& a = m_aggregates[size_t(id)];
        // The sum restarts as the number 0, but the extremes become null: with 0 as the start, a
        // minimum over positive values would stay 0.
        a.sum = ReportValue::integer(0);
        a.min = a.max = ReportValue();
        a.count = 0;
    }
}

// Adds the current row of a data band to the aggregates that count on it. printBand() calls it
// after the band has been rendered for good, so a band rendered twice because of a page break is
// counted once.
void LayoutRun::accumulate(Band& data, bool visible) {
    for (int id : data.collect) {
        Agg& a = m_aggregates[size_t(id)];
        // Flag bit 1 lets an aggregate count rows whose band is hidden; without it they are passed
        // over.
        if (!visible && !(a.flags & 1)) {
            continue;
        }
        // Raised before the argument is looked at, so COUNT takes in each row, needs no argument
        // and is not affected by null.
        ++a.count;
        if (a.function == u"COUNT") {
            continue;
        }
        // The argument is evaluated on behalf of the data band, so an error names that band and
        // not the object printed last.
        m_owner = data.name;
        ReportValue v = Expression::evaluateNode(*a.node->args[0], *this);
        if (v.isNull()) {
            continue;
        }
        if (a.function == u"SUM" || a.function == u"AVG") {
            // A first value is taken as it is while the sum is still null. After a reset the sum
            // is the number 0 and values are added to it.
            a.sum = a.count == 1 && a.sum.isNull()
                        ? v
                        : ValueArithmetic::add(a.sum.isNull() ? ReportValue::integer(0) : a.sum, v);
        } else if (a.function == u"MIN") {
            if (a.min.isNull() || ValueArithmetic::compare(v, a.min) < 0) {
                a.min = v;
            }
        } else if (a.max.isNull() || ValueArithmetic::compare(v, a.max) > 0) {
            a.max = v;
        }
    }
}

QString LayoutRun::formatValue(Obj& o, const ReportValue& v, const TextTemplate::Part& part) {
    // A format written in the expression itself wins over that of the memo.
    if (part.format) {
        return ValueFormatter::format(v, *part.format);
    }
    return ValueFormatter::format(v, o.format);
}

QString LayoutRun::evaluateText(Obj& o) {
    m_owner = o.name;
    try {
        // A field tie goes before the text. The node is made up on the spot so that field()
        // applies its usual limits to the row.
        if (o.fieldSlot >= 0) {
            ExpressionNode n;
            n.type = ExpressionNode::Type::Field;
            n.id = o.fieldSlot;
            return ValueFormatter::format(field(n), o.format);
        }
        if (!o.text.hasExpressions()) {
            return o.text.parts().empty() ? QString() : o.text.parts().front().literal;
        }
        return o.text.evaluate(
            *this, [&](const ReportValue& v, const TextTemplate::Part& p) { return formatValue(o, v, p); });
    } catch (const ReportError& e) {
        // Errors raised through fail() already start with this memo's name, as m_owner was set to
        // it. They pass unchanged; others get the name here, so it appears once.
        if (e.message().startsWith(o.name + u':')) {
            throw;
        }
        fail(o.name, e.message());
    }
}

// Evaluates the visible objects of a band and appends them to `items`, with positions relative to
// the band's top left corner. Returns the height the band needs: its own, or more if a memo has
// grown. m_y and the sheet are not touched, so printBand() can discard the result and render again
// on a new sheet.
double LayoutRun::renderBand(Band& b, std::vector<PreparedItem>& items) {
    double height = b.height;
    struct Pending {
        size_t index;
        Obj* obj;
    };
    // Keeps indexes and not pointers, because `items` may move its elements while it grows.
    std::vector<Pending> maxHeight;
    for (Obj* o : b.objects) {
        if (!o->visible) {
            continue;
        }
        m_owner = o->name;
        QRectF rect(o->left, o->top, o->width, o->height);
        switch (o->kind) {
        case ReportComponent::Kind::Memo: {
            PreparedText t;
            t.text = evaluateText(*o);
            if (o->htmlTags) {
                t.text = stripHtmlTags(t.text);
            }
            // The sheet number is part of the test, so a value is printed again at the top of the
            // next sheet. For the same reason the text is not lost when printBand() renders the
            // band a second time after a page break.
            if (o->suppressRepeated) {
                // The same value as the row before on this page prints once.
                bool repeated = o->lastTextPage == pageNumber() && o->lastText == t.text;
                o->lastText = t.text;
                o->lastTextPage = pageNumber();
                if (repeated) {
                    t.text.clear();
                }
            }
            t.font = preparedFont(o->font);
            t.color = o->font.color;
            t.fill = o->fill;
            // The condition is evaluated for each print, and it changes font, colour and fill but
            // not the text. Line counts below still use the normal font.
            if (o->highlight) {
                bool on = false;
                try {
                    on = o->highlight->evaluate(*this).toBool();
                } catch (const ReportError& e) {
                    fail(o->name, e.message());
                }
                if (on) {
                    t.font = preparedFont(o->highlightFont);
                    t.color = o->highlightFont.color;
                    t.fill = o->highlightFill;
                }
            }
            // Converted by number, so both enumerations must list their values in the same order.
            t.hAlign = PreparedText::HAlign(int(o->hAlign));
            t.vAlign = o->vAlign == MemoView::VAlign::Top
                           ? PreparedText::VAlign::Top
                           : (o->vAlign == MemoView::VAlign::Bottom ? PreparedText::VAlign::Bottom
                                                                    : PreparedText::VAlign::Center);
            t.wordWrap = o->wordWrap;
            t.clipped = o->clipped;
            t.rotation = o->rotation;
            t.gapX = o->gapX;
            t.gapY = o->gapY;
            t.lineSpacing = o->lineSpacing;
            t.frame = preparedFrame(o->frame);
            t.name = o->name;
            if (o->autoWidth) {
                // The width fits the text; a right or centred memo keeps its right edge or centre.
                double w = m_measurer.textWidth(t.text, o->font) + 2 * o->gapX;
                // Example with left 100, width 50 and a text 30 wide: right-aligned, the memo runs
                // from 120 to 150; centred, from 110 to 140; otherwise from 100 to 130.
                if (o->hAlign == MemoView::HAlign::Right) {
                    rect.setLeft(rect.right() - w);
                } else if (o->hAlign == MemoView::HAlign::Center) {
                    rect.moveLeft(rect.center().x() - w / 2);
                }
                rect.setWidth(w);
            }
            bool grows = o->stretch != MemoView::StretchMode::DontStretch;
            // Growing needs both a memo that stretches and a band that does; shrinking needs only
            // canShrink. The final width is used for wrapping, which is why the automatic width is
            // settled first.
            if ((grows && b.stretched) || o->canShrink) {
                int lines = t.text.isEmpty() ? 0
                                             : m_measurer.lineCount(t.text, o->font,
                                                                    rect.width() - 2 * o->gapX, o->wordWrap);
                double need =
                    std::min(kMaxSize, m_measurer.linesHeight(lines, o->font, o->lineSpacing) + 2 * o->gapY);
                if ((need > rect.height() && grows && b.stretched) ||
                    (need < rect.height() && o->canShrink)) {
                    rect.setHeight(need);
                }
                // The band follows its lowest memo and never gets lower than its own height: a
                // memo at 2 that needs 45 makes a band of 20 into one of 47.
                if (b.stretched) {
                    height = std::max(height, rect.bottom());
                }
            }
            t.rect = rect;
            // Put off until the other objects are done, as a later memo may still raise the band.
            if (o->stretch == MemoView::StretchMode::MaxHeight && b.stretched) {
                maxHeight.push_back({items.size(), o});
            }
            items.emplace_back(std::move(t));
            break;
        }
        case ReportComponent::Kind::Line: {
            PreparedLine l;
            // Width and height are the distance from one end to the other, so a height of 0 gives
            // a horizontal line and a negative one a line that rises.
            l.from = QPointF(o->left, o->top);
            l.to = QPointF(o->left + o->width, o->top + o->height);
            // A line has no frame of its own; its colour, width and style are taken from the top
            // side.
            ReportFrame::Line line = o->frame.lines[ReportFrame::Top];
            l.pen = pen(line);
            items.emplace_back(l);
            break;
        }
        case ReportComponent::Kind::Shape: {
            PreparedShape s;
            s.kind = PreparedShape::Kind(int(o->shape));
            s.rect = rect;
            s.pen = pen(o->frame.lines[ReportFrame::Top]);
            s.brush = o->fill;
            s.curve = o->curve;
            items.emplace_back(s);
            break;
        }
        case ReportComponent::Kind::Picture: {
            PreparedPicture p;
            p.rect = rect;
            p.stretched = o->stretched;
            p.keepAspectRatio = o->keepAspect;
            p.center = o->center;
            p.fill = o->fill;
            p.frame = preparedFrame(o->frame);
            p.image = o->image;
            if (o->fieldSlot >= 0) {
                const FieldSlot& s = m_fieldSlots[size_t(o->fieldSlot)];
                int rows = s.source->data->rowCount();
                QByteArray bytes =
                    rows ? s.source->data->bytes(std::clamp(s.source->current, 0, rows - 1), s.column)
                         : QByteArray();
                // The field replaces the template's picture even when it is empty: a row without
                // an image prints none.
                p.image = QImage();
                if (!bytes.isEmpty()) {
                    QByteArray data = bytes;
                    // Graphic fields may carry the picture property layout.
                    QByteArray inner = PictureView::imageFromPropData(bytes);
                    // The bytes are tried as an image first, and only then as the content found
                    // inside the property layout.
                    if (!p.image.loadFromData(data) && !(inner.size() && p.image.loadFromData(inner))) {
                        fail(o->name, QStringLiteral("o campo '%1' não contém uma imagem válida")
                                          .arg(static_cast<const PictureView*>(o->src)->dataField()));
                    }
                }
            } else if (o->fileLink) {
                QString path =
                    o->fileLink->evaluate(*this, [](const ReportValue& v, const TextTemplate::Part&) {
                        return ValueFormatter::plain(v);
                    });
                // An empty path leaves the picture stored in the template in place.
                if (!path.isEmpty()) {
                    // Each object remembers the images it has loaded by path, so a logo repeated
                    // on every row is read from disk once.
                    auto it = o->fileCache.find(path);
                    if (it == o->fileCache.end()) {
                        QImage img;
                        QFile f(path);
                        // The size is tested before reading, so a file of more than 64 MB is
                        // refused without being loaded into memory.
                        if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024 * 1024 ||
                            !img.loadFromData(f.readAll())) {
                            fail(o->name, QStringLiteral("'%1' não é uma imagem que se possa ler").arg(path));
                        }
                        it = o->fileCache.insert(path, img);
                    }
                    p.image = *it;
                }
            }
            items.emplace_back(std::move(p));
            break;
        }
        case ReportComponent::Kind::BarCode: {
            PreparedBarcode bc;
            bc.kind = o->barKind;
            bc.rect = rect;
            bc.showText = o->showText;
            bc.checksum = o->checksum;
            // Rounds to quarter turns and brings the result into 0 to 270: 44 gives 0, 450 gives
            // 90, and -90 gives 270 through the correction on the next line.
            double r = std::fmod(std::round(o->rotation / 90.0) * 90.0, 360.0);
            bc.rotation = r < 0 ? r + 360 : r;
            bc.font = preparedFont(o->font);
            bc.color = o->font.color;
            try {
                if (o->fieldSlot >= 0) {
                    ExpressionNode n;
                    n.type = ExpressionNode::Type::Field;
                    n.id = o->fieldSlot;
                    bc.data = ValueFormatter::plain(field(n));
                } else if (o->barExpression) {
                    bc.data = ValueFormatter::plain(o->barExpression->evaluate(*this));
                } else {
                    bc.data = o->text.evaluate(*this, [](const ReportValue& v, const TextTemplate::Part&) {
                        return ValueFormatter::plain(v);
                    });
                }
            } catch (const ReportError& e) {
                fail(o->name, e.message());
            }
            items.emplace_back(std::move(bc));
            break;
        }
        default:
            break;
        }
    }
    // The limit is applied before the loop below, so memos that fill the band end at its final
    // height.
    height = std::min(height, kMaxSize);
    for (const Pending& p : maxHeight) {
        auto& t = std::get<PreparedText>(items[p.index]);
        // The memo reaches from its own top to the bottom of the band. A memo that begins below
        // the band's end gets height 0 and not a negative one.
        t.rect.setHeight(std::max(0.0, height - t.rect.top()));
    }
    return height;
}

// Adds a sheet and prints what stands at its top: page-level objects and title on the first sheet
// of a template page, then page header and column header. These bands are printed without
// permission to break, or starting a sheet could start another one. m_page must be set before,
// since printBand() reads it.
void LayoutRun::beginPage(PageDef& def) {
    // Stops a report that would grow without end, for example one with far more rows than
    // expected.
    if (int(m_out.pages.size()) >= m_settings.maxPages) {
        fail(QString(), QStringLiteral("o relatório passaria de %1 páginas").arg(m_settings.maxPages));
    }
    PreparedPage page;
    page.widthMm = def.widthMm;
    page.heightMm = def.heightMm;
    page.orientation =
        def.landscape ? PreparedPage::Orientation::Landscape : PreparedPage::Orientation::Portrait;
    page.marginsMm = QMarginsF(def.leftMm, def.topMm, def.rightMm, def.bottomMm);
    m_out.pages.push_back(std::move(page));
    m_sheet = &m_out.pages.back();
    // One entry per sheet, in step with m_out.pages; runTotals() is worked out from it.
    m_pageRunStart.push_back(m_runStart);
    m_y = 0;
    // Page aggregates restart only now, after finishPage() has printed the footer of the sheet
    // before with their values.
    resetAggregates(def.pageAggregates);
    // Read and cleared at once, so only the first sheet of a template page gets the title and the
    // page-level objects.
    bool firstOfDef = m_firstSheetOfPage;
    m_firstSheetOfPage = false;
    if (firstOfDef && !def.nullBand->objects.empty()) {
        std::vector<PreparedItem> items;
        renderBand(*def.nullBand, items);
        for (PreparedItem& it : items) {
            // Item positions on a sheet count from the edge of the paper, so the margins are
            // added.
            offset(it, def.leftMm * kUnitsPerMm, def.topMm * kUnitsPerMm);
            m_sheet->items.push_back(std::move(it));
        }
    }
    if (firstOfDef && def.title && def.titleBeforeHeader) {
        printBand(*def.title, false);
    }
    if (def.pageHeader && (!firstOfDef || def.pageHeader->printOnFirst)) {
        // Tells printBand() not to set room aside for the page footer while a page band itself is
        // printed.
        m_inPageBand = true;
        printBand(*def.pageHeader, false);
        m_inPageBand = false;
    }
    if (firstOfDef && def.title && !def.titleBeforeHeader) {
        printBand(*def.title, false);
    }
    if (def.columnHeader) {
        printBand(*def.columnHeader, false);
    }
    // Where the body starts on this sheet. As long as m_y has not moved past it no band asks for a
    // new page; otherwise a band taller than the sheet would cause one empty page after another.
    m_bodyTop = m_y;
}

// Prints the page footer and the overlay on the current sheet. Whether a sheet is the last is
// known only at the end of the run, so the body leaves room for the footer even where printOnLast
// then keeps it from printing.
void LayoutRun::finishPage(bool last) {
    PageDef& def = *m_page;
    if (def.pageFooter && (m_out.pages.size() > 1 || def.pageFooter->printOnFirst) &&
        (!last || def.pageFooter->printOnLast)) {
        m_inPageBand = true;
        double saved = m_y;
        // The footer's height may have been changed by a hook since the page began.
        std::vector<PreparedItem> probe;
        // The footer is tied to the bottom of the printable area, wherever the body ended. m_y is
        // put back afterwards, as the body's position is still needed by the caller.
        m_y = def.printableHeight - def.pageFooter->height;
        printBand(*def.pageFooter, false);
        m_y = saved;
        m_inPageBand = false;
    }
    // Printed after everything else, so its items come last on the sheet. It starts at the top
    // margin and does not use up any height.
    if (def.overlay) {
        double saved = m_y;
        m_y = 0;
        printBand(*def.overlay, false);
        m_y = saved;
    }
}

// Ends the current sheet and starts the next, taking an open keep block along. The block's items
// and outline entries are cut out first; then come the old footer, the new sheet's top bands and
// the headers that reprint; last the block is put below them.
void LayoutRun::newPage() {
    PreparedPage* old = m_sheet;
    std::vector<PreparedItem> moved;
    std::vector<PreparedOutlineEntry> movedOutline;
    // A block moves only if it is open, has not moved yet, began on this sheet and does not
    // already start at the top of the body. In the last case a new sheet would offer no more room.
    bool move =
        m_keep.open && m_keep.armed && m_keep.page == int(m_out.pages.size()) && m_keep.y > m_bodyTop + 0.01;
    if (move) {
        // Has to happen before finishPage(), which appends the footer to the same list; the footer
        // would otherwise travel with the block.
        moved.assign(std::make_move_iterator(old->items.begin() + long(m_keep.item)),
                     std::make_move_iterator(old->items.end()));
        old->items.erase(old->items.begin() + long(m_keep.item), old->items.end());
        movedOutline.assign(m_out.outline.begin() + long(m_keep.outline), m_out.outline.end());
        m_out.outline.erase(m_out.outline.begin() + long(m_keep.outline), m_out.outline.end());
    }
    // Taken now because beginPage() sets m_y back to 0.
    double movedHeight = m_y - m_keep.y;
    finishPage(false);
    beginPage(*m_page);
    // Headers printed inside the moved block come along with it and must not print again. Their
    // number is not below that of the block, as numbers are given out in rising order.
    for (const Active& a : m_active) {
        if (!a.band->reprint || (move && a.seq >= m_keep.seq)) {
            continue;
        }
        printBand(*a.band, false);
    }
    if (move) {
        // Items hold positions on the sheet, so the block moves by the difference. A block from
        // 700 to 780 that lands at 60 is shifted by -640, and m_y ends at 140.
        double dy = m_y - m_keep.y;
        m_keep.page = int(m_out.pages.size());
        m_keep.item = m_sheet->items.size();
        m_keep.outline = m_out.outline.size();
        m_keep.y = m_y;
        // A block moves once. If it is too long for the new sheet as well, it breaks there like
        // ordinary content.
        m_keep.armed = false;
        for (PreparedItem& it : moved) {
            translate(it, dy);
            m_sheet->items.push_back(std::move(it));
        }
        for (PreparedOutlineEntry& e : movedOutline) {
            // Outline entries count sheets from 0, while m_keep.page counts from 1.
            e.page = int(m_out.pages.size()) - 1;
            e.y += dy;
            m_out.outline.push_back(e);
        }
        m_y += movedHeight;
    }
}

// Prints a band at m_y and then its child bands. For each one the order is fixed: ask the hook,
// render, break the page if needed, count the row, add the outline entry, place the items. Only
// the first band carries the row number; children get -1.
void LayoutRun::printBand(Band& first, bool allowBreak, int row) {
    // The band, then its chain of child bands (bounded: a chain may name itself).
    Band* cur = &first;
    for (int chain = 0; cur && chain < kMaxChildChain; ++chain, row = -1) {
        Band& b = *cur;
        // Moved on before anything else, so that `continue` for a hidden band goes to its child.
        cur = b.child;
        bool visible = b.visible;
        // A band that is already hidden is not shown to the hook.
        if (visible && m_settings.hook && *m_settings.hook) {
            BandPrintEvent ev(*this, *b.src, row);
            (*m_settings.hook)(ev);
            // The band's own flag is read again, because the hook can also hide it by name through
            // setObjectVisible(), and that lasts.
            visible = ev.bandVisible() && b.visible;
        }
        if (!visible) {
            // The row exists even if it is not shown, so aggregates that count hidden rows get it.
            if (b.level > 0) {
                accumulate(b, false);
            }
            if (!b.printChildIfInvisible) {
                return;
            }
            continue;
        }
        std::vector<PreparedItem> items;
        double h = renderBand(b, items);
        // Room above the page footer, when this page has one.
        bool footerHere = m_page->pageFooter && !m_inPageBand &&
                          (m_out.pages.size() > 1 || m_page->pageFooter->printOnFirst);
        // The page footer's place is left free. Its present height is used, which a hook may have
        // changed.
        double limit = m_page->printableHeight - (footerHere ? m_page->pageFooter->height : 0);
        // The small tolerance keeps rounding errors from pushing out a band that fits exactly. A
        // band at the top of the body stays there even if it is too tall.
        if (allowBreak && m_y + h > limit + 0.001 && m_y > m_bodyTop + 0.001) {
            // Runs before the row is counted, so page aggregates reset for the new sheet include
            // the row on the sheet where it is printed.
            newPage();
            items.clear();
            h = renderBand(b, items); // page numbers may have changed
        }
        if (b.level > 0) {
            accumulate(b, true);
        }
        // Added after a possible page break, so that page and position are those where the header
        // really stands.
        if (b.kind == ReportBand::BandKind::GroupHeader && b.outline) {
            m_owner = b.name;
            QString title = ValueFormatter::plain(b.outline->evaluate(*this));
            m_out.outline.push_back(
                {title, b.groupDepth, int(m_out.pages.size()) - 1, m_page->topMm * kUnitsPerMm + m_y});
        }
        double x0 = m_page->leftMm * kUnitsPerMm + b.left;
        double y0 = m_page->topMm * kUnitsPerMm + m_y;
        const double paperBottom = m_page->heightMm * kUnitsPerMm;
        for (PreparedItem& it : items) {
            offset(it, x0, y0);
            // What lies wholly below the sheet (a footer made one unit high) is not on the page.
            if (topOf(it) >= paperBottom) {
                continue;
            }
            m_sheet->items.push_back(std::move(it));
        }
        m_y += h;
    }
}

// Leaves the cursor on the tested row, because the filter reads its fields through it; rowsOf()
// puts it back when it is done. The band must have a source.
bool LayoutRun::rowPasses(Band& band, int row) {
    band.source->current = row;
    // Each linked field must equal that of the master's current row: with the master on customer
    // 7, only detail rows of customer 7 pass. An empty master dataset lets no row through.
    for (size_t k = 0; k < band.linkDetail.size(); ++k) {
        const FieldSlot& d = band.linkDetail[k];
        const FieldSlot& m = band.linkMaster[k];
        int mrows = m.source->data->rowCount();
        if (mrows == 0) {
            return false;
        }
        ReportValue mv = m.source->data->value(std::clamp(m.source->current, 0, mrows - 1), m.column);
        if (ValueArithmetic::compare(d.source->data->value(row, d.column), mv) != 0) {
            return false;
        }
    }
    if (band.filter) {
        m_owner = band.name;
        return band.filter->evaluate(*this).toBool();
    }
    return true;
}

ReportValue LayoutRun::evaluateCondition(Band& group) {
    if (!group.condition) {
        return {};
    }
    m_owner = group.name;
    return group.condition->evaluate(*this);
}

// Marks the start of a block that should stay on one sheet, by noting how many items and outline
// entries exist and where m_y stands. newPage() moves everything added after these marks. Only one
// block is held at a time: while one is open, a further call changes nothing.
void LayoutRun::startKeep() {
    if (m_keep.open) {
        return;
    }
    m_keep.open = true;
    m_keep.armed = true;
    m_keep.page = int(m_out.pages.size());
    m_keep.item = m_sheet->items.size();
    m_keep.outline = m_out.outline.size();
    m_keep.y = m_y;
    m_keep.seq = ++m_seq;
}

// The number guards against closing a block by mistake: a group that opened none carries a number
// of its own, which does not match.
void LayoutRun::endKeep(long long seq) {
    if (m_keep.open && m_keep.seq == seq) {
        m_keep.open = false;
    }
}

// Closes the groups from the innermost up to index `from`: with three groups and from = 1, group 2
// ends first, then group 1, and group 0 stays open. The cursor must be on the last row of the
// ending groups, since their footers read fields from it.
void LayoutRun::printGroupFooters(Band& data, size_t from) {
    for (size_t i = data.groups.size(); i-- > from;) {
        Band* g = data.groups[i];
        // groupRows is the number of rows since the group's header, so a footer may be left out
        // where it would only repeat a single row.
        if (g->groupFooter && !(g->groupFooter->hideIfSingle && g->groupRows == 1)) {
            printBand(*g->groupFooter);
        }
        // Leave the group: its header no longer reprints, its keep block ends.
        for (size_t k = m_active.size(); k-- > 0;) {
            if (m_active[k].band == g) {
                endKeep(m_active[k].seq);
                m_active.erase(m_active.begin() + long(k));
                break;
            }
        }
    }
}

// Lists the rows a band will print, in the order of the dataset, before any of them is printed.
// For a detail band the list depends on the master's current row, so it is made anew for each
// master row.
std::vector<int> LayoutRun::rowsOf(Band& band) {
    std::vector<int> rows;
    if (band.source) {
        int n = band.source->data->rowCount();
        int saved = band.source->current;
        for (int r = 0; r < n; ++r) {
            // A row that passes is left as the current one. The test of the details below needs
            // that, as their links compare with it.
            if (!rowPasses(band, r)) {
                continue;
            }
            // A master row whose details are all empty prints only when the band says so.
            if (!band.details.empty() && !band.printIfDetailEmpty &&
                std::none_of(band.details.begin(), band.details.end(),
                             [&](Band* d) { return hasRows(*d); })) {
                continue;
            }
            rows.push_back(r);
        }
        // The search must leave no trace: hasRows() is called while a band further up is still
        // being examined, and printing goes on from the old row.
        band.source->current = saved;
    } else {
        // Without a dataset there is nothing to filter; the band prints as often as the template
        // says.
        for (int r = 0; r < band.virtualRows; ++r) {
            rows.push_back(r);
        }
    }
    return rows;
}

bool LayoutRun::hasRows(Band& band) {
    return !rowsOf(band).empty();
}

// Prints all rows of a data band: its header, then for each row the footers of ended groups, the
// headers of new ones, the band itself and its details by recursion, and finally the remaining
// group footers and its footer. Without rows nothing prints, not even header and footer.
void LayoutRun::runData(Band& band) {
    std::vector<int> rows = rowsOf(band);
    if (rows.empty()) {
        return;
    }
    // Put back at the end, so that after a detail run LINE refers to the master again.
    Band* previousData = m_currentData;
    m_currentData = &band;
    resetAggregates(band.resetAggregates);
    band.lineInRun = 0;
    long long runSeq = ++m_seq;
    if (band.header) {
        printBand(*band.header);
        // Registered for reprinting only after it has printed; if the header itself causes a page
        // break, it would otherwise appear twice on the new sheet.
        m_active.push_back({band.header, runSeq});
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        int row = rows[i];
        // Index of the outermost group that changes with this row; the number of groups means that
        // none does.
        size_t changed = band.groups.size();
        if (band.source) {
            band.source->current = row;
        }
        if (i == 0) {
            // The first row opens all groups and has none to close.
            changed = 0;
        } else {
            // Goes from the outermost group inwards and stops at the first difference, since the
            // groups inside end with it. For groups region and city, a new city gives 1 and closes
            // only the city; a new region gives 0 and closes both.
            for (size_t g = 0; g < band.groups.size(); ++g) {
                ReportValue v = evaluateCondition(*band.groups[g]);
                if (!(v == band.groups[g]->groupValue)) {
                    changed = g;
                    break;
                }
            }
            if (changed < band.groups.size()) {
                // Footers read the group's last row.
                if (band.source) {
                    band.source->current = rows[i - 1];
                }
                printGroupFooters(band, changed);
                if (band.source) {
                    // Back to the new row, which the new groups' values and headers are read from.
                    band.source->current = row;
                }
            }
        }
        for (size_t g = changed; g < band.groups.size(); ++g) {
            Band* grp = band.groups[g];
            grp->groupValue = evaluateCondition(*grp);
            // No new page if the body is still empty, which would leave a sheet without content.
            if (grp->startNewPage && m_y > m_bodyTop + 0.001) {
                newPage();
            }
            if (grp->resetPageNumbers) {
                // Numbering restarts on the page where this group begins.
                m_runStart = int(m_out.pages.size()) - 1;
                // beginPage() entered this sheet under the old numbering run, so its entry is
                // corrected.
                m_pageRunStart.back() = m_runStart;
            }
            long long seq = ++m_seq;
            // The group is registered under the number of the keep block, by which
            // printGroupFooters() can end that block when the group closes.
            if (grp->keepTogether) {
                startKeep();
                seq = m_keep.seq;
            }
            // Reset after the old footers have printed and before the new header does, so neither
            // shows the other group's values.
            resetAggregates(grp->resetAggregates);
            band.lineInRun = 0;
            grp->groupRows = 0;
            printBand(*grp);
            m_active.push_back({grp, seq});
        }
        // The first row stays below its header; the break is for the rows after it.
        if (band.startNewPage && i > 0 && m_y > m_bodyTop + 0.001) {
            newPage();
        }
        // Counted before the band prints, so LINE is 1 on the first row.
        ++band.lineInRun;
        ++band.lineTotal;
        for (Band* g : band.groups) {
            ++g->groupRows;
        }
        long long rowKeep = 0;
        // The row and its details form one block, so that a master row is not left alone at the
        // foot of a sheet.
        if (band.keepTogether && !band.details.empty()) {
            startKeep();
            rowKeep = m_keep.seq;
        }
        printBand(band, true, row);
        for (Band* d : band.details) {
            runData(*d);
            m_currentData = &band;
        }
        if (rowKeep) {
            endKeep(rowKeep);
        }
    }
    // The cursor is still on the last row, so the final group footers read it without being moved.
    printGroupFooters(band, 0);
    // The header is taken off the list before the footer prints; a page break caused by the footer
    // then does not repeat it.
    for (size_t k = m_active.size(); k-- > 0;) {
        if (m_active[k].band == band.header) {
            m_active.erase(m_active.begin() + long(k));
        }
    }
    if (band.footer) {
        printBand(*band.footer);
    }
    m_currentData = previousData;
}

// Lays out one template page: its start, its master bands from top to bottom with all they
// contain, then the summary once below them.
void LayoutRun::layoutPage(PageDef& def, bool first) {
    m_page = &def;
    m_firstSheetOfPage = true;
    if (!first && def.printOnPreviousPage && m_sheet) {
        // Continue on the sheet of the page before, below what it holds.
        m_firstSheetOfPage = false;
        // beginPage() is not called on this path, so the title is printed here, and it may move to
        // a new sheet if it does not fit.
        if (def.title) {
            printBand(*def.title);
        }
        // With 0 as the top of the body, bands may break to a new sheet as soon as anything lies
        // above them.
        m_bodyTop = 0;
    } else {
        if (!first) {
            finishPage(false);
        }
        beginPage(def);
    }
    for (Band* master : def.masters) {
        runData(*master);
    }
    if (def.summary) {
        printBand(*def.summary);
    }
}

// Compiles everything before the first sheet is made, so that unknown names in any template page
// are reported before layout begins.
PreparedReport LayoutRun::run() {
    compile();
    bool first = true;
    for (PageDef& def : m_pages) {
        layoutPage(def, first);
        first = false;
    }
    // Without template pages there is no sheet to finish.
    if (m_page) {
        finishPage(true);
    }
    const Report& r = *m_settings.report;
    m_out.info.title = r.attribute(u"ReportOptions.Name");
    m_out.info.author = r.attribute(u"ReportOptions.Author");
    m_out.info.subject = r.attribute(u"ReportOptions.Description.Text");
    m_out.info.created = m_settings.now;
    return std::move(m_out);
}

// Gives each sheet the number of sheets in its numbering run, the form in which variable() reads
// m_settings.runTotals. Equal neighbours belong to one run: starts 0, 0, 0, 3, 3 give 3, 3, 3, 2,
// 2.
std::vector<int> LayoutRun::runTotals() const {
    std::vector<int> totals(m_pageRunStart.size());
    for (size_t i = 0; i < m_pageRunStart.size();) {
        size_t j = i;
        while (j < m_pageRunStart.size() && m_pageRunStart[j] == m_pageRunStart[i]) {
            ++j;
        }
        for (size_t k = i; k < j; ++k) {
            totals[k] = int(j - i);
        }
        i = j;
    }
    return totals;
}

// Holds from the next time the band is rendered; sheets already made do not change. A value that
// is not finite counts as 0.
void LayoutRun::setBandHeight(QStringView band, double height) {
    Band* b = m_bandsByName.value(band.toString().toUpper());
    if (!b) {
        throw ReportError(QStringLiteral("Banda '%1' não encontrada no relatório").arg(band));
    }
    b->height = std::clamp(std::isfinite(height) ? height : 0.0, 0.0, kMaxSize);
}

void LayoutRun::setObjectVisible(QStringView name, bool visible) {
    // Objects are looked up before bands, so an object hides a band of the same name.
    if (Obj* o = m_objectsByName.value(name.toString().toUpper())) {
        o->visible = visible;
        return;
    }
    if (Band* b = m_bandsByName.value(name.toString().toUpper())) {
        b->visible = visible;
        return;
    }
    throw ReportError(QStringLiteral("Objeto '%1' não encontrado no relatório").arg(name));
}

void LayoutRun::setObjectText(QStringView name, const QString& text) {
    Obj* o = m_objectsByName.value(name.toString().toUpper());
    // Only memos and bar codes have a text; the name of another object is treated like an unknown
    // one.
    if (!o || (o->kind != ReportComponent::Kind::Memo && o->kind != ReportComponent::Kind::BarCode)) {
        throw ReportError(QStringLiteral("Texto '%1' não encontrado no relatório").arg(name));
    }
    QString owner = o->name;
    TextTemplate t;
    try {
        t = o->allowExpressions ? TextTemplate::parse(text) : TextTemplate::literal(text);
    } catch (const ReportError& e) {
        fail(owner, e.message());
    }
    // The new text is parsed and resolved in a local template first, so an error leaves the old
    // text in place.
    compileTemplate(t, o->band, owner);
    o->text = std::move(t);
    o->textSource = text;
    // A field tie or a bar code expression would win over the text when the band is rendered, so
    // both are removed.
    o->fieldSlot = -1;
    o->barExpression.reset();
}

} // namespace varnelo::report
