#pragma once
// MemoView: a text object. Its text may hold expressions in square brackets, evaluated when the
// report is laid out; the display format applies to the values of those expressions.

#include "platform/report/template/reportcomponent.h"

namespace varnelo::report {

class MemoView : public ReportComponent {
public:
    enum class HAlign { Left, Right, Center, Justify };
    enum class VAlign { Top, Bottom, Center };
    enum class StretchMode { DontStretch, ActualHeight, MaxHeight };
    enum class FormatKind { Text, Numeric, DateTime, Boolean };

    explicit MemoView(QString className = QStringLiteral("TfrxMemoView"));

    // The stored text ("Text", or "Memo.Text" in older files), lines separated by CR LF.
    QString text() const;
    // Keeps the attribute the file used; line ends become CR LF.
    void setText(const QString& text);
    // The text with '\n' line ends.
    QString plainText() const;

    HAlign hAlign() const;
    void setHAlign(HAlign a);
    VAlign vAlign() const;
    void setVAlign(VAlign a);
    bool wordWrap() const { return flag(u"WordWrap", true); }
    void setWordWrap(bool v) { setFlag(QStringLiteral("WordWrap"), v); }
    bool autoWidth() const { return flag(u"AutoWidth", false); }
    void setAutoWidth(bool v) { setFlag(QStringLiteral("AutoWidth"), v); }
    StretchMode stretchMode() const;
    void setStretchMode(StretchMode m);
    bool canShrink() const { return flag(u"CanShrink", false); }
    bool clipped() const { return flag(u"Clipped", true); }
    bool allowExpressions() const { return flag(u"AllowExpressions", true); }
    bool hideZeros() const { return flag(u"HideZeros", false); }
    bool suppressRepeated() const { return flag(u"SuppressRepeated", false); }
    double rotation() const { return number(u"Rotation", 0); }
    void setRotation(double degrees) { setNumber(QStringLiteral("Rotation"), degrees); }
    double gapX() const { return number(u"GapX", 2); }
    double gapY() const { return number(u"GapY", 1); }
    double lineSpacing() const { return number(u"LineSpacing", 2); }
    // Expression delimiters, "[,]" by default.
    QString openDelimiter() const;
    QString closeDelimiter() const;

    FormatKind formatKind() const;
    QString formatString() const { return attribute(u"DisplayFormat.FormatStr"); }
    void setDisplayFormat(FormatKind kind, const QString& format);

    QString dataSetName() const { return attribute(u"DataSetName"); }
    QString dataField() const { return attribute(u"DataField"); }
    void setDataField(const QString& dataSet, const QString& field);

    QString highlightCondition() const { return attribute(u"Highlight.Condition"); }
};

} // namespace varnelo::report
