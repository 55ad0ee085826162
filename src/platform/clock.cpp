#include "platform/clock.h"

#include "platform/events.h"

#include <QDateTime>
#include <QTimer>

namespace tarvel {

qint64 SystemClock::currentSecond() const
{
    return QDateTime::currentSecsSinceEpoch();
}

void SystemClock::waitForEventsOrNextSecond()
{
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    const int untilNextSecond = int(1000 - nowMs % 1000);
    // The timer's own event wakes the wait when nothing else arrives first.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(untilNextSecond);
    waitForEvents();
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
