// Any byte string given to the rowset XML reader either loads or fails with RecordSetXmlError; a
// record set that loads reads back every value and saves as a packet.

#include "platform/dataset/dataseterror.h"
#include "platform/dataset/recordsetxmlerror.h"
#include "platform/dataset/recordsetxmlreader.h"
#include "platform/dataset/tclientdataset.h"

#include <cstdint>
#include <cstdlib>

using namespace varnelo::dataset;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray xml = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    TClientDataSet ds;
    RecordSetXmlReader::Limits limits;
    limits.maxBytes = 1 << 20;
    limits.maxColumns = 256;
    try {
        RecordSetXmlReader::read(xml, ds, limits);
    } catch (const RecordSetXmlError&) {
        if (ds.active() || ds.fieldCount() != 0) {
            std::abort();
        }
        return 0;
    }
    for (ds.first(); !ds.eof(); ds.next()) {
        for (int i = 0; i < ds.fieldCount(); ++i) {
            (void)ds.fields(i)->asString();
            (void)ds.fields(i)->value();
        }
    }
    try {
        (void)ds.saveToBuffer();
    } catch (const DataSetError&) {
        // a value the binary format cannot carry
    }
    return 0;
}
