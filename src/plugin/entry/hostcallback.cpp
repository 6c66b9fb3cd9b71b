#include "src/plugin/entry/hostcallback.h"

#include "platform/win/hoststring.h"

#include <dlfcn.h>

namespace varnelo::plugin {

bool callHostSetLibOpen(std::uint32_t token)
{
    void* symbol = dlsym(RTLD_DEFAULT, win::SetLibOpenName);
    if (!symbol)
        return false;
    try {
        reinterpret_cast<win::SetLibOpenFn>(symbol)(token);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace varnelo::plugin
