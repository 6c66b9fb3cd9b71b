// Grid tests need a QApplication; the offscreen platform comes from the test environment.
#include "tests/support/envguard.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <optional>

int main(int argc, char** argv) {
    // test discovery runs the binary without the test environment
    std::optional<EnvGuard> platform;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        platform.emplace("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
