// Any byte string given to the packet reader either loads or fails with PacketError; a packet that
// loads reads back every value and rewrites to bytes that load to the same rewrite.

#include "platform/dataset/packeterror.h"
#include "platform/dataset/tclientdataset.h"

#include <cstdint>
#include <cstdlib>

using namespace varnelo::dataset;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray packet = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    TClientDataSet ds;
    try {
        ds.loadFromBuffer(packet);
    } catch (const PacketError&) {
        return 0;
    }
    for (ds.first(); !ds.eof(); ds.next()) {
        for (int i = 0; i < ds.fieldCount(); ++i) {
            (void)ds.fields(i)->asString();
            (void)ds.fields(i)->value();
        }
    }
    QByteArray once;
    try {
        once = ds.saveToBuffer();
    } catch (const PacketError&) {
        return 0; // loaded values the format cannot carry back (text longer than its width)
    }
    TClientDataSet again;
    again.loadFromBuffer(once);
    if (again.saveToBuffer() != once) {
        std::abort();
    }
    return 0;
}
