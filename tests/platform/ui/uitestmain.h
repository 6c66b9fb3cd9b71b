#pragma once
// A QApplication for widget tests, created once per test binary on first use and never destroyed
// (tearing Qt down during static destruction at exit crashes).

#include <QApplication>

namespace varnelo::ui::test {

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "ui-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

} // namespace varnelo::ui::test
