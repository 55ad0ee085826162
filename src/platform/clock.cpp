#include "platform/clock.h"

#include "platform/events.h"

#include <QDateTime>
#include <QTimer>

namespace tarvel {

qint64 SystemClock::currentSecond() const
{
    return QDateTime::currentSecsSinceEpoch();
}

namespace {

// Sleeps until an event arrives or the next whole second of a clock read in
// milliseconds begins, then runs the pending events.
void waitForEventsOrSecondAfter(qint64 nowMs)
{
    // The timer's own event wakes the wait when nothing else arrives first.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(int(1000 - nowMs % 1000));
    waitForEvents();
}

} // namespace

void SystemClock::waitForEventsOrNextSecond()
{
    waitForEventsOrSecondAfter(QDateTime::currentMSecsSinceEpoch());
}

MonotonicClock::MonotonicClock()
{
    m_elapsed.start();
}

qint64 MonotonicClock::currentSecond() const
{
    return m_elapsed.elapsed() / 1000;
}

void MonotonicClock::waitForEventsOrNextSecond()
{
    waitForEventsOrSecondAfter(m_elapsed.elapsed());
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
