/*
 * Wraps Qt's event processing in two calls that differ only in whether they wait when nothing is
 * pending.
 */
#include "platform/events.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace tarvel {

void letEventsRun()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void waitForEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace tarvel
