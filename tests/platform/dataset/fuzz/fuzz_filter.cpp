// Any filter text either parses and evaluates over every row or fails with DataSetError.

#include "platform/dataset/dataseterror.h"
#include "platform/dataset/tclientdataset.h"

#include <cstdint>

using namespace varnelo::dataset;

namespace {

// Runs any text as a filter over one shared in-memory table and walks the rows that pass. table()
// builds that table on its first call and hands out the same one afterwards, so filter settings
// carry over from one input to the next and each run has to set them again. Four rows are posted,
// three with values and the last with no field set, so that filters also meet nulls.
TClientDataSet& table() {
    static TClientDataSet* ds = [] {
        auto* t = new TClientDataSet;
        t->addField("CODIGO", ftInteger);
        t->addField("NOME", ftString, 20);
        t->addBcdField("VALOR", 15, 2);
        t->addField("TAXA", ftFloat);
        t->addField("DATA", ftDate);
        t->addField("HORA", ftTime);
        t->addField("QUANDO", ftDateTime);
        t->addField("ATIVO", ftBoolean);
        t->addField("W", ftWideString, 10);
        t->addField("OBS", ftMemo);
        t->createDataSet();
        for (int i = 0; i < 4; ++i) {
            t->append();
            if (i != 3) {
                t->fields(0)->setAsInteger(i);
                t->fields(1)->setAsString(i % 2 ? "O'NEIL" : "joão");
                t->fields(2)->setAsString("12.5");
                t->fields(3)->setAsFloat(i / 3.0);
                t->fields(4)->setAsString("2024-01-31");
                t->fields(5)->setAsString("10:00");
                t->fields(6)->setAsString("2024-01-31 10:00");
                t->fields(7)->setAsBoolean(i % 2);
                t->fields(8)->setAsString("ü");
                t->fields(9)->setAsString("obs");
            }
            t->post();
        }
        return t;
    }();
    return *ds;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TClientDataSet& ds = table();
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // Filtering goes off before the text changes, since an earlier input may have left it on.
    ds.setFiltered(false);
    ds.setFilter(text);
    // An odd byte count turns on matching without regard to case.
    ds.setFilterCaseInsensitive(size % 2);
    try {
        ds.setFiltered(true);
    } catch (const DataSetError&) {
        return 0;
    }
    for (ds.first(); !ds.eof(); ds.next()) {
    }
    return 0;
}
