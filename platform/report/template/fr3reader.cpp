/*
 * Turns template bytes into a component tree in three stages: the input is rewritten as valid
 * UTF-8, pugixml parses it, and a loop with its own stack creates one component per element.
 * Reading from a file adds the opening, an early size check and the file name used in messages,
 * then joins the same path. A ReportError thrown midway releases the unfinished tree through its
 * unique_ptr.
 */
#include "platform/report/template/fr3reader.h"

#include "platform/report/template/report.h"
#include "platform/report/template/reporterror.h"
#include "platform/text/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstring>
#include <pugixml.hpp>

namespace varnelo::report {

namespace {

// Length of the valid UTF-8 sequence at p (1..4), or 0 when the bytes there are not one.
int utf8Length(const uchar* p, qsizetype left) {
    uchar c = p[0];
    if (c < 0x80) {
        return 1;
    }
    int n = 0;
    char32_t cp = 0;
    // The high bits of the lead byte give the length, the rest start the code point. For C3 A9: n
    // = 2 and cp = 3, then (3 << 6) | 0x29 = 0xE9.
    if ((c & 0xE0) == 0xC0) {
        n = 2, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07;
    } else {
        // A continuation byte in lead position (0x80 to 0xBF) or anything from 0xF8 up cannot
        // start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the input; testing this before the loop keeps p[i] inside
    // the buffer.
    if (left < n) {
        return 0;
    }
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}

// UTF-8 to text keeping a leading U+FEFF: a value may begin with one, and dropping it would
// change the value between a load and the next.
QString decode(const char* utf8) {
    QStringDecoder d(QStringDecoder::Utf8,
                     QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return d(QByteArrayView(utf8, qsizetype(std::strlen(utf8))));
}

int lineOf(const QByteArray& buffer, qsizetype offset) {
    offset = std::clamp<qsizetype>(offset, 0, buffer.size());
    return int(std::count(buffer.constBegin(), buffer.constBegin() + offset, '\n')) + 1;
}

QString label(const QString& sourceName) {
    return sourceName.isEmpty() ? QStringLiteral("Modelo de relatório")
                                : QStringLiteral("Modelo '%1'").arg(sourceName);
}

} // namespace

QByteArray Fr3Reader::repairEncoding(const QByteArray& bytes, qsizetype* repaired) {
    qsizetype start = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        start = 3;
    }
    // The declaration is searched for first, so a stray '<' in leading junk is not taken for the
    // start. Without a declaration the first '<' serves; with neither, nothing more is skipped.
    qsizetype decl = bytes.indexOf("<?xml", start);
    if (decl < 0) {
        decl = bytes.indexOf('<', start);
    }
    if (decl > start) {
        start = decl;
    }
    QByteArray out;
    out.reserve(bytes.size() - start + 64);
    qsizetype count = 0;
    const uchar* p = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype i = start; i < bytes.size();) {
        int n = utf8Length(p + i, bytes.size() - i);
        if (n > 0) {
            out.append(bytes.constData() + i, n);
            i += n;
            continue;
        }
        // Only this one byte is converted, and the next is tested afresh. In E7 61 the E7
        // announces three bytes but 61 is no continuation, so E7 becomes C3 A7 and 61 is then
        // copied as ASCII.
        char b = bytes[i];
        out.append(text::CodePage::fromWindows1252(QByteArrayView(&b, 1)).toUtf8());
        ++count;
        ++i;
    }
    if (repaired) {
        *repaired = count;
    }
    return out;
}

std::unique_ptr<Report> Fr3Reader::read(const QByteArray& bytes, const QString& sourceName,
                                        const Limits& limits) {
    const QString what = label(sourceName);
    // Tested before repairEncoding, which builds a second buffer and can make the text longer than
    // the input.
    if (bytes.size() > limits.maxBytes) {
        throw ReportError(
            QStringLiteral("%1: arquivo grande demais (%2 bytes)").arg(what, QString::number(bytes.size())));
    }
    QByteArray buffer = repairEncoding(bytes);
    if (buffer.trimmed().isEmpty()) {
        throw ReportError(QStringLiteral("%1: arquivo vazio").arg(what));
    }
    pugi::xml_document doc;
    // Raw white space inside attribute values is kept as written (the files write tabs raw).
    unsigned flags = pugi::parse_default & ~pugi::parse_wconv_attribute & ~pugi::parse_eol;
    // load_buffer parses its own copy, so `buffer` stays intact and error offsets can still be
    // turned into lines. The encoding is named because the repair has already settled it.
    pugi::xml_parse_result res =
        doc.load_buffer(buffer.constData(), size_t(buffer.size()), flags, pugi::encoding_utf8);
    if (!res) {
        throw ReportError(QStringLiteral("%1: XML inválido na linha %2: %3")
                              .arg(what, QString::number(lineOf(buffer, qsizetype(res.offset))),
                                   QString::fromUtf8(res.description())));
    }
    pugi::xml_node root = doc.document_element();
    QString rootName = QString::fromUtf8(root.name());
    // Tested ahead of the general root check, so the message can name the parent template.
    if (rootName == u"inherited") {
        throw ReportError(QStringLiteral("%1: modelos herdados de outro modelo não são suportados (%2)")
                              .arg(what, QString::fromUtf8(root.attribute("ParentReport").value())));
    }
    if (rootName != u"TfrxReport") {
        throw ReportError(
            QStringLiteral("%1: não é um modelo de relatório (elemento raiz '%2')").arg(what, rootName));
    }

    auto report = std::make_unique<Report>();
    // One element still to be read: its XML node, the component already created for it, and its
    // nesting level, 0 for the root. The node is only a handle into `doc`, which must outlive the
    // loop.
    struct Item {
        pugi::xml_node node;
        ReportComponent* target;
        int depth;
    };
    std::vector<Item> todo{{root, report.get(), 0}};
    int elements = 0;
    while (!todo.empty()) {
        Item it = todo.back();
        todo.pop_back();
        // Counted as elements are taken off the stack, the root included: with a limit of 500000,
        // the 500001st throws.
        if (++elements > limits.maxElements) {
            throw ReportError(QStringLiteral("%1: elementos demais (mais de %2)")
                                  .arg(what, QString::number(limits.maxElements)));
        }
        for (pugi::xml_attribute a : it.node.attributes()) {
            QString name = decode(a.name());
            if (it.target->hasAttribute(name)) {
                continue; // a repeated attribute: the first one counts
            }
            it.target->setAttribute(name, decode(a.value()));
        }
        QString content;
        std::vector<pugi::xml_node> elems;
        // Text and CDATA pieces are joined in document order, even when child elements stand
        // between them.
        for (pugi::xml_node c : it.node.children()) {
            if (c.type() == pugi::node_element) {
                elems.push_back(c);
            } else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                content += decode(c.value());
            }
        }
        // Text between tags is rare in templates; its surrounding blanks are layout, not content.
        content = content.trimmed();
        if (!content.isEmpty()) {
            it.target->setContent(content);
        }
        // Checked before any child is created. With maxDepth 64 an element at level 64 may hold
        // text but no elements; the line reported is that of its first child.
        if (!elems.empty() && it.depth + 1 > limits.maxDepth) {
            QString obj = it.target->name().isEmpty() ? it.target->className() : it.target->name();
            throw ReportError(
                QStringLiteral("%1: '%2' aninha elementos em mais de %3 níveis (linha %4)")
                    .arg(what, obj, QString::number(limits.maxDepth),
                         QString::number(lineOf(buffer, qsizetype(elems.front().offset_debug())))));
        }
        std::vector<Item> next;
        for (pugi::xml_node c : elems) {
            ReportComponent* child = it.target->addChild(ReportComponent::create(decode(c.name())));
            next.push_back({c, child, it.depth + 1});
        }
        // Pushed in reverse because the stack gives back the last entry first: for children A and
        // B, A and everything below it are read before B. The children were already attached in
        // document order above.
        for (auto r = next.rbegin(); r != next.rend(); ++r) {
            todo.push_back(*r);
        }
    }
    return report;
}

std::unique_ptr<Report> Fr3Reader::readFile(const QString& path, const Limits& limits) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw ReportError(
            QStringLiteral("Não foi possível abrir o modelo '%1': %2").arg(path, f.errorString()));
    }
    // Refuses an oversized file before it is loaded into memory; read() repeats the test on the
    // bytes it gets.
    if (f.size() > limits.maxBytes) {
        throw ReportError(QStringLiteral("Modelo '%1': arquivo grande demais (%2 bytes)")
                              .arg(path, QString::number(f.size())));
    }
    return read(f.readAll(), QFileInfo(path).fileName(), limits);
}

} // namespace varnelo::report
