// main() of every GUI test binary: real widgets on Qt's offscreen platform.
#include "platform/Look.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Test discovery runs the binary without the test's environment.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    stochord::Look::apply(application);
    return RUN_ALL_TESTS();
}
