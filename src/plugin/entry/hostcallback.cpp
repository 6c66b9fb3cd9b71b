/*
 * Resolves a function by name at run time, so no link-time dependency on the host is needed, and
 * turns both a missing symbol and a C++ exception from the call into false.
 */
#include "src/plugin/entry/hostcallback.h"

#include "platform/win/hoststring.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace varnelo::plugin::entry {

namespace {

// The running program's own export of that name, or null.
void* programSymbol(const char* name) {
#if defined(_WIN32)
    // A null module name stands for the executable that started the process, not for this library.
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), name));
#else
    return dlsym(RTLD_DEFAULT, name);
#endif
}

} // namespace

bool callHostSetLibOpen(std::uint32_t token) {
    void* symbol = programSymbol(win::SetLibOpenName);
    if (!symbol)
        return false;
    try {
        reinterpret_cast<win::SetLibOpenFn>(symbol)(token);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace varnelo::plugin::entry
