#include "platform/clock.h"

#include "platform/events.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace tarvel {

namespace {

// Sleeps until an event arrives or waitMs milliseconds have passed (none
// when waitMs is not positive), then runs the pending events.
void waitForEventsOrAfter(qint64 waitMs)
{
    // The timer's own event wakes the wait when nothing else arrives first.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(int(std::clamp<qint64>(waitMs, 0, std::numeric_limits<int>::max())));
    waitForEvents();
}

} // namespace

qint64 SystemClock::currentSecond() const
{
    return QDateTime::currentSecsSinceEpoch();
}

void SystemClock::waitForEventsOrNextSecond()
{
    waitForEventsOrAfter(1000 - QDateTime::currentMSecsSinceEpoch() % 1000);
}

MonotonicClock::MonotonicClock()
{
    m_elapsed.start();
}

qint64 MonotonicClock::currentMillisecond() const
{
    return m_elapsed.elapsed();
}

void MonotonicClock::waitForEventsOrMillisecond(qint64 millisecond)
{
    waitForEventsOrAfter(millisecond - currentMillisecond());
}

void waitWholeSeconds(Clock &clock, int seconds)
{
    const qint64 start = clock.currentSecond();
    while (qAbs(clock.currentSecond() - start) < seconds)
        clock.waitForEventsOrNextSecond();
}

} // namespace tarvel
