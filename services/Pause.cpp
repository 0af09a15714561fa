#include "services/Pause.h"

#include "ui/EventModel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace services {
namespace {

using Clock = std::chrono::steady_clock;

std::mutex g_handlerMutex;
PauseHandler g_handler;

PauseHandler currentHandler()
{
    std::lock_guard lock(g_handlerMutex);
    return g_handler;
}

// The event loop hands the thread back this long before the deadline: a
// repaint or a timer tick that starts late in a pause must not carry the
// pause past its end.
constexpr std::chrono::microseconds kQuietEnd{1000};
// A sleeping thread wakes late by the kernel's timer slack and the
// scheduler's delay, a few tenths of a millisecond on a busy machine: the
// last stretch is waited for by watching the clock.
constexpr std::chrono::microseconds kWatchedEnd{300};

// Waits without the event loop until the deadline, and never returns before it.
void sleepUntil(Clock::time_point deadline)
{
    std::this_thread::sleep_until(deadline - kWatchedEnd);
    while (Clock::now() < deadline) {
    }
}

// Runs the thread's events, without user input, until shortly before the
// deadline: the timer's whole milliseconds end at or before it, so the wait
// never overshoots by a timer's lateness; the caller sleeps the rest.
void runEventsUntil(Clock::time_point deadline)
{
    const auto remaining = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
    if (remaining <= 0)
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const int wholeMilliseconds = static_cast<int>(std::floor(remaining));
    if (wholeMilliseconds <= 0) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    timer.start(wholeMilliseconds);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void waitUntil(Clock::time_point deadline)
{
    // Once the program is ending nobody waits for the pacing any more.
    if (ui::waitsEnded())
        return;
    if (QCoreApplication::instance()) {
        ui::WaitScope wait;
        runEventsUntil(deadline - kQuietEnd);
    }
    // Timers count whole milliseconds, and a quitting application ends every
    // event loop early: the rest of the time is waited for here.
    sleepUntil(deadline);
}

} // namespace

void Pause(std::int32_t& milliseconds)
{
    if (const PauseHandler handler = currentHandler()) {
        handler(milliseconds);
        return;
    }
    if (milliseconds <= 0)
        return;
    waitUntil(Clock::now() + std::chrono::milliseconds(milliseconds));
}

void PauseAsync(std::int32_t& milliseconds, QObject* context, std::function<void()> then)
{
    if (const PauseHandler handler = currentHandler()) {
        handler(milliseconds);
        if (then)
            then();
        return;
    }
    if (!then)
        return;
    QTimer::singleShot(std::max(milliseconds, 0), Qt::PreciseTimer, context, std::move(then));
}

PauseHandler setPauseHandler(PauseHandler handler)
{
    std::lock_guard lock(g_handlerMutex);
    PauseHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

} // namespace services
