#include "src/db/uihooks.h"

#include "src/db/promptsuihooks.h"

namespace varnelo::db {

namespace {

UiHooks& fallback() {
    static PromptsUiHooks hooks;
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
