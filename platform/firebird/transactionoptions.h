#pragma once
// How a transaction isolates itself and waits for locks.

namespace varnelo::firebird {

enum class Isolation {
    Snapshot,      // isc_tpb_concurrency: a stable view from the start (the server's default)
    ReadCommitted, // isc_tpb_read_committed + rec_version: sees what others committed
    Consistency,   // isc_tpb_consistency: table-level serialisable
};

struct TransactionOptions {
    Isolation isolation = Isolation::Snapshot;
    bool wait = true;      // false: isc_tpb_nowait, a lock conflict fails at once
    bool readOnly = false; // isc_tpb_read instead of isc_tpb_write
    int lockTimeout = 0;   // seconds to wait for a lock when wait is true; 0 means forever
};

} // namespace varnelo::firebird
