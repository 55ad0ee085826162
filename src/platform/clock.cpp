#include "platform/clock.h"

#include "platform/events.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace tarvel {

qint64 SystemClock::currentSecond() const
{
    return QDateTime::currentSecsSinceEpoch();
}

qint64 SystemClock::currentMillisecond() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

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

qint64 untilNextSecond(qint64 nowMs)
{
    return 1000 - nowMs % 1000;
}

} // namespace

void SystemClock::waitForEventsOrNextSecond()
{
    waitForEventsOrAfter(untilNextSecond(currentMillisecond()));
}

void SystemClock::waitForEventsOrMillisecond(qint64 millisecond)
{
    const qint64 now = currentMillisecond();
    waitForEventsOrAfter(qMin(millisecond - now, untilNextSecond(now)));
}

MonotonicClock::MonotonicClock()
{
    m_elapsed.start();
}

qint64 MonotonicClock::currentSecond() const
{
    return currentMillisecond() / 1000;
}

qint64 MonotonicClock::currentMillisecond() const
{
    return m_elapsed.elapsed();
}

void MonotonicClock::waitForEventsOrNextSecond()
{
    waitForEventsOrAfter(untilNextSecond(currentMillisecond()));
}

void MonotonicClock::waitForEventsOrMillisecond(qint64 millisecond)
{
    waitForEventsOrAfter(millisecond - currentMillisecond());
}

} // namespace tarvel

namespace tarvel {

void waitWholeSeconds(Clock &clock, int seconds)
{
    const qint64 start = clock.currentSecond();
    while (qAbs(clock.currentSecond() - start) < seconds)
        clock.waitForEventsOrNextSecond();
}

} // namespace tarvel
