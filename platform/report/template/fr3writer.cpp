/*
 * Serializes a component tree to XML with an explicit stack, so deep nesting uses heap rather than
 * call stack. A component with children goes back on the stack as a closing entry beneath them,
 * which brings its end tag out after the last child. The text is gathered in one string and
 * converted to UTF-8 at the end, and the file variant stores that result through QSaveFile.
 */
#include "platform/report/template/fr3writer.h"

#include "platform/report/template/reportcomponent.h"
#include "platform/report/template/reporterror.h"

#include <QSaveFile>

namespace varnelo::report {

namespace {

// Line ends in a value are written as references 13 and 10, because XML parsers may turn raw ones
// in attributes into spaces. A tab stays raw. Characters beyond the BMP pass through as their two
// surrogate halves, unchanged.
void appendEscaped(QString& out, const QString& value) {
    for (QChar c : value) {
        ushort u = c.unicode();
        if (u == '<' || u == '>' || u == '"' || u == '&' || (u < 0x20 && u != '\t')) {
            out += QStringLiteral("&#%1;").arg(u);
        } else {
            out += c;
        }
    }
}

bool isTextAttribute(const ReportComponent& c, const QString& name) {
    return c.kind() == ReportComponent::Kind::Memo && (name == u"Text" || name == u"Memo.Text");
}

} // namespace

QByteArray Fr3Writer::write(const ReportComponent& root) {
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n");
    // (component, depth, closing): a closing entry writes the end tag of an element with children.
    struct Item {
        const ReportComponent* c;
        int depth;
        bool closing;
    };
    std::vector<Item> todo{{&root, 0, false}};
    while (!todo.empty()) {
        Item it = todo.back();
        todo.pop_back();
        QString indent(it.depth * 2, u' ');
        if (it.closing) {
            out += indent + QStringLiteral("</") + it.c->className() + QStringLiteral(">\r\n");
            continue;
        }
        out += indent + u'<' + it.c->className();
        auto writeAttr = [&](const ReportComponent::Attribute& a) {
            out += QLatin1Char(' ') + a.name + QStringLiteral("=\"");
            appendEscaped(out, a.value);
            out += u'"';
        };
        const auto& attrs = it.c->attributes();
        // Three passes whose conditions exclude one another, so an attribute is written in exactly
        // one of them and keeps its stored order within its group.
        for (const auto& a : attrs) {
            if (a.name == u"Name") {
                writeAttr(a);
            }
        }
        for (const auto& a : attrs) {
            if (a.name != u"Name" && !isTextAttribute(*it.c, a.name)) {
                writeAttr(a);
            }
        }
        for (const auto& a : attrs) {
            if (a.name != u"Name" && isTextAttribute(*it.c, a.name)) {
                writeAttr(a);
            }
        }
        if (it.c->children().empty() && it.c->content().isEmpty()) {
            out += QStringLiteral("/>\r\n");
            continue;
        }
        out += u'>';
        if (!it.c->content().isEmpty()) {
            appendEscaped(out, it.c->content());
        }
        // An element with text but no children closes on the same line, so no layout blanks are
        // added to its content.
        if (it.c->children().empty()) {
            out += QStringLiteral("</") + it.c->className() + QStringLiteral(">\r\n");
            continue;
        }
        out += QStringLiteral("\r\n");
        // The closing entry goes in first and the children in reverse. For children A and B the
        // stack holds closing, B, A from the bottom, so they come off as A, B, end tag.
        todo.push_back({it.c, it.depth, true});
        for (auto r = it.c->children().rbegin(); r != it.c->children().rend(); ++r) {
            todo.push_back({r->get(), it.depth + 1, false});
        }
    }
    return out.toUtf8();
}

void Fr3Writer::writeFile(const ReportComponent& root, const QString& path) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        throw ReportError(
            QStringLiteral("Não foi possível gravar o modelo '%1': %2").arg(path, f.errorString()));
    }
    QByteArray data = write(root);
    // A short write counts as a failure too. Leaving without a successful commit discards the
    // temporary file.
    if (f.write(data) != data.size() || !f.commit()) {
        throw ReportError(
            QStringLiteral("Não foi possível gravar o modelo '%1': %2").arg(path, f.errorString()));
    }
}

} // namespace varnelo::report
