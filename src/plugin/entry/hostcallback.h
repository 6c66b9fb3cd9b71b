#pragma once
// Hands the host's token back through the host's "SetLibOpen", looked up by name in the running
// program. A host without that export, or a call-back that fails, is not an error: start-up goes on.

#include <cstdint>

namespace varnelo::plugin::entry {

// Calls SetLibOpen(token) when the running program exports it; true when it was called and
// returned normally. Never throws.
bool callHostSetLibOpen(std::uint32_t token);

} // namespace varnelo::plugin::entry
