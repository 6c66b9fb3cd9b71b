#pragma once
// The query layer's hooks in the running module: the wait window and the boxes of the module's
// prompts (ui::currentPrompts()). The start-up installs them before it makes the main window.

#include "src/db/uihooks.h"

#include <memory>

namespace varnelo::ui {
class WaitWindow;
}

namespace varnelo::plugin::entry {

class PromptsUiHooks : public db::UiHooks {
public:
    PromptsUiHooks();
    ~PromptsUiHooks() override;
    void showWait(const QString& text) override;
    void hideWait() override;
    void information(const QString& text) override;
    void error(const QString& text) override;

private:
    std::unique_ptr<ui::WaitWindow> m_wait;
};

} // namespace varnelo::plugin::entry
