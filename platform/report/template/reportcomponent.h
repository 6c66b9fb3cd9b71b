#pragma once
// ReportComponent: one element of a report template — the report itself, a page, a band, an
// object, or anything the template file holds that this engine does not interpret (charts,
// dialog controls, dataset lists). Its properties are kept as the file writes them: an ordered
// list of named text attributes, so that what the engine does not understand survives a load and
// save unchanged. Typed accessors read and write those attributes; the subclasses (ReportBand,
// MemoView, ...) add the properties of their kind.
//
// Ownership: a component owns its children; parent() is the owner or null for the root.
// Errors: reading never throws — an attribute that does not parse gives the default (and
// isMalformed() tells); tree changes that would break the tree throw ReportError.

#include "platform/report/template/reportfont.h"
#include "platform/report/template/reportframe.h"

#include <QColor>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

namespace varnelo::report {

class ReportComponent {
public:
    enum class Kind {
        Report,   // the root
        DataPage, // the page that holds data components
        Page,     // a report page
        Band,
        Memo,
        Line,
        Shape,
        Picture,
        BarCode,
        Other, // kept verbatim, not interpreted
    };

    struct Attribute {
        QString name;
        QString value;
        bool operator==(const Attribute&) const = default;
    };

    explicit ReportComponent(QString className);
    virtual ~ReportComponent();
    ReportComponent(const ReportComponent&) = delete;
    ReportComponent& operator=(const ReportComponent&) = delete;

    // The component for an element of this class name: a subclass for the kinds the engine knows.
    static std::unique_ptr<ReportComponent> create(const QString& className);
    // A deep copy (the subclass is kept), without parent.
    std::unique_ptr<ReportComponent> clone() const;

    const QString& className() const { return m_className; }
    Kind kind() const { return m_kind; }
    // The kind an element of this class name has.
    static Kind kindOf(QStringView className);

    QString name() const { return attribute(u"Name"); }
    void setName(const QString& name) { setAttribute(QStringLiteral("Name"), name); }

    // --- attributes (names compared exactly, as the file writes them) ----------------------------
    const std::vector<Attribute>& attributes() const { return m_attributes; }
    bool hasAttribute(QStringView name) const;
    QString attribute(QStringView name, const QString& fallback = {}) const;
    // Replaces the value in place when present, else appends.
    void setAttribute(const QString& name, const QString& value);
    void removeAttribute(QStringView name);

    // A number written with either decimal separator, blanks ignored; `fallback` when absent or not
    // a finite number.
    double number(QStringView name, double fallback = 0) const;
    bool tryNumber(QStringView name, double& out) const;
    void setNumber(const QString& name, double value);
    bool flag(QStringView name, bool fallback) const;
    void setFlag(const QString& name, bool value);
    // Integers, also given as a number with decimals (truncated).
    long long integer(QStringView name, long long fallback = 0) const;
    void setInteger(const QString& name, long long value);
    // Text content between the element's tags (rare; kept verbatim).
    const QString& content() const { return m_content; }
    void setContent(const QString& content) { m_content = content; }

    // --- geometry, in 1/96 inch, relative to the parent -----------------------------------------
    double left() const { return number(u"Left"); }
    double top() const { return number(u"Top"); }
    double width() const { return number(u"Width"); }
    double height() const { return number(u"Height"); }
    void setLeft(double v) { setNumber(QStringLiteral("Left"), v); }
    void setTop(double v) { setNumber(QStringLiteral("Top"), v); }
    void setWidth(double v) { setNumber(QStringLiteral("Width"), v); }
    void setHeight(double v) { setNumber(QStringLiteral("Height"), v); }
    void setBounds(double left, double top, double width, double height);
    bool visible() const { return flag(u"Visible", true); }
    void setVisible(bool v);

    // --- tree -----------------------------------------------------------------------------------
    ReportComponent* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<ReportComponent>>& children() const { return m_children; }
    ReportComponent* child(int i) const { return m_children.at(size_t(i)).get(); }
    int childCount() const { return int(m_children.size()); }
    // Appends and returns the child (now owned here).
    ReportComponent* addChild(std::unique_ptr<ReportComponent> child);
    // Inserts at `index` (clamped to the list) and returns the child.
    ReportComponent* insertChild(int index, std::unique_ptr<ReportComponent> child);
    template <class T> T* add(std::unique_ptr<T> c) { return static_cast<T*>(addChild(std::move(c))); }
    std::unique_ptr<ReportComponent> takeChild(ReportComponent* child);
    // The first component of that name in this subtree (this one included), or null.
    ReportComponent* findByName(QStringView name);
    const ReportComponent* findByName(QStringView name) const;
    // The nearest ancestor (or this) of the given kind, or null.
    ReportComponent* ancestor(Kind kind);
    // The first child element of that class name, or null.
    ReportComponent* childByClass(QStringView className) const;
    // Depth of the subtree below this component (0 for a leaf).
    int depth() const;

    // Same class, same attribute values (order aside), same content and equal children in order.
    bool sameTree(const ReportComponent& other) const;

    // --- style shared by pages, bands and objects -------------------------------------------------
    // The font of the "Font." attributes (or "Highlight.Font." with that prefix); attributes that
    // are absent keep the values of `base`. parentFont() is the "ParentFont" flag (default true).
    ReportFont font(const ReportFont& base = {}, QStringView prefix = u"Font.") const;
    void setFont(const ReportFont& font);
    bool parentFont() const { return flag(u"ParentFont", true); }
    ReportFrame frame() const;
    void setFrame(const ReportFrame& frame);
    // The fill: "Fill.BackColor" or the older "Color"; invalid = transparent.
    QColor fillColor() const;
    void setFillColor(const QColor& color);

private:
    QString m_className;
    Kind m_kind = Kind::Other;
    std::vector<Attribute> m_attributes;
    QString m_content;
    ReportComponent* m_parent = nullptr;
    std::vector<std::unique_ptr<ReportComponent>> m_children;
};

// A number in the file's notation: shortest digits, "." as decimal point.
QString formatTemplateNumber(double value);
// Reads a template number: "," or "." as decimal point, blanks dropped. False when not finite.
bool parseTemplateNumber(QStringView text, double& out);

} // namespace varnelo::report
