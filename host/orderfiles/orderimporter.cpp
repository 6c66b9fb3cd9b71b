/*
 * Imports one waiting order file into its centre's database and files it away. import() resolves
 * the listed path, parses the XML, writes an items file into a month and seller folder, inserts
 * the order in one transaction and finally moves the source next to the items file. That order
 * matters: parsing comes before anything is written, and the move comes only after the commit, so
 * a file leaves the waiting folder only once its order is stored. A mutex lets one import run at a
 * time, and refusals travel as Error with a message for the caller.
 */
#include "host/orderfiles/orderimporter.h"

#include "platform/core/error.h"
#include "platform/firebird/attachment.h"
#include "platform/firebird/databaseerror.h"
#include "platform/firebird/statement.h"
#include "platform/firebird/transaction.h"
#include "platform/text/regionalsettings.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <pugixml.hpp>

namespace varnelo::orderfiles {

namespace {

[[noreturn]] void fail(const QString& what) {
    throw Error(what);
}

// With neither separator both searches give -1, so mid(0) returns the whole text. For
// "veldra\PED1.xml" the cut is 6 and the name starts at 7.
QString fileName(const QString& path) {
    qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char(':')));
    return path.mid(cut + 1);
}

// Values stay as the text the file holds. The items file and the SQL parameters therefore get the
// same characters, with no rounding of prices on the way.
struct Line {
    QString sequence, code, reference, name, maker, kind, colour, payment, quantity, price, original;
};

// parseOrder() hands this out with at least one line; optional attributes that were absent are
// empty strings.
struct Order {
    QString coddh, client, seller, date, kind, clientKind, terms, total, note;
    std::vector<Line> lines;
};

// Only absence counts as an error: a required attribute that is present but empty passes. An
// absent optional one gives an empty string, because pugixml returns "" as the value of a null
// attribute.
QString attr(pugi::xml_node n, const char* name, bool required, const QString& what) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a && required) {
        fail(QStringLiteral("Arquivo de pedido sem '%1' em %2").arg(QString::fromLatin1(name), what));
    }
    return QString::fromUtf8(a.value());
}

Order parseOrder(const QByteArray& bytes) {
    pugi::xml_document doc;
    // parse_doctype is not part of parse_default. Without it pugixml would skip a DOCTYPE silently
    // and the check below would find nothing to refuse.
    pugi::xml_parse_result res = doc.load_buffer(bytes.constData(), std::size_t(bytes.size()),
                                                 pugi::parse_default | pugi::parse_doctype);
    if (!res) {
        fail(QStringLiteral("Arquivo de pedido inválido: %1 (byte %2)")
                 .arg(QString::fromUtf8(res.description()))
                 .arg(res.offset));
    }
    for (pugi::xml_node n : doc.children()) {
        if (n.type() == pugi::node_doctype) {
            fail(QStringLiteral("Arquivo de pedido inválido: declarações DTD não são aceitas"));
        }
    }
    pugi::xml_node p = doc.child("pedido");
    if (!p) {
        fail(QStringLiteral("Arquivo de pedido inválido: falta o elemento 'pedido'"));
    }
    const QString head = QStringLiteral("'pedido'");
    Order o;
    o.coddh = attr(p, "coddh", true, head);
    o.client = attr(p, "cliente", true, head);
    o.seller = attr(p, "vendedor", true, head);
    o.date = attr(p, "data", true, head);
    o.kind = attr(p, "tipo", false, head);
    o.clientKind = attr(p, "tipo_cliente", false, head);
    o.terms = attr(p, "pgto", false, head);
    o.total = attr(p, "total", true, head);
    o.note = attr(p, "obs", false, head);
    int i = 0;
    for (pugi::xml_node it : p.children("item")) {
        // Items are counted from 1 in messages, by their place in the file and not by their
        // "sequencia" value.
        const QString at = QStringLiteral("item %1").arg(++i);
        Line l;
        l.sequence = attr(it, "sequencia", true, at);
        l.code = attr(it, "codigo", true, at);
        l.reference = attr(it, "referencia", false, at);
        l.name = attr(it, "nome", false, at);
        l.maker = attr(it, "fabricante", false, at);
        l.kind = attr(it, "tipo", false, at);
        l.colour = attr(it, "cor", false, at);
        l.payment = attr(it, "tipo_pagamento", true, at);
        l.quantity = attr(it, "quantidade", true, at);
        l.price = attr(it, "valor_unitario", true, at);
        l.original = attr(it, "valor_original", false, at);
        o.lines.push_back(l);
    }
    // Keeps an order without products from being stored, and the items file from being written
    // without rows.
    if (o.lines.empty()) {
        fail(QStringLiteral("Arquivo de pedido sem itens"));
    }
    return o;
}

// Makes an absent optional attribute an SQL NULL instead of an empty string.
QVariant orNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Escapes text for an attribute value in either kind of quotes. Line feeds, carriage returns and
// tabs become character references because an XML parser would otherwise normalise them to spaces.
// Working byte by byte is fine for UTF-8: the bytes of a multi-byte character are all above 127
// and match none of the cases.
QByteArray escaped(const QString& s) {
    QByteArray out;
    for (char c : s.toUtf8()) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            out += "&#xA;";
            break;
        case '\r':
            out += "&#xD;";
            break;
        case '\t':
            out += "&#x9;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The order's items as a rowset XML record set, the columns the office reads back.
QByteArray itemsXml(const Order& o) {
    struct Col {
        const char* name;
        const char* type;
    };
    // The position of a column is its link to the data: the values array below must keep the same
    // order and the same eight entries.
    const Col cols[] = {{"coddh", "dt:type='string' rs:dbtype='str' dt:maxLength='30'"},
                        {"SEG07.CODIGO", "dt:type='int' dt:maxLength='4' rs:precision='10'"},
                        {"NOME", "dt:type='string' rs:dbtype='str' dt:maxLength='40'"},
                        {"FABRICANTE", "dt:type='string' rs:dbtype='str' dt:maxLength='30'"},
                        {"TIPO", "dt:type='string' rs:dbtype='str' dt:maxLength='30'"},
                        {"COR", "dt:type='string' rs:dbtype='str' dt:maxLength='3'"},
                        {"QUANTIDADE", "dt:type='int' dt:maxLength='4' rs:precision='10'"},
                        {"VALOR_UNITARIO", "dt:type='float' dt:maxLength='8' rs:precision='15'"}};
    QByteArray x = "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
                   "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
                   "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
                   "\txmlns:z='#RowsetSchema'>\n"
                   "<s:Schema id='RowsetSchema'>\n"
                   "\t<s:ElementType name='row' content='eltOnly'>\n";
    int n = 0;
    // rs:number counts from 1, so the increment comes before the number is written.
    for (const Col& c : cols) {
        x += "\t\t<s:AttributeType name='" + QByteArray(c.name) + "' rs:number='" + QByteArray::number(++n) +
             "' rs:nullable='true' rs:writeunknown='true'>\n\t\t\t<s:datatype " + c.type +
             "/>\n\t\t</s:AttributeType>\n";
    }
    x += "\t\t<s:extends type='rs:rowbase'/>\n\t</s:ElementType>\n</s:Schema>\n<rs:data>\n";
    for (const Line& l : o.lines) {
        const QString values[] = {o.coddh, l.code, l.name, l.maker, l.kind, l.colour, l.quantity, l.price};
        x += "\t<z:row";
        for (int i = 0; i < 8; ++i) {
            // An empty value is left out of the row altogether, which a rowset reader takes as
            // null; the schema above marks the columns nullable.
            if (!values[i].isEmpty()) {
                x += " " + QByteArray(cols[i].name) + "='" + escaped(values[i]) + "'";
            }
        }
        x += "/>\n";
    }
    x += "</rs:data>\n</xml>\n";
    return x;
}

// Parameters are bound by position from 0, so the list must follow the order of the question marks
// in the statement.
void exec(firebird::Transaction& tr, const QString& sql, const QVariantList& params) {
    firebird::Statement st(tr, sql);
    for (int i = 0; i < params.size(); ++i) {
        st.setParameter(i, params[i]);
    }
    st.execute();
}

// Returns the first column of the first row, or a null QVariant when there is no row, which
// toInt() turns into 0.
QVariant scalar(firebird::Transaction& tr, const QString& sql, const QVariantList& params) {
    firebird::Statement st(tr, sql);
    for (int i = 0; i < params.size(); ++i) {
        st.setParameter(i, params[i]);
    }
    st.openCursor();
    QVariant v = st.fetch() ? st.value(0) : QVariant();
    st.closeCursor();
    return v;
}

} // namespace

OrderImporter::OrderImporter(const OrderFolder& folder, QHash<QString, CentreDatabase> centres)
    : m_folder(folder), m_centres(std::move(centres)) {}

// Derives the items file's listed path from the order file's name. "veldra\PED001220240315.xml"
// gives seller 0012 and the date 2024-03-15, so the result is "veldra\", the short name of March,
// "-2024\0012\PED001220240315.ixml". The folders come from the name alone; the date inside the XML
// plays no part.
QString OrderImporter::itemsPath(const QString& listedPath) {
    const QString f = fileName(listedPath);
    static const QRegularExpression positions(QStringLiteral("^.{3}(\\d{4})(\\d{4})(\\d{2})(\\d{2})"));
    const QRegularExpressionMatch m = positions.match(f);
    // A name whose digits form no real date, such as 20240230, gives an invalid QDate and fails
    // just like a name that does not match.
    const QDate day =
        m.hasMatch() ? QDate(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()) : QDate();
    if (!day.isValid()) {
        fail(QStringLiteral("Nome de arquivo '%1' sem vendedor e data nas posições 4 a 15").arg(f));
    }
    const text::RegionalSettings brazil;
    // The name list is indexed from 0, so March (3) reads entry 2.
    const QString month =
        brazil.shortMonthNames[std::size_t(day.month() - 1)] + QLatin1Char('-') + m.captured(2);
    QString base = f;
    // Only the last extension goes; a name without a dot is kept whole.
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        base.truncate(dot);
    }
    return listedPath.left(listedPath.size() - f.size()) + month + QLatin1Char('\\') + m.captured(1) +
           QLatin1Char('\\') + base + QStringLiteral(".ixml");
}

QString OrderImporter::import(const QString& listedPath) {
    // Held for the whole import. The duplicate check and the next order number are both read first
    // and acted on later, so two requests running side by side could otherwise pick the same
    // number.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (listedPath.isEmpty()) {
        fail(QStringLiteral("Nenhum arquivo informado"));
    }
    const QString source = m_folder.resolve(listedPath);
    // The centre is the text before the first backslash and has to match a key exactly, including
    // case. One backslash means the file lies directly in the centre's folder: an imported file,
    // such as "veldra\month\0012\x.xml", has three and is refused. A path written with "/" gets
    // through resolve() but has no backslash, so it is refused here too.
    const QString centre = listedPath.section(QLatin1Char('\\'), 0, 0);
    if (!m_centres.contains(centre) || listedPath.count(QLatin1Char('\\')) != 1) {
        fail(QStringLiteral("'%1' não é um arquivo à espera de uma loja conhecida").arg(listedPath));
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("Arquivo '%1' não encontrado").arg(listedPath));
    }
    // Checked before readAll(), which would load the whole file into memory.
    if (in.size() > kMaxOrderBytes) {
        fail(QStringLiteral("Arquivo '%1' maior que %2 bytes").arg(listedPath).arg(kMaxOrderBytes));
    }
    const Order order = parseOrder(in.readAll());
    in.close();

    const QString items = itemsPath(listedPath);
    const QString itemsFile = m_folder.resolve(items);
    // Cuts the five characters of ".ixml", so the order file ends up beside its items file under
    // the same base name.
    const QString movedXml = m_folder.resolve(items.left(items.size() - 5) + QStringLiteral(".xml"));
    // The result is not needed here: if the folder is missing, opening the items file below fails
    // and reports it.
    QDir().mkpath(QFileInfo(itemsFile).path());
    {
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
        // leaves no half-written items file under the final name.
        QSaveFile out(itemsFile);
        const QByteArray x = itemsXml(order);
        if (!out.open(QIODevice::WriteOnly) || out.write(x) != x.size() || !out.commit()) {
            fail(QStringLiteral("Não foi possível gravar '%1'").arg(items));
        }
    }
    int pedido = 0;
    try {
        const CentreDatabase& c = m_centres[centre];
        firebird::Attachment db;
        firebird::AttachOptions options;
        // True for a database given as an absolute local path, such as "/db/v.fdb"; false for one
        // that starts with a host name.
        options.embeddedOnly = c.database.startsWith(QLatin1Char('/'));
        db.attach(c.database, c.user, c.password, options);
        firebird::Transaction tr(db);
        tr.start();
        // coddh identifies the order across imports, so the same order under another file name is
        // refused as well.
        if (scalar(tr, QStringLiteral("select count(*) from pedidos_palm where coddh = ?"), {order.coddh})
                .toInt() > 0) {
            fail(QStringLiteral("O pedido %1 já foi importado").arg(order.coddh));
        }
        // The next number must be free in both tables. With highest numbers 120 and 118 the result
        // is 121; coalesce makes an empty table count as 0, so the very first order gets 1.
        pedido = scalar(tr,
                        QStringLiteral(
                            "select max(p) from (select coalesce(max(pedido), 0) as p from pedidos_mestre "
                            "union all select coalesce(max(pedido), 0) from pedidos_palm)"),
                        {})
                     .toInt() +
                 1;
        // Parsed before the first insert. An invalid date throws inside the try block, so the
        // items file is removed again and no commit is reached.
        const QDate date = QDate::fromString(order.date, Qt::ISODate);
        if (!date.isValid()) {
            fail(QStringLiteral("Data '%1' do pedido inválida").arg(order.date));
        }
        exec(tr,
             QStringLiteral(
                 "insert into pedidos_mestre (pedido, data, coddh, cod_cliente, cod_vendedor, total, status, "
                 "baixado, tipo_pedido) values (?, ?, ?, ?, ?, ?, 'DIGITADO', 'NÃO', ?)"),
             {pedido, date, order.coddh, order.client, order.seller, order.total, orNull(order.kind)});
        // An item without a reference stores its code there, and one without an original price
        // stores the unit price. The payment terms come from the order's head and are repeated on
        // each item.
        for (const Line& l : order.lines) {
            exec(tr,
                 QStringLiteral(
                     "insert into pedidos_produtos (cod_pedido, sequencia, codigo, codigo_referencia, nome, "
                     "fabricante, tipo, cor, tipo_pagamento, quantidade, valor_unitario, valor_original, "
                     "pgto) "
                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {pedido, l.sequence, l.code, orNull(l.reference.isEmpty() ? l.code : l.reference),
                  orNull(l.name), orNull(l.maker), orNull(l.kind), orNull(l.colour), l.payment, l.quantity,
                  l.price, orNull(l.original.isEmpty() ? l.price : l.original), orNull(order.terms)});
        }
        // Stores the path as it was listed, so it names the waiting place and not the folder the
        // file moves to below. The centre goes in upper case, although the folder and the key are
        // compared as sent.
        exec(
            tr,
            QStringLiteral("insert into pedidos_palm (pedido, coddh, codigo_cliente, data, status, lancado, "
                           "tipo_pedido, "
                           "tipo_cliente, codigo_vendedor, pgto, total, obs, cd, arquivo_xml, lote_completo) "
                           "values (?, ?, ?, ?, 'APTO', 'NÃO', ?, ?, ?, ?, ?, ?, ?, ?, 'SIM')"),
            {pedido, order.coddh, order.client, date, orNull(order.kind), orNull(order.clientKind),
             order.seller, orNull(order.terms), order.total, orNull(order.note), centre.toUpper(),
             listedPath});
        tr.commit();
    } catch (const Error&) {
        QFile::remove(itemsFile);
        throw;
    }
    // The order is already committed here, so a failed move cannot undo it. The message carries
    // the new number to tell the caller that the import itself went through.
    if (!QFile::rename(source, movedXml)) {
        fail(QStringLiteral("Pedido %1 importado, mas '%2' não pôde ser movido").arg(pedido).arg(listedPath));
    }
    return QStringLiteral("Pedido %1 importado (%2, %3 itens)")
        .arg(pedido)
        .arg(order.coddh)
        .arg(order.lines.size());
}

} // namespace varnelo::orderfiles
