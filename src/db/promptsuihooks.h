#pragma once
// The hooks of the running module: the wait window and the boxes of the module's prompts
// (ui::currentPrompts()). Built only when the widget layer is part of the build.

#include "src/db/uihooks.h"

#include <memory>

namespace varnelo::ui {
class WaitWindow;
}

namespace varnelo::db {

class PromptsUiHooks : public UiHooks {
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

} // namespace varnelo::db
