/*
 * Tests Pause and PauseAsync against the Qt event loop. A pause must last at least its time while
 * timers and painting keep running, and nested pauses must each keep their own length. User input
 * must wait until the pause is over, and an installed pause handler must take the place of the
 * waiting. Timings are taken with a steady clock around each call, and the event loop is spun by
 * hand where a test waits for something after a pause.
 */
#include "services/Pause.h"

#include "X11TestDisplay.h"
#include "support/PlainTestName.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

using services::Pause;
using services::setPauseHandler;

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds since start as a double, so fractions of a millisecond count in the bounds checked
// below.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Wall time that a single Pause call took, measured around the call rather than by Pause itself.
double timedPause(std::int32_t milliseconds)
{
    const auto start = Clock::now();
    Pause(milliseconds);
    return msSince(start);
}

// Spins the event loop in 20 ms slices until the widget's native window is exposed, giving up
// after 5 seconds. False means the paint and input tests cannot go on.
bool waitUntilExposed(QWidget& widget)
{
    QElapsedTimer timer;
    timer.start();
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed()) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return widget.windowHandle() && widget.windowHandle()->isExposed();
}

class PauseDuration : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(PauseDuration, ReturnsAfterAboutTheGivenTime)
{
    // A negative length waits like zero, so for -5 the bound is 0. Only a lower bound is checked,
    // because a loaded machine may overrun.
    const double expected = std::max(GetParam(), 0);
    const double elapsed = timedPause(GetParam());
    EXPECT_GE(elapsed, expected);
}

INSTANTIATE_TEST_SUITE_P(Milliseconds, PauseDuration, ::testing::Values(-5, 0, 1, 20, 120), testnames::PlainTestName());

class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(Pause, KeepsTimersAndPaintingGoing)
{
    PaintCounter widget;
    widget.resize(100, 60);
    widget.show();
    ASSERT_TRUE(waitUntilExposed(widget));
    QCoreApplication::processEvents();

    const int paintsBefore = widget.paints;
    int ticks = 0;
    // The update and the 10 ms timer are both scheduled before the pause. Both can happen within
    // its 100 ms only if the pause runs the event loop.
    widget.update();
    QTimer::singleShot(10, &widget, [&] { ++ticks; });
    timedPause(100);
    EXPECT_GT(widget.paints, paintsBefore);
    EXPECT_EQ(ticks, 1);
}

// A timer tick that pauses while another pause waits: each pause lasts its
// own time, so an operation's pacing is never cut short by another wait.
TEST(Pause, NestedPausesAreNeverCutShort)
{
    QObject context;
    double inner = -1;
    QTimer::singleShot(10, &context, [&] { inner = timedPause(250); });
    const double outer = timedPause(100);
    // Without the tick inside the outer pause, the bounds below would prove nothing.
    ASSERT_GE(inner, 0) << "the timer did not fire during the pause";
    EXPECT_GE(inner, 250);
    EXPECT_GE(outer, 100);
}

TEST(Pause, ANestedShorterPauseKeepsItsOwnLength)
{
    QObject context;
    double inner = -1;
    QTimer::singleShot(10, &context, [&] { inner = timedPause(30); });
    const double outer = timedPause(200);
    EXPECT_GE(inner, 30);
    EXPECT_GE(outer, 200);
}

TEST(PauseAsync, ReturnsAtOnceAndContinuesAfterTheTime)
{
    QObject context;
    double continuedAfter = -1;
    const auto start = Clock::now();
    // Kept in a variable and checked afterwards, to show that the call leaves it as it was.
    std::int32_t milliseconds = 60;
    // An event posted before the call would run inside any wait of it.
    bool ranInside = false;
    QTimer::singleShot(0, &context, [&] { ranInside = true; });
    services::PauseAsync(milliseconds, &context, [&] { continuedAfter = msSince(start); });
    EXPECT_FALSE(ranInside) << "the call waited in the event loop";
    EXPECT_LT(continuedAfter, 0) << "the continuation ran before the call returned";
    EXPECT_EQ(milliseconds, 60);
    while (continuedAfter < 0 && msSince(start) < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GE(continuedAfter, 60);
}

TEST(PauseAsync, NothingContinuesOnAContextThatIsGone)
{
    bool continued = false;
    {
        QObject context;
        std::int32_t milliseconds = 10;
        services::PauseAsync(milliseconds, &context, [&] { continued = true; });
    }
    // The context was destroyed before its 10 ms were up; this 60 ms pause runs events well past
    // that time.
    timedPause(60);
    EXPECT_FALSE(continued);
}

class KeyRecorder : public QWidget {
public:
    bool pausing = false;
    int pressesDuringPause = 0;
    int pressesAfterPause = 0;

protected:
    // Picks the counter by the flag, so a press counts as during the pause only while the pause is
    // running.
    void keyPressEvent(QKeyEvent*) override { ++(pausing ? pressesDuringPause : pressesAfterPause); }
};

// A real key press from the X server that reaches the program while it
// pauses is handled once the pause is over.
TEST(Pause, UserInputWaitsUntilThePauseEnds)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    X11TestDisplay display;
    ASSERT_TRUE(display.isOpen());
    KeyRecorder widget;
    widget.resize(100, 60);
    widget.show();
    ASSERT_TRUE(waitUntilExposed(widget));

    // The key goes to the widget's own native window through a separate X connection, 20 ms into
    // the 300 ms pause.
    QTimer::singleShot(20, &widget, [&] { display.sendKey(static_cast<std::uint32_t>(widget.winId()), 38); });
    widget.pausing = true;
    timedPause(300);
    widget.pausing = false;
    EXPECT_EQ(widget.pressesDuringPause, 0);

    QElapsedTimer timer;
    timer.start();
    while (widget.pressesAfterPause == 0 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(widget.pressesAfterPause, 1);
}

TEST(PauseHandler, ReplacesTheWaitingUntilRemoved)
{
    std::vector<std::int32_t> seen;
    const services::PauseHandler previous = setPauseHandler([&](std::int32_t ms) { seen.push_back(ms); });
    EXPECT_FALSE(previous);

    std::int32_t longPause = 100000;
    std::int32_t none = 0;
    Pause(longPause);
    Pause(none);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{100000, 0}));
    EXPECT_EQ(longPause, 100000);

    // Removing the handler returns true because one was set. After that, Pause waits in real time
    // again and the handler sees nothing more.
    EXPECT_TRUE(setPauseHandler({}));
    EXPECT_GE(timedPause(30), 30);
    EXPECT_EQ(seen.size(), 2u);
}

} // namespace
