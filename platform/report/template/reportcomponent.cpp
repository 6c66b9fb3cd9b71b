/*
 * Implements the generic node of the report tree: attributes stored as text, children owned by
 * their parent, and typed readers and writers that convert at each access. The class name
 * determines the kind, and create picks the matching subclass from it, which is what makes casts
 * by kind valid. Operations on whole trees, such as clone, findByName and sameTree, walk with
 * their own stack. Fonts, frames and fills are put together from several attributes, with defaults
 * for those that are absent or unreadable.
 */
#include "platform/report/template/reportcomponent.h"

#include "platform/report/template/barcodeview.h"
#include "platform/report/template/lineview.h"
#include "platform/report/template/memoview.h"
#include "platform/report/template/pictureview.h"
#include "platform/report/template/report.h"
#include "platform/report/template/reportband.h"
#include "platform/report/template/reporterror.h"
#include "platform/report/template/reportpage.h"
#include "platform/report/template/shapeview.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace varnelo::report {

namespace {

QString frameStyleName(ReportFrame::Style s) {
    switch (s) {
    case ReportFrame::Style::Solid:
        return QStringLiteral("fsSolid");
    case ReportFrame::Style::Dash:
        return QStringLiteral("fsDash");
    case ReportFrame::Style::Dot:
        return QStringLiteral("fsDot");
    case ReportFrame::Style::DashDot:
        return QStringLiteral("fsDashDot");
    case ReportFrame::Style::DashDotDot:
        return QStringLiteral("fsDashDotDot");
    case ReportFrame::Style::Double:
        return QStringLiteral("fsDouble");
    case ReportFrame::Style::AltDot:
        return QStringLiteral("fsAltDot");
    case ReportFrame::Style::Square:
        return QStringLiteral("fsSquare");
    }
    // Reached only by a value outside the enum, which is then written as a solid line.
    return QStringLiteral("fsSolid");
}

// Accepts a style name or its number, so "fsDot" and "2" give the same style. The index is cast to
// the enum, so the order of the names must follow the order of its values.
ReportFrame::Style frameStyleFrom(const QString& text, ReportFrame::Style fallback) {
    static const char* const names[] = {"fsSolid",      "fsDash",   "fsDot",    "fsDashDot",
                                        "fsDashDotDot", "fsDouble", "fsAltDot", "fsSquare"};
    for (int i = 0; i < 8; ++i) {
        if (text == QLatin1String(names[i])) {
            return ReportFrame::Style(i);
        }
    }
    bool ok = false;
    int n = text.toInt(&ok);
    if (ok && n >= 0 && n < 8) {
        return ReportFrame::Style(n);
    }
    return fallback;
}

// The order must match the indexes of ReportFrame::lines, since frame and setFrame use one counter
// for both. The trailing dot lets them append Color, Width or Style directly.
const char* const kSideNames[4] = {"Frame.LeftLine.", "Frame.RightLine.", "Frame.TopLine.",
                                   "Frame.BottomLine."};

} // namespace

// Takes a comma or a point as the decimal sign and drops white space: "1 234,5" becomes 1234.5. A
// text with both signs, such as "1.234,5", ends up with two points and is refused. On failure out
// keeps its old value, which the callers' defaults rely on.
bool parseTemplateNumber(QStringView text, double& out) {
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        if (c == u',') {
            t += u'.';
        } else if (!c.isSpace()) {
            t += c;
        }
    }
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        return false;
    }
    out = v;
    return true;
}

// Writes at most eight decimals, with a point, and trims what is not needed: 12.5 passes through
// "12.50000000" to "12.5", and 10 ends as "10". Values that are not finite are written as 0.
QString formatTemplateNumber(double value) {
    if (!std::isfinite(value)) {
        return QStringLiteral("0");
    }
    QString s = QString::number(value, 'f', 8);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) {
            s.chop(1);
        }
        if (s.endsWith(u'.')) {
            s.chop(1);
        }
    }
    // A tiny negative value such as -0.000000001 rounds to "-0.00000000" and is trimmed to "-0".
    if (s == u"-0") {
        s = QStringLiteral("0");
    }
    return s;
}

QColor colorFromTemplate(long long value) {
    // This value stands for "no colour" and becomes an invalid QColor; colorToTemplate writes it
    // back for invalid or fully transparent colours.
    if (value == 0x1FFFFFFF) {
        return {};
    }
    // Only the low byte counts here: -2147483633 ends in byte 15 and gives the button face grey.
    if (value < 0) {
        // System colours: the low byte is the system colour index.
        switch (value & 0xFF) {
        case 5: // window
            return Qt::white;
        case 15: // button face
            return QColor(240, 240, 240);
        case 16: // button shadow
            return QColor(160, 160, 160);
        default: // window text and the other text colours
            return Qt::black;
        }
    }
    // Red sits in the lowest byte, so 255 is pure red and 16711680 is pure blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Partial transparency is lost, and a system colour that was read earlier is written as its plain
// RGB value.
long long colorToTemplate(const QColor& color) {
    if (!color.isValid() || color.alpha() == 0) {
        return 0x1FFFFFFF;
    }
    return (long long)color.red() | ((long long)color.green() << 8) | ((long long)color.blue() << 16);
}

ReportComponent::Kind ReportComponent::kindOf(QStringView c) {
    if (c == u"TfrxReport") {
        return Kind::Report;
    }
    if (c == u"TfrxDataPage") {
        return Kind::DataPage;
    }
    if (c == u"TfrxReportPage") {
        return Kind::Page;
    }
    // Both classes share one kind, but the node keeps its own class name, so the difference
    // survives in the tree.
    if (c == u"TfrxMemoView" || c == u"TfrxSysMemoView") {
        return Kind::Memo;
    }
    if (c == u"TfrxLineView") {
        return Kind::Line;
    }
    if (c == u"TfrxShapeView") {
        return Kind::Shape;
    }
    if (c == u"TfrxPictureView") {
        return Kind::Picture;
    }
    if (c == u"TfrxBarCodeView") {
        return Kind::BarCode;
    }
    // Band names are kept in the table of ReportBand, so a band added there is recognised here
    // without a change.
    if (ReportBand::bandKindOf(c) != ReportBand::BandKind::None) {
        return Kind::Band;
    }
    return Kind::Other;
}

// The kind is computed from the member because the parameter has already been moved from. This
// needs m_className to be declared before m_kind, as members are initialised in declaration order.
ReportComponent::ReportComponent(QString className)
    : m_className(std::move(className)), m_kind(kindOf(m_className)) {}

ReportComponent::~ReportComponent() = default;

std::unique_ptr<ReportComponent> ReportComponent::create(const QString& className) {
    switch (kindOf(className)) {
    case Kind::Report:
        return std::make_unique<Report>();
    case Kind::Page:
    case Kind::DataPage:
        return std::make_unique<ReportPage>(className);
    case Kind::Band:
        return std::make_unique<ReportBand>(className);
    case Kind::Memo:
        return std::make_unique<MemoView>(className);
    case Kind::Line:
        return std::make_unique<LineView>();
    case Kind::Shape:
        return std::make_unique<ShapeView>();
    case Kind::Picture:
        return std::make_unique<PictureView>();
    case Kind::BarCode:
        return std::make_unique<BarCodeView>();
    case Kind::Other:
        break;
    }
    // Unknown classes become plain nodes that keep their class name, and can hold attributes and
    // children like the others.
    return std::make_unique<ReportComponent>(className);
}

// Each copy is made by create, so it gets the same subclass as its source. The result has no
// parent and can be added to another tree. Datasets attached to a report are not part of the tree
// and are not copied.
std::unique_ptr<ReportComponent> ReportComponent::clone() const {
    // Iterative so that a deep tree cannot exhaust the stack.
    auto root = create(m_className);
    std::vector<std::pair<const ReportComponent*, ReportComponent*>> todo{{this, root.get()}};
    while (!todo.empty()) {
        auto [from, to] = todo.back();
        todo.pop_back();
        to->m_attributes = from->m_attributes;
        to->m_content = from->m_content;
        // The image is held outside the attributes, so it has to be copied separately.
        if (from->kind() == Kind::Picture) {
            static_cast<PictureView*>(to)->copyImageFrom(*static_cast<const PictureView*>(from));
        }
        for (const auto& c : from->m_children) {
            // Children are attached here, in order, before any of them is processed; the order in
            // which the stack is emptied therefore does not affect their sequence.
            ReportComponent* copy = to->addChild(create(c->m_className));
            todo.emplace_back(c.get(), copy);
        }
    }
    return root;
}

bool ReportComponent::hasAttribute(QStringView name) const {
    return std::any_of(m_attributes.begin(), m_attributes.end(),
                       [&](const Attribute& a) { return a.name == name; });
}

// The fallback applies only when the attribute is absent: one that is present but empty returns an
// empty string.
QString ReportComponent::attribute(QStringView name, const QString& fallback) const {
    for (const Attribute& a : m_attributes) {
        if (a.name == name) {
            return a.value;
        }
    }
    return fallback;
}

// An existing attribute keeps its position and a new one goes to the end. This keeps names unique
// within a node, which sameTree depends on.
void ReportComponent::setAttribute(const QString& name, const QString& value) {
    for (Attribute& a : m_attributes) {
        if (a.name == name) {
            a.value = value;
            return;
        }
    }
    m_attributes.push_back({name, value});
}

void ReportComponent::removeAttribute(QStringView name) {
    m_attributes.erase(std::remove_if(m_attributes.begin(), m_attributes.end(),
                                      [&](const Attribute& a) { return a.name == name; }),
                       m_attributes.end());
}

// Returns false both for a missing attribute and for text that is not a number; out is left alone
// in either case.
bool ReportComponent::tryNumber(QStringView name, double& out) const {
    for (const Attribute& a : m_attributes) {
        if (a.name == name) {
            return parseTemplateNumber(a.value, out);
        }
    }
    return false;
}

double ReportComponent::number(QStringView name, double fallback) const {
    double v = fallback;
    return tryNumber(name, v) ? v : fallback;
}

void ReportComponent::setNumber(const QString& name, double value) {
    setAttribute(name, formatTemplateNumber(value));
}

// Understands True and False in any case, as well as 1 and 0. Any other text counts as unset and
// gives the fallback.
bool ReportComponent::flag(QStringView name, bool fallback) const {
    for (const Attribute& a : m_attributes) {
        if (a.name == name) {
            if (a.value.compare(u"True", Qt::CaseInsensitive) == 0 || a.value == u"1") {
                return true;
            }
            if (a.value.compare(u"False", Qt::CaseInsensitive) == 0 || a.value == u"0") {
                return false;
            }
            return fallback;
        }
    }
    return fallback;
}

void ReportComponent::setFlag(const QString& name, bool value) {
    setAttribute(name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

long long ReportComponent::integer(QStringView name, long long fallback) const {
    double v = 0;
    // The limit lies just below the range of long long, so the conversion stays defined. Decimals
    // are cut off toward zero: "12,9" gives 12.
    if (!tryNumber(name, v) || std::fabs(v) > 9.0e18) {
        return fallback;
    }
    return static_cast<long long>(v);
}

void ReportComponent::setInteger(const QString& name, long long value) {
    setAttribute(name, QString::number(value));
}

void ReportComponent::setBounds(double l, double t, double w, double h) {
    setLeft(l);
    setTop(t);
    setWidth(w);
    setHeight(h);
}

void ReportComponent::setVisible(bool v) {
    if (v) {
        // Visible is the default; the file writes only "False".
        if (hasAttribute(u"Visible")) {
            // A stored False must be overwritten here, or the object would stay hidden.
            setFlag(QStringLiteral("Visible"), true);
        }
    } else {
        setFlag(QStringLiteral("Visible"), false);
    }
}

ReportComponent* ReportComponent::addChild(std::unique_ptr<ReportComponent> child) {
    // A child that still has a parent is owned elsewhere; release it with takeChild first.
    if (!child || child->m_parent) {
        throw ReportError(QStringLiteral("Componente inválido para inclusão no modelo"));
    }
    // A parentless child could still be the root of the tree this node belongs to. Adding it would
    // close a cycle, so the chain of parents is checked up to the top.
    for (ReportComponent* p = this; p; p = p->m_parent) {
        if (p == child.get()) {
            throw ReportError(QStringLiteral("Um componente não pode conter a si mesmo"));
        }
    }
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

// Adds the child at the end, with the checks of addChild, and then rotates it into place:
// inserting X at 1 into A, B, C goes from A, B, C, X to A, X, B, C. An index out of range is moved
// to the nearest end.
ReportComponent* ReportComponent::insertChild(int index, std::unique_ptr<ReportComponent> child) {
    ReportComponent* c = addChild(std::move(child));
    index = std::clamp(index, 0, int(m_children.size()) - 1);
    std::rotate(m_children.begin() + index, m_children.end() - 1, m_children.end());
    return c;
}

// Looks at direct children only and returns null when the node is not among them; otherwise
// ownership passes to the caller.
std::unique_ptr<ReportComponent> ReportComponent::takeChild(ReportComponent* child) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == child) {
            // The pointer is moved out before the erase, which would otherwise destroy the node.
            std::unique_ptr<ReportComponent> out = std::move(*it);
            m_children.erase(it);
            // Clearing the parent lets addChild accept the node again.
            out->m_parent = nullptr;
            return out;
        }
    }
    return nullptr;
}

ReportComponent* ReportComponent::findByName(QStringView name) {
    // The cast to const selects the other overload; without it this function would call itself
    // endlessly.
    return const_cast<ReportComponent*>(static_cast<const ReportComponent*>(this)->findByName(name));
}

// The search starts with this node itself and goes down in template order, so the first of several
// equal names wins. Case matters.
const ReportComponent* ReportComponent::findByName(QStringView name) const {
    std::vector<const ReportComponent*> todo{this};
    while (!todo.empty()) {
        const ReportComponent* c = todo.back();
        todo.pop_back();
        if (c->kind() != Kind::Other || c->hasAttribute(u"Name")) {
            if (c->attribute(u"Name") == name) {
                return c;
            }
        }
        for (auto it = c->m_children.rbegin(); it != c->m_children.rend(); ++it) {
            todo.push_back(it->get());
        }
    }
    return nullptr;
}

// Starts at this node, so a band asked for its band ancestor returns itself.
ReportComponent* ReportComponent::ancestor(Kind k) {
    for (ReportComponent* p = this; p; p = p->m_parent) {
        if (p->kind() == k) {
            return p;
        }
    }
    return nullptr;
}

// Finds helper lists such as Datasets and Variables, which are known by class rather than by name.
// Deeper levels are not searched.
ReportComponent* ReportComponent::childByClass(QStringView className) const {
    for (const auto& c : m_children) {
        if (c->m_className == className) {
            return c.get();
        }
    }
    return nullptr;
}

// Counts steps below this node: a node without children has depth 0, and a report with a page
// holding one band has depth 2.
int ReportComponent::depth() const {
    int best = 0;
    std::vector<std::pair<const ReportComponent*, int>> todo{{this, 0}};
    while (!todo.empty()) {
        auto [c, d] = todo.back();
        todo.pop_back();
        best = std::max(best, d);
        for (const auto& ch : c->m_children) {
            todo.emplace_back(ch.get(), d + 1);
        }
    }
    return best;
}

// Children must match in order, while the order of attributes does not matter. Equal attribute
// counts together with unique names mean that checking one side is enough.
bool ReportComponent::sameTree(const ReportComponent& other) const {
    std::vector<std::pair<const ReportComponent*, const ReportComponent*>> todo{{this, &other}};
    while (!todo.empty()) {
        auto [a, b] = todo.back();
        todo.pop_back();
        if (a->m_className != b->m_className || a->m_content != b->m_content ||
            a->m_children.size() != b->m_children.size() ||
            a->m_attributes.size() != b->m_attributes.size()) {
            return false;
        }
        for (const Attribute& at : a->m_attributes) {
            // A missing attribute reads as empty, so its presence is tested as well; otherwise it
            // would equal one that is present with an empty value.
            if (!b->hasAttribute(at.name) || b->attribute(at.name) != at.value) {
                return false;
            }
        }
        // The class names are already known to be equal, so both nodes are of the same kind and
        // both casts hold.
        if (a->kind() == Kind::Picture && static_cast<const PictureView*>(a)->imageData() !=
                                              static_cast<const PictureView*>(b)->imageData()) {
            return false;
        }
        for (size_t i = 0; i < a->m_children.size(); ++i) {
            todo.emplace_back(a->m_children[i].get(), b->m_children[i].get());
        }
    }
    return true;
}

// Starts from base and replaces only what the attributes under the prefix specify, so an object
// can inherit part of its font.
ReportFont ReportComponent::font(const ReportFont& base, QStringView prefix) const {
    ReportFont f = base;
    QString p = prefix.toString();
    if (hasAttribute(QString(p + QStringLiteral("Name")))) {
        f.family = attribute(QString(p + QStringLiteral("Name")));
    }
    double h = 0;
    // Height takes precedence over Size; a zero or unreadable height falls through to it. A height
    // of -13,3333330154419 gives 9.99999976 points and is rounded to 10, while -13 gives 9.75.
    if (tryNumber(QString(p + QStringLiteral("Height")), h) && h != 0) {
        // Negative pixels at 96 per inch; positive would be the cell height, taken the same way.
        // Fractional heights of newer files (-13,3333330154419) mean whole thousandths of a point.
        f.pointSize = std::clamp(std::round(std::fabs(h) * 72.0 / 96.0 * 1000) / 1000, 1.0, 500.0);
    } else if (tryNumber(QString(p + QStringLiteral("Size")), h) && h > 0) {
        f.pointSize = std::clamp(h, 1.0, 500.0);
    }
    if (hasAttribute(QString(p + QStringLiteral("Style")))) {
        // One bit per style, so 5 means bold and underlined. When the attribute exists it sets all
        // four flags, clearing any that base had on.
        long long s = integer(QString(p + QStringLiteral("Style")), 0);
        f.bold = s & 1;
        f.italic = s & 2;
        f.underline = s & 4;
        f.strikeOut = s & 8;
    }
    if (hasAttribute(QString(p + QStringLiteral("Color")))) {
        QColor c = colorFromTemplate(integer(QString(p + QStringLiteral("Color")), 0));
        // Text needs a colour to be drawn, so "no colour" becomes black.
        f.color = c.isValid() ? c : QColor(Qt::black);
    }
    return f;
}

void ReportComponent::setFont(const ReportFont& f) {
    setAttribute(QStringLiteral("Font.Color"), QString::number(colorToTemplate(f.color)));
    // Written as negative pixels: 10 points become -13.33333333, which font rounds back to 10. A
    // Font.Size left in the object has no effect beside a usable height.
    setAttribute(QStringLiteral("Font.Height"), formatTemplateNumber(-f.pointSize * 96.0 / 72.0));
    setAttribute(QStringLiteral("Font.Name"), f.family);
    setInteger(QStringLiteral("Font.Style"),
               (f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0) | (f.strikeOut ? 8 : 0));
    setFlag(QStringLiteral("ParentFont"), false);
}

ReportFrame ReportComponent::frame() const {
    ReportFrame fr;
    // Only the low four bits are kept, one for each side of the frame.
    fr.sides = unsigned(integer(u"Frame.Typ", 0)) & 15u;
    ReportFrame::Line common;
    if (hasAttribute(u"Frame.Color")) {
        QColor c = colorFromTemplate(integer(u"Frame.Color", 0));
        common.color = c.isValid() ? c : QColor(Qt::black);
    }
    // An absent or unreadable width counts as 1, and the limits keep odd values from the template
    // within 0 to 100.
    common.width = std::clamp(number(u"Frame.Width", 1), 0.0, 100.0);
    common.style = frameStyleFrom(attribute(u"Frame.Style"), ReportFrame::Style::Solid);
    for (int s = 0; s < 4; ++s) {
        // Each side starts from the common line and then takes its own attributes: with
        // Frame.Width 2 and Frame.TopLine.Width 3, the top line is 3 wide and the others 2.
        ReportFrame::Line l = common;
        QString p = QLatin1String(kSideNames[s]);
        if (hasAttribute(QString(p + QStringLiteral("Color")))) {
            QColor c = colorFromTemplate(integer(QString(p + QStringLiteral("Color")), 0));
            l.color = c.isValid() ? c : QColor(Qt::black);
        }
        if (hasAttribute(QString(p + QStringLiteral("Width")))) {
            l.width = std::clamp(number(QString(p + QStringLiteral("Width")), 1), 0.0, 100.0);
        }
        if (hasAttribute(QString(p + QStringLiteral("Style")))) {
            l.style = frameStyleFrom(attribute(QString(p + QStringLiteral("Style"))), l.style);
        }
        fr.lines[size_t(s)] = l;
    }
    return fr;
}

void ReportComponent::setFrame(const ReportFrame& fr) {
    setInteger(QStringLiteral("Frame.Typ"), fr.sides);
    // The left line serves as the common one; other sides get attributes of their own only where
    // they differ from it.
    const ReportFrame::Line& l = fr.lines[ReportFrame::Left];
    setAttribute(QStringLiteral("Frame.Color"), QString::number(colorToTemplate(l.color)));
    setNumber(QStringLiteral("Frame.Width"), l.width);
    setAttribute(QStringLiteral("Frame.Style"), frameStyleName(l.style));
    for (int s = 0; s < 4; ++s) {
        QString p = QLatin1String(kSideNames[s]);
        const ReportFrame::Line& side = fr.lines[size_t(s)];
        if (side == l) {
            // Old side attributes must go, because frame lets them override the common values just
            // written.
            removeAttribute(QString(p + QStringLiteral("Color")));
            removeAttribute(QString(p + QStringLiteral("Width")));
            removeAttribute(QString(p + QStringLiteral("Style")));
        } else {
            setAttribute(p + QStringLiteral("Color"), QString::number(colorToTemplate(side.color)));
            setNumber(p + QStringLiteral("Width"), side.width);
            setAttribute(p + QStringLiteral("Style"), frameStyleName(side.style));
        }
    }
}

// Fill.BackColor wins over Color when both are present. An invalid colour means no fill, which is
// also the result when the value cannot be read.
QColor ReportComponent::fillColor() const {
    if (hasAttribute(u"Fill.BackColor")) {
        return colorFromTemplate(integer(u"Fill.BackColor", 0x1FFFFFFF));
    }
    if (hasAttribute(u"Color")) {
        return colorFromTemplate(integer(u"Color", 0x1FFFFFFF));
    }
    return {};
}

void ReportComponent::setFillColor(const QColor& color) {
    // Writes to the attribute that fillColor will read: Color is updated only when it stands
    // alone, otherwise Fill.BackColor is set.
    QString key = hasAttribute(u"Color") && !hasAttribute(u"Fill.BackColor")
                      ? QStringLiteral("Color")
                      : QStringLiteral("Fill.BackColor");
    setAttribute(key, QString::number(colorToTemplate(color)));
}

} // namespace varnelo::report
