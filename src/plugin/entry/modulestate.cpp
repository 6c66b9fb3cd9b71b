#include "src/plugin/entry/modulestate.h"

namespace varnelo::plugin::entry {

namespace {

// Clears the state when the library is unloaded (static objects are destroyed then).
struct UnloadGuard {
    ~UnloadGuard() { ModuleState::instance().clear(); }
};

} // namespace

ModuleState& ModuleState::instance() {
    static ModuleState state;
    static UnloadGuard guard;
    return state;
}

void ModuleState::clear() {
    UploadUrl.clear();
}

} // namespace varnelo::plugin::entry
