#pragma once
// BarCodeView: a linear bar code; its value comes from a data field, else from an expression,
// else from its static text.

#include "platform/report/template/reportcomponent.h"

namespace varnelo::report {

class BarCodeView : public ReportComponent {
public:
    BarCodeView() : ReportComponent(QStringLiteral("TfrxBarCodeView")) {}

    // The type as the file names it: "bcCode128A", "bcCode_2_5_interleaved", "bcCodeEAN13", ...
    QString barType() const { return attribute(u"BarType", QStringLiteral("bcCode39")); }
    void setBarType(const QString& type) { setAttribute(QStringLiteral("BarType"), type); }
    QString expression() const { return attribute(u"Expression"); }
    void setExpression(const QString& e) { setAttribute(QStringLiteral("Expression"), e); }
    QString text() const { return attribute(u"Text", QStringLiteral("12345678")); }
    void setText(const QString& t) { setAttribute(QStringLiteral("Text"), t); }
    QString dataSetName() const { return attribute(u"DataSetName"); }
    QString dataField() const { return attribute(u"DataField"); }
    bool showText() const { return flag(u"ShowText", true); }
    bool calcCheckSum() const { return flag(u"CalcCheckSum", false); }
    double rotation() const { return number(u"Rotation", 0); }
    double zoom() const { return number(u"Zoom", 1); }
};

} // namespace varnelo::report
