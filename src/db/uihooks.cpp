#include "src/db/uihooks.h"

#include <QDebug>

namespace varnelo::db {

namespace {

// Where nothing of the user interface was installed (tools, tests): the texts go to the log.
class LogUiHooks : public UiHooks {
public:
    void showWait(const QString&) override {}
    void hideWait() override {}
    void information(const QString& text) override { qInfo().noquote() << text; }
    void error(const QString& text) override { qWarning().noquote() << text; }
};

UiHooks& fallback() {
    static LogUiHooks hooks;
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
