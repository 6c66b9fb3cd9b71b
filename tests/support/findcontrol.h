#pragma once
// A window's control found by its objectName, as any user of the window would find it. A control
// that is not there, or not of the asked type, throws, which fails the test that asked for it
// with the control's name.

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

namespace varnelo::test {

template <typename T = QWidget> T* findControl(const QObject& window, const QString& name) {
    T* found = window.findChild<T*>(name);
    if (!found)
        throw std::runtime_error("no control '" + name.toStdString() + "' of the expected type in '" +
                                 window.objectName().toStdString() + "'");
    return found;
}

} // namespace varnelo::test
