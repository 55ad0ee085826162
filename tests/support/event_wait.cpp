/*
 * Polls a condition between short rounds of Qt event processing until it holds or the time bound
 * passes.
 */
#include "support/event_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace tarvel::test {

bool runEventsUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QTimer wake;
        wake.setSingleShot(true);
        // Ends the blocking processEvents call within about 5 ms, so the condition and the bound
        // are checked again even when no event comes.
        wake.start(5);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace tarvel::test
