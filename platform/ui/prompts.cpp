/*
 * Keeps one process-wide pointer to the active Prompts; each guard saves the previous value, so
 * nested guards must end in reverse order.
 */
#include "platform/ui/prompts.h"

#include "platform/ui/qtprompts.h"

namespace varnelo::ui {

namespace {
Prompts* g_installed = nullptr;
}

Prompts& currentPrompts() {
    if (g_installed)
        return *g_installed;
    static QtPrompts fallback;
    return fallback;
}

ScopedPrompts::ScopedPrompts(Prompts& prompts) : m_previous(g_installed) {
    g_installed = &prompts;
}

ScopedPrompts::~ScopedPrompts() {
    g_installed = m_previous;
}

} // namespace varnelo::ui
