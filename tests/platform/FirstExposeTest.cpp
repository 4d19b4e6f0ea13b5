/*
 * Checks a helper that takes one piece of work for a window and runs it from the event loop, once
 * the window is exposed or at a latest time if it never is. The callbacks count their runs in
 * locals captured by reference, so each test turns the event loop with QTest waits and reads the
 * counter afterwards.
 */
#include "platform/FirstExpose.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace stochord;
using namespace std::chrono_literals;

namespace {

constexpr int kPatienceMs = 10000; // a loaded machine may take its time

bool exposed(const QWidget& window)
{
    // windowHandle() is null until the widget has a native window, so the null test has to come
    // first.
    return window.windowHandle() != nullptr && window.windowHandle()->isExposed();
}

} // namespace

TEST(FirstExpose, RunsOnceFromTheEventLoop_AfterTheWindowIsOnTheScreen)
{
    QWidget window;
    int runs = 0;
    bool exposedWhenRun = false;
    runOnceExposed(window, [&] {
        ++runs;
        exposedWhenRun = exposed(window);
    });

    window.show();
    EXPECT_EQ(runs, 0); // not within show(): the map comes first
    ASSERT_TRUE(QTest::qWaitFor([&runs] { return runs > 0; }, kPatienceMs));
    EXPECT_TRUE(exposedWhenRun);

    // Shown again, and past the latest time: still once.
    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kPatienceMs));
    QTest::qWait(2500);
    EXPECT_EQ(runs, 1);
}

TEST(FirstExpose, AWindowAlreadyOnTheScreen_GetsTheWorkFromTheEventLoop)
{
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kPatienceMs));
    int runs = 0;

    runOnceExposed(window, [&runs] { ++runs; });

    EXPECT_EQ(runs, 0); // a message box opened here would run inside the caller
    ASSERT_TRUE(QTest::qWaitFor([&runs] { return runs > 0; }, kPatienceMs));
    // The wait above ends at the first run; this one gives a second run the time to show up.
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(FirstExpose, AWindowNeverShown_GetsTheWorkAtTheLatestTime_AndAWindowGoneGetsNone)
{
    QWidget hidden;
    int hiddenRuns = 0;
    runOnceExposed(
        hidden, [&hiddenRuns] { ++hiddenRuns; }, 50ms);
    auto gone = std::make_unique<QWidget>();
    int goneRuns = 0;
    runOnceExposed(
        *gone, [&goneRuns] { ++goneRuns; }, 50ms);
    // Destroyed before the event loop has turned and before the 50 ms are over. The 100 ms wait
    // below outlasts that time, so a callback that survived its window would be counted.
    gone.reset();

    ASSERT_TRUE(QTest::qWaitFor([&hiddenRuns] { return hiddenRuns > 0; }, kPatienceMs));
    QTest::qWait(100);
    EXPECT_EQ(hiddenRuns, 1);
    EXPECT_EQ(goneRuns, 0);
}
