#pragma once
// Reads a binary data packet into a TClientDataSet (internal; reached through loadFromBuffer()).
// Every length and count is checked against the bytes that remain before anything is allocated
// for it, so a truncated, oversized or corrupted packet fails with PacketError and never reads
// outside the buffer. Pending-change logs are applied: the dataset gets the current rows, a
// modified row where the row it replaces stood and inserted rows after the others in the order
// they were logged.

#include <QByteArray>

namespace varnelo::dataset {

class TClientDataSet;

class DataPacketReader {
public:
    static void read(const QByteArray& packet, TClientDataSet& ds);
};

} // namespace varnelo::dataset
