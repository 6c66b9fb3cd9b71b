// Any text given as JSON lines either builds a packet, which then loads and dumps to lines that
// build the same packet, or fails with PacketError.

#include "platform/dataset/packeterror.h"
#include "platform/dataset/packetjson.h"

#include <cstdint>
#include <cstdlib>

using namespace varnelo::dataset;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray packet;
    try {
        packet = PacketJson::fromJsonLines(text);
    } catch (const PacketError&) {
        return 0;
    }
    if (PacketJson::fromJsonLines(PacketJson::toJsonLines(packet)) != packet) {
        std::abort();
    }
    return 0;
}
