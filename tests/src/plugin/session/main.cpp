// Grid tests need a QApplication; the offscreen platform comes from the test environment.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // test discovery runs the binary without the test environment
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
