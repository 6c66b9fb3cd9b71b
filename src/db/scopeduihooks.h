#pragma once
// Installs UI hooks process-wide for the lifetime of the guard and restores the previous ones
// afterwards (tests, tools). UI thread only; the hooks must outlive the guard.

namespace varnelo::db {

class UiHooks;

class ScopedUiHooks {
public:
    explicit ScopedUiHooks(UiHooks& hooks);
    ~ScopedUiHooks();
    ScopedUiHooks(const ScopedUiHooks&) = delete;
    ScopedUiHooks& operator=(const ScopedUiHooks&) = delete;

private:
    UiHooks* m_previous;
};

} // namespace varnelo::db
