/*
 * Sends form posts to the order-file service and puts the answers into data sets or text. The
 * requests all go through post(), which sets up a new HTTP client per call and throws on a status
 * outside 200 to 299, so its callers only handle bodies of successful answers. list() splits the
 * decoded body into lines and has OrderFileName take each name apart, while readItems() hands the
 * undecoded bytes to the record-set reader. defineList() has to create the fields before list()
 * can fill them.
 */
#include "src/integrations/orderfilesclient.h"

#include "platform/dataset/recordsetxmlreader.h"
#include "platform/net/httpclient.h"
#include "platform/net/neterror.h"
#include "platform/text/codepage.h"
#include "src/integrations/orderfilename.h"

#include <QStringDecoder>

namespace varnelo::integrations {

namespace {

// UTF-8, or code page 1252 when the bytes are no UTF-8.
QString bodyText(const QByteArray& body) {
    // Stateless makes a sequence cut off at the end of the body count as an error. One bad
    // sequence is enough for the whole body to be read as 1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works lazily: the assignment to a QString does the decoding, so hasError() may
    // only be asked after it.
    QString text = utf8(body);
    return utf8.hasError() ? text::CodePage::fromWindows1252(body) : text;
}

} // namespace

OrderFilesClient::OrderFilesClient(QString uploadUrl) : m_url(std::move(uploadUrl)) {}

QByteArray OrderFilesClient::post(const char* operation,
                                  const QList<std::pair<QByteArray, QByteArray>>& fields) {
    net::HttpClient http;
    http.setHttp10(true);
    http.setAccept("text/html, */*");
    http.setReadTimeoutMs(0);
    http.setConnectTimeoutMs(m_connectTimeoutMs);
    net::FormFields form;
    for (const auto& f : fields) {
        form << f;
    }
    // The slash is put in unconditionally, so the base URL is expected without one at its end.
    const QString url = m_url + u'/' + QString::fromLatin1(operation);
    net::HttpResponse r = http.postForm(url, form);
    if (r.status < 200 || r.status > 299) {
        const QString first = bodyText(r.body).section(u'\n', 0, 0).trimmed();
        throw net::NetError(
            net::NetError::Kind::Status,
            QStringLiteral("%1: HTTP %2 %3").arg(net::HttpClient::displayUrl(url)).arg(r.status).arg(first),
            QString::fromLatin1(operation), r.status);
    }
    return r.body;
}

void OrderFilesClient::defineList(dataset::TClientDataSet& list) {
    list.close();
    list.clearFields();
    list.addField(QStringLiteral("CODIGO"), dataset::ftInteger);
    list.addField(QStringLiteral("NOME"), dataset::ftString, 50);
    list.addField(QStringLiteral("DATA_HORA"), dataset::ftDateTime);
    list.addField(QStringLiteral("TOTAL_LOTE"), dataset::ftFloat)
        ->setDisplayFormat(QStringLiteral("#,###,###,##0.00"));
    list.addField(QStringLiteral("ARQUIVO"), dataset::ftString, 500);
    list.createDataSet();
}

void OrderFilesClient::list(const QString& centre, const dataset::TClientDataSet* sellers,
                            dataset::TClientDataSet& list, const std::function<void(int, int)>& progress) {
    // A destructor makes the closing (0, 0) call, so it also comes when the request or a name
    // fails. As it may run while an exception is passing, the callback must not throw there.
    struct Reset {
        const std::function<void(int, int)>& p;
        ~Reset() {
            if (p) {
                p(0, 0);
            }
        }
    } reset{progress};
    const QString body =
        bodyText(post("listaarquivos", {{"loja", centre.toLower().toUtf8()}, {"filtro", "*.xml"}}));
    QStringList lines = body.split(u'\n');
    // "a\r\nb\r\n" is split into "a\r", "b\r" and "", and ends as "a" and "b". An empty body ends
    // as no lines, but a blank line in the middle stays and makes parse() throw.
    for (QString& l : lines) {
        if (l.endsWith(u'\r')) {
            l.chop(1);
        }
    }
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast(); // the end of the last line, not a line of its own
    }
    // Emptied only after the request has succeeded, so a service that is down leaves the former
    // rows in place.
    list.emptyDataSet();
    if (progress) {
        progress(0, int(lines.size()));
    }
    int done = 0;
    for (const QString& line : lines) {
        if (progress) {
            progress(++done, int(lines.size()));
        }
        // Parsed before append(), so a bad name leaves no half-filled row behind.
        const OrderFileName f = OrderFileName::parse(line);
        QString name;
        if (sellers) {
            // Record numbers run from 1, and the first seller with the code wins.
            for (int r = 1; r <= sellers->recordCount(); ++r) {
                if (sellers->valueAt(r, sellers->fieldByName(QStringLiteral("CODIGO"))->index()).toInt() ==
                    f.seller) {
                    name = sellers->asStringAt(r, sellers->fieldByName(QStringLiteral("NOME"))->index());
                    break;
                }
            }
        }
        list.append();
        list.fieldByName(QStringLiteral("CODIGO"))->setAsInteger(f.seller);
        list.fieldByName(QStringLiteral("NOME"))->setAsString(name.left(50));
        list.fieldByName(QStringLiteral("DATA_HORA"))->setAsDateTime(f.created);
        list.fieldByName(QStringLiteral("TOTAL_LOTE"))->setAsFloat(f.total);
        list.fieldByName(QStringLiteral("ARQUIVO"))->setAsString(line);
        list.post();
    }
}

QString OrderFilesClient::importFile(const QString& listedPath) {
    return bodyText(post("importarxml", {{"arquivoxml", listedPath.toUtf8()}}));
}

void OrderFilesClient::readItems(const QString& storedPath, const QString& coddh,
                                 dataset::TClientDataSet& items, const text::RegionalSettings& settings) {
    const QByteArray body =
        post("lerxml", {{"arq", OrderFileName::itemsPath(storedPath, settings).toUtf8()}});
    dataset::RecordSetXmlReader::read(body, items);
    // Doubling the quotes keeps the value one literal: O'1 gives coddh = 'O''1'. The copy is
    // needed because replace() changes the string it is called on.
    items.setFilter(QStringLiteral("coddh = '%1'").arg(QString(coddh).replace(u'\'', QStringLiteral("''"))));
    items.setFiltered(true);
    items.first();
}

} // namespace varnelo::integrations
