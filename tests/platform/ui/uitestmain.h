#pragma once
// A QApplication for widget tests, created once per test binary on first use.

#include <QApplication>

namespace varnelo::ui::test {

inline QApplication& app()
{
    static int argc = 1;
    static char name[] = "ui-tests";
    static char* argv[] = {name, nullptr};
    static QApplication instance(argc, argv);
    return instance;
}

} // namespace varnelo::ui::test
