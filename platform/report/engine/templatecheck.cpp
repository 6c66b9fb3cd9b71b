/*
 * Reads a report template without laying it out and gives messages about what will not print as
 * designed, such as broken expressions, datasets with no data and features left out. Report-wide
 * checks come first, then a walk over the component tree applies the checks that fit each
 * component's kind. A ReportError from parsing becomes a message in the same list, so one bad
 * expression does not hide the findings after it.
 */
#include "platform/report/engine/templatecheck.h"

#include "platform/report/expression/texttemplate.h"
#include "platform/report/template/barcodeview.h"
#include "platform/report/template/memoview.h"
#include "platform/report/template/report.h"
#include "platform/report/template/reportband.h"
#include "platform/report/template/reporterror.h"
#include "platform/report/template/reportpage.h"

#include <QRegularExpression>

namespace varnelo::report {

namespace {

QString label(const ReportComponent& c) {
    return c.name().isEmpty() ? c.className() : QStringLiteral("%1 %2").arg(c.className(), c.name());
}

// Class names whose components, and their direct children, the walk passes over without a finding.
// The comparison is exact and case-sensitive, so a component of kind Other outside these lists is
// reported as not interpreted.
bool isPlainList(const ReportComponent& c) {
    static const QStringList lists{"Datasets", "Variables", "Styles", "item", "Formats"};
    return lists.contains(c.className());
}

// Parses the text and drops the result; what counts is whether the parser throws a ReportError,
// which is added to out. With bracketed false the text is a bare expression and gets brackets so
// that the template parser reads it as one: A > 1 is parsed as [A > 1]. Blank text counts as an
// unset property and gives no finding.
void checkExpression(QStringList& out, const ReportComponent& c, const QString& what, const QString& text,
                     bool bracketed) {
    if (text.trimmed().isEmpty()) {
        return;
    }
    try {
        TextTemplate::parse(bracketed ? text : QStringLiteral("[") + text + QStringLiteral("]"));
    } catch (const ReportError& e) {
        out << QStringLiteral("%1: %2: %3").arg(label(c), what, e.message());
    }
}

} // namespace

QStringList TemplateCheck::findings(const Report& report) {
    QStringList out;
    QString script = report.scriptText();
    // Matches a script that is just an empty main block, in any letter case and spacing: Begin, a
    // line break and End. match, so they give no finding.
    static const QRegularExpression emptyScript(QStringLiteral("^\\s*begin\\s*end\\.\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (!script.trimmed().isEmpty() && !emptyScript.match(script).hasMatch()) {
        out << QStringLiteral(
                   "Script do relatório: não é executado (%1 linhas); as regras dele cabem ao programa")
                   .arg(script.count(u'\n') + 1);
    }
    if (const ReportComponent* styles = report.childByClass(u"Styles"); styles && styles->childCount() > 0) {
        out << QStringLiteral("Estilos do modelo: não aplicados; valem as propriedades de cada objeto");
    }
    for (const QString& d : report.duplicateNames()) {
        out << QStringLiteral("Nome '%1' usado por mais de um objeto").arg(d);
    }
    for (const QString& ds : report.dataSetNames()) {
        if (!report.dataSource(ds)) {
            out << QStringLiteral("Conjunto de dados '%1': nenhum dado ligado").arg(ds);
        }
    }
    // A stack stands in for recursion. Children are pushed in reverse, so the first child is
    // popped first and findings follow the template's own order: for a page holding bands A and B,
    // the page comes first, then A with its contents, then B.
    std::vector<const ReportComponent*> todo{&report};
    while (!todo.empty()) {
        const ReportComponent* c = todo.back();
        todo.pop_back();
        // Done before the kind is looked at, so the children of an uninterpreted component are
        // still checked although the loop moves on from the component itself.
        for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) {
            todo.push_back(it->get());
        }
        using K = ReportComponent::Kind;
        if (c->kind() == K::Other) {
            if (!isPlainList(*c) && !(c->parent() && isPlainList(*c->parent()))) {
                out << QStringLiteral("%1: não interpretado; guardado no modelo e não impresso")
                           .arg(label(*c));
            }
            continue;
        }
        for (const auto& a : c->attributes()) {
            if (a.name.startsWith(u"On") && !a.value.isEmpty() && c->kind() != K::Report) {
                out << QStringLiteral("%1: evento %2 (%3) do script não é executado")
                           .arg(label(*c), a.name, a.value);
            }
        }
        // A missing attribute is accepted; a finding needs one that is present and cannot be read
        // as a number.
        for (const char* geo : {"Left", "Top", "Width", "Height"}) {
            QString n = QLatin1String(geo);
            double v = 0;
            if (c->hasAttribute(n) && !c->tryNumber(n, v)) {
                out << QStringLiteral("%1: %2 não é um número ('%3')").arg(label(*c), n, c->attribute(n));
            }
        }
        switch (c->kind()) {
        case K::Memo: {
            const auto& m = static_cast<const MemoView&>(*c);
            if (m.allowExpressions()) {
                try {
                    // A memo carries its own delimiters, so its text is parsed with those instead
                    // of going through checkExpression.
                    TextTemplate::parse(m.plainText(), m.openDelimiter(), m.closeDelimiter());
                } catch (const ReportError& e) {
                    out << QStringLiteral("%1: %2").arg(label(*c), e.message());
                }
            }
            checkExpression(out, *c, QStringLiteral("destaque"), m.highlightCondition(), false);
            if (m.flag(u"AllowHTMLTags", false)) {
                out << QStringLiteral("%1: formatação HTML do texto é deixada de lado (sai só o texto)")
                           .arg(label(*c));
            }
            break;
        }
        case K::BarCode: {
            const auto& b = static_cast<const BarCodeView&>(*c);
            static const QStringList known{
                "bcCode128A",    "bcCode128B",    "bcCode128C",    "bcCode128",
                "bcCodeEAN128A", "bcCodeEAN128B", "bcCodeEAN128C", "bcCode_2_5_interleaved",
                "bcCodeEAN13",   "bcCodeEAN8",    "bcCode39",      "bcCode39Extended"};
            if (!known.contains(b.barType())) {
                out << QStringLiteral("%1: tipo de código de barras %2 impresso como Code 128")
                           .arg(label(*c), b.barType());
            }
            checkExpression(out, *c, QStringLiteral("expressão"), b.expression(), false);
            break;
        }
        case K::Band: {
            const auto& b = static_cast<const ReportBand&>(*c);
            checkExpression(out, *c, QStringLiteral("condição"), b.condition(), false);
            checkExpression(out, *c, QStringLiteral("filtro"), b.filter(), false);
            // Either a dataset name or a row count is enough here, so the finding needs both to be
            // missing.
            if (b.isDataBand() && b.dataSetName().isEmpty() && b.rowCount() == 0) {
                out << QStringLiteral("%1: banda de dados sem conjunto de dados nem linhas").arg(label(*c));
            }
            if (!b.childName().isEmpty() && !report.findBand(b.childName())) {
                out << QStringLiteral("%1: banda filha '%2' não existe").arg(label(*c), b.childName());
            }
            if (b.integer(u"Columns", 0) > 1) {
                out << QStringLiteral("%1: colunas de banda são impressas numa coluna").arg(label(*c));
            }
            for (const char* flag :
                 {"AllowSplit", "KeepHeader", "KeepFooter", "FooterAfterEach", "KeepChild"}) {
                if (b.flag(QString::fromLatin1(flag), false)) {
                    out << QStringLiteral("%1: %2 não é feito (a banda vai inteira para a página seguinte)")
                               .arg(label(*c), QLatin1String(flag));
                }
            }
            break;
        }
        case K::Page: {
            const auto& p = static_cast<const ReportPage&>(*c);
            if (p.integer(u"Columns", 0) > 1) {
                out << QStringLiteral("%1: colunas de página são impressas numa coluna").arg(label(*c));
            }
            if (!p.attribute(u"DataSetName").isEmpty()) {
                out << QStringLiteral("%1: página repetida por registro não é feita").arg(label(*c));
            }
            // Group and data bands that belong to no data band below them.
            std::vector<ReportBand*> ordered;
            for (ReportBand* b : p.bands()) {
                using BK = ReportBand::BandKind;
                if (b->isDataBand() || b->bandKind() == BK::GroupHeader || b->bandKind() == BK::GroupFooter ||
                    b->bandKind() == BK::Header || b->bandKind() == BK::Footer) {
                    ordered.push_back(b);
                }
            }
            // Vertical position decides which data band lies below a header, so the bands are
            // sorted by top; the stable sort keeps bands with equal tops in the order bands()
            // gave.
            std::stable_sort(ordered.begin(), ordered.end(),
                             [](const ReportBand* a, const ReportBand* b) { return a->top() < b->top(); });
            // The scan runs from the lowest band up, and the flag stays set from the first data
            // band met. With a header at 0, a data band at 20 and a group header at 40, the group
            // header is met first and reported, the data band sets the flag, and the header at 0
            // passes.
            bool dataBelow = false;
            for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
                if ((*it)->isDataBand()) {
                    dataBelow = true;
                } else if (((*it)->bandKind() == ReportBand::BandKind::GroupHeader ||
                            (*it)->bandKind() == ReportBand::BandKind::Header) &&
                           !dataBelow) {
                    out << QStringLiteral("%1: não pertence a nenhuma banda de dados").arg(label(**it));
                }
            }
            break;
        }
        default:
            break;
        }
    }
    return out;
}

} // namespace varnelo::report
