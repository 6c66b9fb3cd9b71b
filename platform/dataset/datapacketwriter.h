#pragma once
// Writes a TClientDataSet as a binary data packet (internal; reached through saveToBuffer()).
// Fields read from a packet are written back with their stored type words and properties, so an
// unchanged packet is reproduced byte for byte; new fields get the encodings real writers use.
// A value that the packet cannot carry (text longer than its declared width, a length beyond
// its prefix) throws PacketError naming the field.

#include <QByteArray>

namespace varnelo::dataset {

class TClientDataSet;

class DataPacketWriter {
public:
    static QByteArray write(const TClientDataSet& ds);
};

} // namespace varnelo::dataset
