#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

// The window tests drive real widgets, with no screen: the offscreen platform.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
