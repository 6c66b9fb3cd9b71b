#pragma once
// BoletoReportData: the titles of a BoletoSet as the three datasets a boleto template binds —
// "Banco" (one row: the bank and its logo), "Cedente" (one row: the beneficiary) and "Titulo"
// (one row per title, in list order, with the nosso número as the slip shows it, the bar code as
// digits and as Interleaved 2 of 5 modules, and the printed digitable line). It owns the datasets; build it,
// hand the datasets to the report engine, keep it alive while the report runs.
//
// The constructor throws BoletoError when the set cannot print (no bank, missing account data,
// an empty list, a title the bank refuses): nothing is half filled.

#include "platform/boleto/boletoset.h"
#include "platform/dataset/tclientdataset.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace varnelo::boleto {

class BoletoReportData {
public:
    // `logoFolder` holds the bank logos named by bank number ("341.png", ".bmp" or ".jpg"); the
    // "Logo" field is the path of the first that exists, empty when none does.
    BoletoReportData(const BoletoSet& set, const QString& logoFolder);
    ~BoletoReportData();
    BoletoReportData(const BoletoReportData&) = delete;
    BoletoReportData& operator=(const BoletoReportData&) = delete;

    dataset::TClientDataSet& banco() { return *m_banco; }
    dataset::TClientDataSet& cedente() { return *m_cedente; }
    dataset::TClientDataSet& titulo() { return *m_titulo; }
    // The dataset of a template name ("Banco", "Cedente", "Titulo"), or nullptr.
    dataset::TClientDataSet* byName(const QString& name);
    static QStringList names() {
        return {QStringLiteral("Banco"), QStringLiteral("Cedente"), QStringLiteral("Titulo")};
    }

private:
    std::unique_ptr<dataset::TClientDataSet> m_banco;
    std::unique_ptr<dataset::TClientDataSet> m_cedente;
    std::unique_ptr<dataset::TClientDataSet> m_titulo;
};

} // namespace varnelo::boleto
