#include "src/db/uihooks.h"

#include "src/db/promptsuihooks.h"

#include <QDebug>

namespace varnelo::db {

namespace {

// Without the widget layer the boxes can only be logged.
class LoggingUiHooks : public UiHooks {
public:
    void showWait(const QString&) override {}
    void hideWait() override {}
    void information(const QString& text) override { qInfo().noquote() << text; }
    void error(const QString& text) override { qWarning().noquote() << text; }
};

UiHooks& fallback() {
#ifdef VARNELO_DB_WITH_UI
    static PromptsUiHooks hooks;
#else
    static LoggingUiHooks hooks;
#endif
    return hooks;
}

UiHooks*& installed() {
    static UiHooks* hooks = nullptr;
    return hooks;
}

} // namespace

UiHooks& UiHooks::current() {
    return installed() ? *installed() : fallback();
}

void UiHooks::setCurrent(UiHooks* hooks) {
    installed() = hooks;
}

UiHooks* UiHooks::installedHooks() {
    return installed();
}

} // namespace varnelo::db
