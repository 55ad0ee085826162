#include "support/manual_clock.h"

#include "platform/events.h"

#include <QCoreApplication>

namespace tarvel::test {

void ManualClock::waitForEventsOrNextSecond()
{
    waitForEvents();
}

void ManualClock::advance(qint64 seconds)
{
    m_now += seconds;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

} // namespace tarvel::test
