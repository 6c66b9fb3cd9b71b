/*
 * Gives typed access to a memo's settings, which live as attribute strings in the component;
 * nothing is cached here. The enum getters accept either the written name or its number and fall
 * back to the first enumerator for other values, while the setters write names only. The setters
 * index their name tables by enum value, so the tables must keep the order of the enums in the
 * header.
 */
#include "platform/report/template/memoview.h"

namespace varnelo::report {

MemoView::MemoView(QString className) : ReportComponent(std::move(className)) {}

QString MemoView::text() const {
    // Presence decides, not content: an empty "Text" still wins over "Memo.Text".
    if (hasAttribute(u"Text")) {
        return attribute(u"Text");
    }
    return attribute(u"Memo.Text");
}

void MemoView::setText(const QString& t) {
    QString crlf = t;
    // Pairs are reduced to LF first so that they are not doubled: "a\r\nb\nc" becomes "a\nb\nc",
    // then "a\r\nb\r\nc". A single replacement of LF would turn an existing pair into CR CR LF.
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    if (!hasAttribute(u"Text") && hasAttribute(u"Memo.Text")) {
        setAttribute(QStringLiteral("Memo.Text"), crlf);
    } else {
        setAttribute(QStringLiteral("Text"), crlf);
    }
}

QString MemoView::plainText() const {
    QString t = text();
    // The pair must go before the lone CR, or each CR LF would become two line ends.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return t;
}

MemoView::HAlign MemoView::hAlign() const {
    QString a = attribute(u"HAlign");
    // The numbers match the enum positions: "2" is Center, the third enumerator.
    if (a == u"haRight" || a == u"1") {
        return HAlign::Right;
    }
    if (a == u"haCenter" || a == u"2") {
        return HAlign::Center;
    }
    if (a == u"haBlock" || a == u"3") {
        return HAlign::Justify;
    }
    return HAlign::Left;
}

void MemoView::setHAlign(HAlign a) {
    static const char* const names[] = {"haLeft", "haRight", "haCenter", "haBlock"};
    setAttribute(QStringLiteral("HAlign"), QLatin1String(names[int(a)]));
}

MemoView::VAlign MemoView::vAlign() const {
    QString a = attribute(u"VAlign");
    if (a == u"vaBottom" || a == u"1") {
        return VAlign::Bottom;
    }
    if (a == u"vaCenter" || a == u"2") {
        return VAlign::Center;
    }
    return VAlign::Top;
}

void MemoView::setVAlign(VAlign a) {
    static const char* const names[] = {"vaTop", "vaBottom", "vaCenter"};
    setAttribute(QStringLiteral("VAlign"), QLatin1String(names[int(a)]));
}

MemoView::StretchMode MemoView::stretchMode() const {
    QString m = attribute(u"StretchMode");
    if (m == u"smActualHeight" || m == u"1") {
        return StretchMode::ActualHeight;
    }
    if (m == u"smMaxHeight" || m == u"2") {
        return StretchMode::MaxHeight;
    }
    return StretchMode::DontStretch;
}

void MemoView::setStretchMode(StretchMode m) {
    static const char* const names[] = {"smDontStretch", "smActualHeight", "smMaxHeight"};
    setAttribute(QStringLiteral("StretchMode"), QLatin1String(names[int(m)]));
}

QString MemoView::openDelimiter() const {
    QString d = attribute(u"ExpressionDelimiters", QStringLiteral("[,]"));
    qsizetype comma = d.indexOf(u',');
    // Splits at the first comma, so "{{,}}" opens with "{{". A missing comma or nothing before it
    // gives the default "[".
    QString open = comma > 0 ? d.left(comma) : QString();
    return open.isEmpty() ? QStringLiteral("[") : open;
}

QString MemoView::closeDelimiter() const {
    QString d = attribute(u"ExpressionDelimiters", QStringLiteral("[,]"));
    qsizetype comma = d.indexOf(u',');
    // Takes everything after the first comma, further commas included: "[,,]" closes with ",]".
    QString close = comma >= 0 ? d.mid(comma + 1) : QString();
    return close.isEmpty() ? QStringLiteral("]") : close;
}

MemoView::FormatKind MemoView::formatKind() const {
    QString k = attribute(u"DisplayFormat.Kind");
    if (k == u"fkNumeric" || k == u"1") {
        return FormatKind::Numeric;
    }
    if (k == u"fkDateTime" || k == u"2") {
        return FormatKind::DateTime;
    }
    if (k == u"fkBoolean" || k == u"3") {
        return FormatKind::Boolean;
    }
    return FormatKind::Text;
}

void MemoView::setDisplayFormat(FormatKind kind, const QString& format) {
    static const char* const names[] = {"fkText", "fkNumeric", "fkDateTime", "fkBoolean"};
    setAttribute(QStringLiteral("DisplayFormat.FormatStr"), format);
    setAttribute(QStringLiteral("DisplayFormat.Kind"), QLatin1String(names[int(kind)]));
}

void MemoView::setDataField(const QString& dataSet, const QString& field) {
    setAttribute(QStringLiteral("DataField"), field);
    // The name goes into both attributes; dataSetName() reads "DataSetName" alone.
    setAttribute(QStringLiteral("DataSet"), dataSet);
    setAttribute(QStringLiteral("DataSetName"), dataSet);
}

} // namespace varnelo::report
