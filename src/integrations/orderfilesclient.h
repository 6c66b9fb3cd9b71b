#pragma once
// The module's side of the order-file web service: the waiting-file list of a centre, the import
// of one file and the items of an imported order. Each operation is an HTTP/1.0 form post to
// UploadUrl + "/" + its name, accepting "text/html, */*", without a read time-out (an import may
// take long) but with a connect time-out, so a service that is down answers quickly.
//
// Ownership: refers to nothing; not thread-safe (one client per thread).
// Errors: net::NetError for network failures and an HTTP status that is no success (the message
// names the operation and the body's first line); text::ConversionError for a listed name whose
// positions hold no number or no moment (the rows appended before it stay);
// dataset::DataSetError for an items answer that is no record set.

#include "platform/dataset/tclientdataset.h"
#include "platform/text/regionalsettings.h"

#include <QString>
#include <functional>

namespace varnelo::integrations {

class OrderFilesClient {
public:
    explicit OrderFilesClient(QString uploadUrl);

    void setConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }

    // The fields CODIGO, NOME, DATA_HORA, TOTAL_LOTE and ARQUIVO of the waiting-file list.
    static void defineList(dataset::TClientDataSet& list);

    // Empties `list` (defined by defineList) and fills it with the centre's waiting files; a
    // seller's NOME comes from `sellers` (CODIGO, NOME), empty for a code it lacks. `progress`
    // hears (0, lines) first, then (i, lines) after each line, and (0, 0) at the end whatever
    // happens.
    void list(const QString& centre, const dataset::TClientDataSet* sellers, dataset::TClientDataSet& list,
              const std::function<void(int done, int total)>& progress = {});
    // The service's answer, as it is.
    QString importFile(const QString& listedPath);
    // The items of an imported order: the record set read from its items file, filtered on coddh.
    void readItems(const QString& storedPath, const QString& coddh, dataset::TClientDataSet& items,
                   const text::RegionalSettings& settings = {});

private:
    QByteArray post(const char* operation, const QList<std::pair<QByteArray, QByteArray>>& fields);

    QString m_url;
    int m_connectTimeoutMs = 15000;
};

} // namespace varnelo::integrations
