// The default boleto template binds only what BoletoReportData provides, and prints the bar code
// as Interleaved 2 of 5 from the title's digits.

#include "platform/boleto/boletoreportdata.h"
#include "tests/platform/text/qstringprinter.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace varnelo::boleto;

namespace {

// One title is enough, but needed: a set without titles is refused by BoletoReportData.
BoletoSet oneTitle() {
    BoletoSet set;
    set.setBankKind(BankKind::cobBradesco);
    Beneficiary& b = set.beneficiary();
    b.nome = QStringLiteral("Distribuidora Exemplo Ltda");
    b.cnpjCpf = QStringLiteral("11222333000181");
    b.agencia = QStringLiteral("1172");
    b.conta = QStringLiteral("0403005");
    Title& t = set.addTitle();
    t.carteira = QStringLiteral("06");
    t.nossoNumero = QStringLiteral("75896452");
    t.vencimento = QDate(2027, 1, 24);
    t.valorDocumento = varnelo::text::Decimal::parse(u"10.00");
    return set;
}

TEST(BoletoTemplate, BindsOnlyTheFieldsOfTheDatasets) {
    QFile file(QStringLiteral(BOLETO_TEMPLATE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << BOLETO_TEMPLATE;
    BoletoReportData data(oneTitle(), QString());

    // Captures dataset and field apart: Titulo."CodigoBarras" gives Titulo and CodigoBarras.
    const QRegularExpression reference(QStringLiteral(R"((\w+)\."([^"]+)\")"));
    QXmlStreamReader xml(&file);
    QStringList datasets;
    QStringList unknown;
    int references = 0;
    bool barcode = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        // Collected in document order and later compared with names() as a list, so the template
        // must declare the datasets in that same order.
        if (xml.name() == u"item" && attrs.hasAttribute(QLatin1String("DataSetName")))
            datasets << attrs.value(QLatin1String("DataSetName")).toString();
        if (xml.name() == u"TfrxBarCodeView") {
            // The reader has already resolved XML entities, so the expression is compared with
            // plain quotes and angle brackets.
            barcode = attrs.value(QLatin1String("BarType")) == u"bcCode_2_5_interleaved" &&
                      attrs.value(QLatin1String("Expression")) == u"<Titulo.\"CodigoBarras\">";
        }
        // Goes through every attribute, as a reference may stand in any of them and several may
        // share one value.
        for (const QXmlStreamAttribute& attr : attrs) {
            auto it = reference.globalMatch(attr.value());
            while (it.hasNext()) {
                const auto m = it.next();
                ++references;
                varnelo::dataset::TClientDataSet* ds = data.byName(m.captured(1));
                // The null test comes first, since an unknown dataset has no fields to search.
                if (ds == nullptr || ds->findField(m.captured(2)) == nullptr)
                    unknown << m.captured(0);
            }
        }
    }
    // Malformed XML also ends the loop, so without this check a half-read template could pass for
    // a complete one.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(datasets, BoletoReportData::names());
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(u' ').toStdString();
    // Guards the check above: if the pattern matched nothing, the unknown list would be empty too.
    EXPECT_GT(references, 30);
    EXPECT_TRUE(barcode);
}

} // namespace
