#pragma once
// The module-wide state, one instance per loaded library: the newest main window (what
// NewPosition acts on), the host's token of the latest CallProc and the order-file service address
// read at start-up.
//
// The window is held through a QPointer, so a window the host has destroyed reads as none
// instead of a dangling handle. Everything runs on the UI thread; nothing here locks or throws.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace varnelo::plugin::entry {

class ModuleState {
public:
    static ModuleState& instance();

    QPointer<QWidget> MainWindowHandle;
    std::uint32_t HostToken = 0;
    QString UploadUrl;

    // What unloading the library does.
    void clear();
};

} // namespace varnelo::plugin::entry
