/*
 * Lets the test decide when time passes: waiting either runs pending events or sleeps until one
 * arrives, and advancing moves the time.
 */
#include "support/manual_clock.h"

#include "platform/events.h"

#include <QCoreApplication>

namespace tarvel::test {

void ManualClock::waitForEventsOrMillisecond(qint64 millisecond)
{
    m_lastWakeMs = millisecond;
    if (m_nowMs >= millisecond)
        letEventsRun();
    else
        waitForEvents();
}

void ManualClock::advance(qint64 seconds)
{
    advanceMs(seconds * 1000);
}

void ManualClock::advanceMs(qint64 milliseconds)
{
    m_nowMs += milliseconds;
    // An empty queued call is enough of an event to wake a wait, which can then read the new time.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

} // namespace tarvel::test
