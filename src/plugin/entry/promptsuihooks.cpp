/*
 * Passes messages on to whichever prompts are current at each call, and keeps one wait window
 * alive from showWait to hideWait.
 */
#include "src/plugin/entry/promptsuihooks.h"

#include "platform/ui/prompts.h"
#include "platform/ui/waitwindow.h"

namespace varnelo::plugin::entry {

PromptsUiHooks::PromptsUiHooks() = default;
// Defined here, where WaitWindow is a complete type, because the unique_ptr needs that to delete
// it.
PromptsUiHooks::~PromptsUiHooks() = default;

void PromptsUiHooks::showWait(const QString& text) {
    m_wait = ui::WaitWindow::open(text);
}

void PromptsUiHooks::hideWait() {
    m_wait.reset();
}

void PromptsUiHooks::information(const QString& text) {
    ui::currentPrompts().information(text);
}

void PromptsUiHooks::error(const QString& text) {
    ui::currentPrompts().error(text);
}

} // namespace varnelo::plugin::entry
